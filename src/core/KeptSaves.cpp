/*
 * Finds save folders kept aside next to the data folder, opens those this machine can read and
 * offers them one at a time. FindKeptSaves matches folders by name and hands each to ReadKept,
 * which works on a copy in a scratch folder inside the data folder and gives nothing unless values
 * open and lie in range. KeptSaveList holds the result and an index, which Caption only reads and
 * TakeNext moves on, so the caption has to be read before the save it announces is taken.
 */
#include "core/KeptSaves.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>

#include "platform/storage/PlainStore.h"
#include "platform/storage/SecureStore.h"
#include "platform/storage/StoreSnapshot.h"

namespace quenvale {
namespace {

constexpr std::string_view kKeptTag = ".unreadable-";
constexpr const char* kDatabase = "preferences.db";

// "20270102-161500" (with "-2" after it for a second copy in that second) as "2027-01-02T16:15:00Z"; a
// stamp of another shape as it is.
std::string IsoTimeOfStamp(const std::string& stamp) {
  // Only the length and the dash at index 8 are checked, not the digits; characters after the
  // fifteenth are dropped.
  if (stamp.size() < 15 || stamp[8] != '-')
    return stamp;
  return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + "T" + stamp.substr(9, 2) +
         ":" + stamp.substr(11, 2) + ":" + stamp.substr(13, 2) + "Z";
}

// The save in a kept folder as this machine reads it, or nothing.
std::optional<ReadSave> ReadKept(const std::filesystem::path& kept, const std::string& deviceIdentity,
                                 const std::filesystem::path& scratch) {
  std::error_code error;
  // The copy of an earlier folder must go first: its -wal file would otherwise lie beside the next
  // database, to which it does not belong.
  std::filesystem::remove_all(scratch, error);
  std::filesystem::create_directories(scratch, error);
  // SQLite keeps recent writes in the -wal file until a checkpoint, so the database alone could
  // lack the latest values. A missing -wal is fine; a missing database is caught after the loop.
  for (const std::string suffix : {"", "-wal"}) {
    const std::filesystem::path from = kept / (kDatabase + suffix);
    if (std::filesystem::exists(from, error))
      std::filesystem::copy_file(from, scratch / (kDatabase + suffix), error);
    if (error)
      return std::nullopt;
  }
  if (!std::filesystem::exists(scratch / kDatabase, error))
    return std::nullopt;
  try {
    PlainStore plain(scratch / kDatabase);
    SecureStore secure(plain, deviceIdentity);
    secure.Init();
    if (secure.SealedValuesUnreadable())
      return std::nullopt;
    ReadSave save;
    save.values = TakeSnapshot(secure);
    // A store whose key check opens here but whose values do not (sealed elsewhere) holds nothing to
    // restore.
    const bool anyOpened = std::any_of(save.values.begin(), save.values.end(), [](const auto& entry) {
      return entry.second.form == PortableValue::Form::Sealed;
    });
    if (!anyOpened || !FirstValueOutOfRange(save.values).empty())
      return std::nullopt;
    save.summary = SummarizeSave(save.values);
    return save;
  } catch (const StoreError&) {
    return std::nullopt;
  }
}

// "2027-01-02T16:15:00Z" as "on 2027-01-02 16:15 UTC"; any other text as it is.
std::string ShownStamp(const std::string& when) {
  if (when.size() != 20 || when[10] != 'T')
    return when;
  return "on " + when.substr(0, 10) + " " + when.substr(11, 5) + " UTC";
}

}  // namespace

std::vector<KeptSave> FindKeptSaves(const std::filesystem::path& dataFolder,
                                    const std::string& deviceIdentity) {
  std::vector<KeptSave> found;
  // A path such as "data/" ends in a separator and has no filename, so its parent_path "data" is
  // taken; otherwise the prefix would lack the folder's name.
  const std::filesystem::path folder = dataFolder.has_filename() ? dataFolder : dataFolder.parent_path();
  const std::string prefix = folder.filename().string() + std::string(kKeptTag);
  const std::filesystem::path parent = folder.parent_path().empty() ? "." : folder.parent_path();
  const std::filesystem::path scratch = folder / ".kept-save-reading";
  std::error_code error;
  // If the parent folder cannot be opened, the iterator starts at its end and the list stays
  // empty.
  for (const auto& entry : std::filesystem::directory_iterator(parent, error)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix) || name.find(".partial") != std::string::npos || !entry.is_directory(error))
      continue;
    if (std::optional<ReadSave> save = ReadKept(entry.path(), deviceIdentity, scratch)) {
      save->summary.exported = IsoTimeOfStamp(name.substr(prefix.size()));  // when it was kept
      save->summary.keptAside = true;
      found.push_back({entry.path(), std::move(*save)});
    }
  }
  std::filesystem::remove_all(scratch, error);
  // The stamps ("20270102-161500", with "-2" for a second one in the same second) sort by time.
  std::sort(found.begin(), found.end(),
            [](const KeptSave& a, const KeptSave& b) { return a.folder.filename() > b.folder.filename(); });
  return found;
}

void KeptSaveList::Find(const std::filesystem::path& dataFolder, const std::string& deviceIdentity) {
  saves_ = FindKeptSaves(dataFolder, deviceIdentity);
  next_ = 0;
}

void KeptSaveList::Clear() {
  saves_.clear();
  next_ = 0;
}

const ReadSave& KeptSaveList::TakeNext() {
  // With 3 saves, next_ runs 0, 1, 2 and back to 0. The returned reference points into saves_, so
  // it must not be used after Find or Clear.
  const std::size_t shown = next_ % saves_.size();
  next_ = (shown + 1) % saves_.size();
  return saves_[shown].save;
}

std::string KeptSaveList::Caption() const {
  if (saves_.empty())
    return "";
  const std::string count =
      saves_.size() == 1 ? ""
                         : " (" + std::to_string(next_ + 1) + " of " + std::to_string(saves_.size()) + ")";
  return "Restore the save kept aside " + ShownStamp(saves_[next_].save.summary.exported) + count;
}

}  // namespace quenvale
