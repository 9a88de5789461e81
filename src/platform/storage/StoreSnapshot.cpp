/*
 * Carries a store's contents into a map of portable values and on into JSON, and back again.
 * Export is TakeSnapshot followed by SnapshotToJson; import is SnapshotFromJson followed by
 * ReplaceWithSnapshot. Reserved keys are dropped by the two functions that touch a store, while
 * the two JSON functions pass them through unchecked. Parsing rejects a whole document before a
 * store is touched, so an import never starts from half-read data.
 */
#include "platform/storage/StoreSnapshot.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/storage/PlainStore.h"
#include "platform/storage/PortableText.h"
#include "platform/storage/SecureStore.h"

namespace quenvale {
namespace {

bool IsReserved(std::string_view key) {
  return key.starts_with(SecureStore::kReservedKeyPrefix);
}

// These names are the JSON format: SnapshotToJson writes them and SnapshotFromJson matches them,
// so changing one makes earlier exports unreadable.
constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kString = "string";
constexpr const char* kSealed = "sealed";
// The same texts as base64 of their bytes, for a text that is not UTF-8 and so has no JSON string form.
constexpr const char* kStringBytes = "string-base64";
constexpr const char* kSealedBytes = "sealed-base64";

bool IsUtf8(const std::string& text) {
  // dump() throws type_error on invalid UTF-8 under its default strict handling, which makes it
  // the test here; the dumped text itself is thrown away.
  try {
    (void)nlohmann::json(text).dump();
    return true;
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
}

nlohmann::json TextEntry(const std::string& text, const char* form, const char* bytesForm) {
  // The double braces build an object with one member, such as {"string": "abc"}, the
  // single-member shape SnapshotFromJson insists on.
  if (IsUtf8(text))
    return {{form, text}};
  return {{bytesForm, portable_text::ToBase64(text)}};
}

}  // namespace

StoreSnapshot TakeSnapshot(const SecureStore& store) {
  StoreSnapshot snapshot;
  for (PlainStore::Entry& entry : store.plain().Entries()) {
    if (IsReserved(entry.key))
      continue;
    PortableValue value;
    switch (entry.type) {
      case PlainStore::ValueType::Int:
        value = PortableValue::Int(entry.intValue);
        break;
      case PlainStore::ValueType::Float:
        value = PortableValue::Float(entry.floatValue);
        break;
      case PlainStore::ValueType::String:
        // Opening is the test for a sealed value: without a result the stored text is kept
        // unchanged as a plain string.
        if (std::optional<std::string> opened = store.OpenStored(entry.key))
          value = PortableValue::Sealed(std::move(*opened));
        else
          value = PortableValue::String(std::move(entry.text));
        break;
    }
    // The key is moved only here, after the switch, because OpenStored still needs it.
    snapshot.emplace(std::move(entry.key), std::move(value));
  }
  return snapshot;
}

bool ReplaceWithSnapshot(SecureStore& store, const StoreSnapshot& snapshot) {
  PlainStore& plain = store.plain();
  // Opened before the first delete, so the removals and the writes below take effect together at
  // Commit.
  PlainStore::Batch batch(plain);
  for (const PlainStore::Entry& entry : plain.Entries()) {
    if (!IsReserved(entry.key))
      plain.DeleteKey(entry.key);
  }
  for (const auto& [key, value] : snapshot) {
    // The loop above left the store's own reserved keys in place; skipping them here keeps the
    // snapshot from overwriting them.
    if (IsReserved(key))
      continue;
    switch (value.form) {
      case PortableValue::Form::Int:
        plain.SetInt(key, value.intValue);
        break;
      case PortableValue::Form::Float:
        plain.SetFloat(key, static_cast<float>(value.floatValue));
        break;
      case PortableValue::Form::String:
        plain.SetString(key, value.text);
        break;
      case PortableValue::Form::Sealed:
        // Goes through the secure store, not plain, since the text is held opened and must be
        // sealed again.
        store.SetString(key, value.text);
        break;
    }
  }
  return batch.Commit();
}

nlohmann::json SnapshotToJson(const StoreSnapshot& snapshot) {
  // Starts as an object because a default json is null: an empty snapshot must give {}, which
  // SnapshotFromJson accepts, where it would refuse null.
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [key, value] : snapshot) {
    switch (value.form) {
      case PortableValue::Form::Int:
        json[key] = {{kInt, value.intValue}};
        break;
      case PortableValue::Form::Float:
        json[key] = {{kFloat, value.floatValue}};
        break;
      case PortableValue::Form::String:
        json[key] = TextEntry(value.text, kString, kStringBytes);
        break;
      case PortableValue::Form::Sealed:
        json[key] = TextEntry(value.text, kSealed, kSealedBytes);
        break;
    }
  }
  return json;
}

std::optional<StoreSnapshot> SnapshotFromJson(const nlohmann::json& json) {
  if (!json.is_object())
    return std::nullopt;
  StoreSnapshot snapshot;
  for (const auto& [key, entry] : json.items()) {
    // Exactly one member is allowed, so {"int": 1, "float": 2} fails, and one bad entry fails the
    // whole document.
    if (!entry.is_object() || entry.size() != 1)
      return std::nullopt;
    const std::string& form = entry.begin().key();
    const nlohmann::json& value = entry.begin().value();
    if (form == kInt && value.is_number_integer()) {
      // Range is checked in 64 bits before get<int>(), which would narrow without an error.
      // Unsigned values are compared as unsigned, so a huge one cannot turn negative first; with a
      // 32-bit int, 2147483648 is refused and 2147483647 passes.
      const bool fits = value.is_number_unsigned()
                            ? value.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                            : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                  value.get<std::int64_t>() <= std::numeric_limits<int>::max();
      if (!fits)
        return std::nullopt;
      snapshot.emplace(key, PortableValue::Int(value.get<int>()));
    } else if (form == kFloat && value.is_number()) {
      const double number = value.get<double>();
      // Written as a negated <= so that NaN, which fails every comparison, is refused as well as
      // 1e39.
      if (!(std::abs(number) <= std::numeric_limits<float>::max()))
        return std::nullopt;  // a float store cannot hold it
      snapshot.emplace(key, PortableValue::Float(number));
    } else if (form == kString && value.is_string()) {
      snapshot.emplace(key, PortableValue::String(value.get<std::string>()));
    } else if (form == kSealed && value.is_string()) {
      snapshot.emplace(key, PortableValue::Sealed(value.get<std::string>()));
    } else if ((form == kStringBytes || form == kSealedBytes) && value.is_string()) {
      std::optional<std::string> bytes = portable_text::FromBase64(value.get<std::string>());
      if (!bytes)
        return std::nullopt;
      snapshot.emplace(key, form == kStringBytes ? PortableValue::String(std::move(*bytes))
                                                 : PortableValue::Sealed(std::move(*bytes)));
    } else {
      return std::nullopt;
    }
  }
  return snapshot;
}

}  // namespace quenvale
