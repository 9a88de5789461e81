/*
 * Converts the balance record to and from JSON text and finds the first key a text lacks. Reading,
 * writing and the search for gaps all walk the same field list, VisitFields, each with its own
 * visitor, so they agree on keys and order. When reading, the type of each field picks the
 * ReadValue overload that tests the JSON value's kind before storing it. Nothing is kept between
 * calls, and text that cannot be parsed is answered through the result, not by an exception.
 */
#include "wire/BalanceResponse.h"

#include <cstdint>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

namespace quenvale {

namespace {

// Keeps keys in insertion order and holds floats as single precision, so that a float field is written
// with the shortest digits of the float itself (0.9f as 0.9, not 0.8999999761581421) and read without
// a detour through double.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

// Calls visit(key, field) for every field in declaration order; the one list both reader and writer use.
template <typename Record, typename Visitor>
void VisitFields(Record& record, Visitor&& visit) {
  // A field added to the record needs a line here, or it is neither read, written nor missed when
  // absent. The order of the lines is the key order of the written text and decides which gap is
  // named first.
  visit("Cost_increase", record.Cost_increase);
  visit("Double_tap_power_increase", record.Double_tap_power_increase);
  visit("Cost", record.Cost);
  visit("SkinsCost", record.SkinsCost);
  visit("Production", record.Production);
  visit("Cost_double_tap", record.Cost_double_tap);
  visit("Percentage_not_in_game", record.Percentage_not_in_game);
  visit("Time_difference_between_bonus_min_in_seconds", record.Time_difference_between_bonus_min_in_seconds);
  visit("Booster_duration_in_seconds", record.Booster_duration_in_seconds);
  visit("Toilet_paper_package_bonus_factor", record.Toilet_paper_package_bonus_factor);
  visit("Toilet_paper_package_bonus_factor_array", record.Toilet_paper_package_bonus_factor_array);
  visit("Chance_item_drop", record.Chance_item_drop);
  visit("Package_paper_click_factor", record.Package_paper_click_factor);
}

bool ReadValue(const Json& value, float& out) {
  // Whole numbers pass as well, so 1 is read as 1.0f; a number inside quotes does not.
  if (!value.is_number())
    return false;
  out = value.get<float>();
  return true;
}

// Only whole numbers within 32 bits: anything else would be cut or wrap silently.
bool ReadValue(const Json& value, int& out) {
  constexpr auto kMin = std::numeric_limits<int>::min();
  constexpr auto kMax = std::numeric_limits<int>::max();
  // The parser stores whole numbers without a minus sign as unsigned, and is_number_integer()
  // holds for them too, so they are handled first. Through the signed branch a value beyond 64-bit
  // signed range would wrap before its check. Here 4294967297 is refused, where a bare cast would
  // give 1.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(kMax))
      return false;
    out = static_cast<int>(number);
    return true;
  }
  // Numbers written with a point or exponent are floats to the parser, so even 3.0 is refused.
  if (!value.is_number_integer())
    return false;
  const auto number = value.get<std::int64_t>();
  if (number < kMin || number > kMax)
    return false;
  out = static_cast<int>(number);
  return true;
}

bool ReadValue(const Json& value, std::string& out) {
  if (!value.is_string())
    return false;
  out = value.get<std::string>();
  return true;
}

template <typename T>
bool ReadValue(const Json& value, std::vector<T>& out) {
  if (!value.is_array())
    return false;
  // Filled apart from out, so that one bad entry leaves the field as it was. A null entry is bad
  // too, unlike a null field, which counts as missing.
  std::vector<T> entries(value.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!ReadValue(value[i], entries[i]))
      return false;
  }
  out = std::move(entries);
  return true;
}

}  // namespace

std::optional<BalanceResponse> ReadBalanceResponse(std::string_view text) {
  const Json json = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  // Text that fails to parse yields a discarded value, which is no object either, so this one test
  // covers both cases.
  if (!json.is_object())
    return std::nullopt;
  BalanceResponse record;
  bool readable = true;
  VisitFields(record, [&](const char* key, auto& field) {
    const auto found = json.find(key);
    if (found == json.end() || found->is_null())
      return;
    // The visitor cannot end the walk, so a wrong kind is only noted; the remaining fields are
    // still read and the whole record is dropped afterwards.
    if (!ReadValue(*found, field))
      readable = false;
  });
  if (!readable)
    return std::nullopt;
  return record;
}

std::string WriteBalanceResponse(const BalanceResponse& record) {
  Json json = Json::object();
  VisitFields(record, [&](const char* key, const auto& field) { json[key] = field; });
  // Bytes that are not valid UTF-8 are written as the replacement character; the default handler
  // would throw. A float that is not finite is written as null, which the reader takes for a
  // missing field.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string MissingBalanceField(std::string_view text) {
  const Json json = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  std::string missing;
  // Only lends VisitFields its fields to walk; their values are not looked at.
  BalanceResponse keys;
  VisitFields(keys, [&](const char* key, auto&) {
    if (!missing.empty())
      return;
    const auto found = json.is_object() ? json.find(key) : json.end();
    // Only presence counts: a value of the wrong kind is no gap here, as ReadBalanceResponse
    // refuses it. The order of the tests keeps found from being dereferenced at the end.
    if (!json.is_object() || found == json.end() || found->is_null())
      missing = key;
  });
  return missing;
}

}  // namespace quenvale
