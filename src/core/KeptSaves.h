#pragma once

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

}  // namespace quenvale
