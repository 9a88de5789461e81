#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "core/SaveTransfer.h"

namespace quenvale {

// A save the game kept aside because this machine could not open it at some start (a folder copied from
// another computer, a machine identity that changed and later changed back), found again beside the data
// folder as "<folder>.unreadable-<stamp>".
struct KeptSave {
  std::filesystem::path folder;
  ReadSave save;  // its values opened with this machine's key, and what they would restore
};

// The kept-aside saves beside dataFolder that this machine's identity opens and whose values lie within
// their ranges, newest first. Each is read from a copy of its database, so the kept folder is never
// written; a save that does not open here, or cannot be read, is left out.
std::vector<KeptSave> FindKeptSaves(const std::filesystem::path& dataFolder,
                                    const std::string& deviceIdentity);

// The kept-aside saves the settings offer, found when they open; each offer takes the next in turn.
class KeptSaveList {
 public:
  void Find(const std::filesystem::path& dataFolder, const std::string& deviceIdentity);
  void Clear();
  bool empty() const { return saves_.empty(); }
  std::size_t size() const { return saves_.size(); }
  // The save the next offer shows; each call moves on to the one after it. Not when empty.
  const ReadSave& TakeNext();
  // The caption of the row that offers the next one: "Restore the save kept aside on 2027-01-02 10:15
  // UTC", with "(2 of 3)" after it when there are several.
  std::string Caption() const;

 private:
  std::vector<KeptSave> saves_;
  std::size_t next_ = 0;
};

}  // namespace quenvale
