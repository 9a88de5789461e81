/*
 * Turns a snapshot of the stored values into text that can be pasted elsewhere, and reads such
 * text back or gives a reason for refusing it. MakeSaveText wraps the values in JSON, encodes that
 * as Base64 and adds a checksum; ReadSaveText undoes these steps in reverse and checks the ranges
 * before it gives out a save. ReadSaveFile adds the file handling and ends in ReadSaveText.
 * Nothing here writes to a store: the caller gets a ReadSave or a refusal, which RefusalMessage
 * puts into words.
 */
#include "core/SaveTransfer.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/StoreKeys.h"
#include "core/StoredRanges.h"
#include "numbers/NumberError.h"
#include "platform/storage/PortableText.h"

namespace quenvale {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos)
    return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The text of a key as the game reads it: opened when sealed, as stored when plain.
std::optional<std::string> TextOf(const StoreSnapshot& values, std::string_view key) {
  const auto found = values.find(key);
  if (found == values.end())
    return std::nullopt;
  const PortableValue& value = found->second;
  switch (value.form) {
    case PortableValue::Form::Sealed:
    case PortableValue::Form::String:
      return value.text;
    case PortableValue::Form::Int:
      return std::to_string(value.intValue);
    case PortableValue::Form::Float:
      return std::nullopt;
  }
  return std::nullopt;
}

// A stored amount that does not read counts as nothing, as it does when the game starts with it.
BigRational AmountOf(const StoreSnapshot& values, std::string_view key) {
  const std::optional<std::string> text = TextOf(values, key);
  if (!text)
    return BigRational();
  try {
    return BigRational::Parse(*text);
  } catch (const NumberError&) {
    return BigRational();
  }
}

// The whole text has to be one integer that fits an int: "12" gives 12, while "12a", " 12", an
// empty text or an overflowing number gives 0.
int IntOf(const StoreSnapshot& values, std::string_view key) {
  const std::optional<std::string> text = TextOf(values, key);
  int value = 0;
  if (!text)
    return 0;
  const char* end = text->data() + text->size();
  auto [last, error] = std::from_chars(text->data(), end, value);
  return error == std::errc() && last == end ? value : 0;
}

// Fractions are floored, so 59.9 shows as second 59. The buffer holds 31 characters and the end
// mark; a format with a longer result would need a larger one.
std::string FormatUtc(double unixSeconds, const char* format) {
  const auto seconds = static_cast<std::time_t>(std::floor(unixSeconds));
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[32] = {};
  std::strftime(text, sizeof text, format, &parts);
  return text;
}

}  // namespace

// The checksum covers everything before the last dot, prefix and version included, so ReadSaveText
// must compute it over the same span. The replace handler swaps invalid UTF-8 for a replacement
// character, where dump would otherwise throw.
std::string MakeSaveText(const StoreSnapshot& values, std::string_view exportedUtc) {
  const nlohmann::json json = {
      {"format", kSaveFormatName},
      {"version", kSaveFormatVersion},
      {"exported", exportedUtc},
      {"values", SnapshotToJson(values)},
  };
  const std::string head =
      std::string(kSaveTextPrefix) + std::to_string(kSaveFormatVersion) + "." +
      portable_text::ToBase64(json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  return head + "." + portable_text::Checksum(head);
}

// The refusal is set ahead of each stage, so a bare return reports the stage that failed. The size
// limit applies to the trimmed text.
SaveReading ReadSaveText(std::string_view pasted) {
  const std::string_view text = Trimmed(pasted);
  SaveReading reading;
  if (text.size() > kMaxSaveTextSize || !text.starts_with(kSaveTextPrefix))
    return reading;  // not a save

  // QVSAVE<version>.<payload>.<checksum>: the checksum covers everything before its own dot.
  reading.refusal = SaveRefusal::Damaged;
  const std::size_t lastDot = text.rfind('.');
  // A single dot gives the same index from both searches and no dot gives npos; a whole text has
  // at least two.
  const std::size_t firstDot = text.find('.');
  if (lastDot == std::string_view::npos || firstDot == lastDot)
    return reading;
  const std::string_view head = text.substr(0, lastDot);
  if (portable_text::Checksum(head) != text.substr(lastDot + 1))
    return reading;

  // Intact from here on: what does not read was never a save of this game.
  reading.refusal = SaveRefusal::NotASave;
  const std::string_view version = text.substr(kSaveTextPrefix.size(), firstDot - kSaveTextPrefix.size());
  if (version.empty() || version.find_first_not_of("0123456789") != std::string_view::npos)
    return reading;
  // Compared as text, so a leading zero already makes it another version.
  if (version != std::to_string(kSaveFormatVersion)) {
    reading.refusal = SaveRefusal::WrongVersion;
    return reading;
  }
  const std::optional<std::string> bytes = portable_text::FromBase64(head.substr(firstDot + 1));
  if (!bytes)
    return reading;
  // With exceptions turned off, bad JSON comes back as a discarded value, which the is_object
  // check turns away.
  const nlohmann::json json = nlohmann::json::parse(*bytes, nullptr, false);
  if (!json.is_object() || json.value("format", nlohmann::json()) != kSaveFormatName)
    return reading;
  // The payload carries its own version, checked apart from the one in the prefix; both have to
  // match.
  const nlohmann::json& formatVersion = json.value("version", nlohmann::json());
  if (!formatVersion.is_number_integer())
    return reading;
  if (formatVersion != kSaveFormatVersion) {
    reading.refusal = SaveRefusal::WrongVersion;
    return reading;
  }
  const auto values = json.find("values");
  if (values == json.end())
    return reading;
  std::optional<StoreSnapshot> snapshot = SnapshotFromJson(*values);
  if (!snapshot)
    return reading;
  // One value out of range refuses the whole save, so no part of it is handed on.
  if (std::string outside = FirstValueOutOfRange(*snapshot); !outside.empty()) {
    reading.refusal = SaveRefusal::OutOfRange;
    reading.detail = std::move(outside);
    return reading;
  }

  ReadSave save;
  // The summary has to be made before the snapshot is moved out below.
  save.summary = SummarizeSave(*snapshot);
  if (const auto exported = json.find("exported"); exported != json.end() && exported->is_string())
    save.summary.exported = exported->get<std::string>();
  save.values = std::move(*snapshot);
  reading.save = std::move(save);
  return reading;
}

std::string FirstValueOutOfRange(const StoreSnapshot& values) {
  for (const auto& [key, value] : values) {
    // Only what the game reads: sealed values, and the one plain key. Any other value (a plain int, a
    // sealed text that did not open where it was exported) reads as its key's default.
    const bool read = value.form == PortableValue::Form::Sealed ||
                      (value.form == PortableValue::Form::String && key == keys::PlayerName);
    if (!read)
      continue;
    const std::optional<std::string> text = TextOf(values, key);
    if (!text)
      continue;
    // A key that gets no judgement passes. Any verdict but Inside ends the search with a
    // description of that value, so an empty result means that nothing was out of range; ReadKept
    // relies on this too.
    const std::optional<StoredJudgement> judgement = JudgeStoredValue(key, *text);
    if (judgement && judgement->verdict != StoredVerdict::Inside)
      return DescribeStoredValue(key, *text);
  }
  return "";
}

SaveSummary SummarizeSave(const StoreSnapshot& values) {
  SaveSummary summary;
  summary.paper = AmountOf(values, keys::TotalPaperCount);
  summary.lifetimePaper = AmountOf(values, keys::OverallPaperCount);
  // Levels 3, 0 and 2 make itemsBought 5; a level that is missing or does not read adds nothing.
  for (int item = 0; item <= keys::kLastItemIndex; ++item)
    summary.itemsBought += IntOf(values, keys::ItemLevel(item));
  return summary;
}

SaveReading ReadSaveFile(const std::filesystem::path& file) {
  SaveReading reading;
  reading.refusal = SaveRefusal::Unreadable;
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error))
    return reading;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error)
    return reading;
  // Checked before the buffer below is allocated, so an oversized file costs no memory.
  if (size > kMaxSaveFileSize) {
    reading.refusal = SaveRefusal::NotASave;  // not read at all
    return reading;
  }
  std::ifstream in(file, std::ios::binary);
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file that shrank makes the read fail, and one that grew leaves a character for peek to find;
  // both count as Unreadable.
  if (!in || in.peek() != std::ifstream::traits_type::eof())
    return reading;  // it could not be read whole, or changed while it was
  return ReadSaveText(text);
}

// Only OutOfRange uses the detail, with a general phrase when it is empty. NotASave leaves the
// switch for the last message.
std::string RefusalMessage(SaveRefusal refusal, std::string_view detail) {
  switch (refusal) {
    case SaveRefusal::OutOfRange:
      return "Not imported: " + std::string(detail.empty() ? "a value is out of range" : detail) +
             ". Nothing was changed.";
    case SaveRefusal::Damaged:
      return "Not imported: the save text is damaged (changed or cut short). Nothing was changed.";
    case SaveRefusal::WrongVersion:
      return "Not imported: this save is from another version of the game. Nothing was changed.";
    case SaveRefusal::Unreadable:
      return "Not imported: the file could not be read. Nothing was changed.";
    case SaveRefusal::NotASave:
      break;
  }
  return "Not imported: this is not a Quenvale save. Nothing was changed.";
}

std::string UtcIsoTime(double unixSeconds) {
  return FormatUtc(unixSeconds, "%Y-%m-%dT%H:%M:%SZ");
}

std::string UtcFileStamp(double unixSeconds) {
  return FormatUtc(unixSeconds, "%Y%m%d-%H%M%S");
}

}  // namespace quenvale
