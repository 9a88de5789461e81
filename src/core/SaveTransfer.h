#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "numbers/BigRational.h"
#include "platform/storage/StoreSnapshot.h"

// The whole save as one text a player can copy to another machine and paste there:
//
//   "QVSAVE1." + base64(JSON) + "." + checksum of everything before the last "."
//
// with the JSON {"format":"quenvale-save","version":1,"exported":"<UTC ISO time>","values":{...}}; the
// values are every key of both stores (see StoreSnapshot), amounts in their decimal text form. The checksum
// makes a paste with any changed, missing or extra character fail to read instead of restoring a wrong
// save.
namespace quenvale {

inline constexpr std::string_view kSaveTextPrefix = "QVSAVE";
inline constexpr std::string_view kSaveFormatName = "quenvale-save";
inline constexpr int kSaveFormatVersion = 1;
// Far above any real save (the balance text is the largest value); a longer paste is not read at all.
inline constexpr std::size_t kMaxSaveTextSize = 4u << 20;
// A save file holds one text and its line break; a larger file is not read at all.
inline constexpr std::size_t kMaxSaveFileSize = kMaxSaveTextSize + 2;

// What a save would restore, as the import popup shows it.
struct SaveSummary {
  BigRational paper;          // "TotalPaperCount"
  BigRational lifetimePaper;  // "OverallPaperCount"
  long long itemsBought = 0;  // the levels of every shop item, summed
  std::string exported;       // when it was made (UTC ISO time), as the text says
  bool keptAside = false;     // a save the game kept aside at a start, not an export: made when it was kept
};

// Why a text was not taken as a save.
enum class SaveRefusal {
  Damaged,       // the checksum does not match: changed, cut short or added to on the way
  WrongVersion,  // intact, but written by a version of the game this one cannot read
  NotASave,      // not a save text at all (or an intact text whose contents are not a save)
  Unreadable,    // a file that could not be read (missing, a folder, no permission)
  OutOfRange,    // intact, but a value lies outside its key's range (StoredRanges.h): an edited save
};

struct ReadSave {
  StoreSnapshot values;
  SaveSummary summary;
};

struct SaveReading {
  std::optional<ReadSave> save;  // set when the text is a save this game reads
  SaveRefusal refusal = SaveRefusal::NotASave;
  std::string detail;  // for OutOfRange: which value, as the player reads it ("item 0 has level -1000000")
};

std::string MakeSaveText(const StoreSnapshot& values, std::string_view exportedUtc);
// Surrounding blanks and line breaks (as a paste brings them) are ignored; any other difference refuses.
// Every value is checked against its key's range before the save is offered; keys the save lacks are
// simply absent (they read as their defaults), so saves of earlier versions keep reading.
SaveReading ReadSaveText(std::string_view text);
// A save file, as Export writes it, read as its text; a file larger than kMaxSaveFileSize is no save.
SaveReading ReadSaveFile(const std::filesystem::path& file);
SaveSummary SummarizeSave(const StoreSnapshot& values);
// The first value outside its key's range, as the player reads it ("item 0 has level -1000000"); "" when
// every value the game reads lies inside.
std::string FirstValueOutOfRange(const StoreSnapshot& values);
// The one line the player sees for a refused text, with the reading's detail; it says that nothing was
// changed.
std::string RefusalMessage(SaveRefusal refusal, std::string_view detail = {});

// "2026-12-23T16:50:27Z" and "20261223-165027" of a unix time.
std::string UtcIsoTime(double unixSeconds);
std::string UtcFileStamp(double unixSeconds);

}  // namespace quenvale
