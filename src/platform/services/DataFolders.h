#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace quenvale {

// Where a program finds its installed data at run time. An installed program lives in <prefix>/bin and its
// data in <prefix>/share/<app>; the build tree has the same shape (build/bin, build/share), so a program
// finds its data the same way wherever it was built or installed, and no path is fixed at build time.
struct DataFolders {
  // The running executable's own path; empty when the system does not say.
  static std::filesystem::path RunningExecutable();
  // <prefix>/share/<app> for the running executable's <prefix>; empty when the executable is unknown.
  static std::filesystem::path InstalledData(std::string_view app);
  // The first candidate that exists; the last one when none does (whoever opens it reports its absence).
  static std::filesystem::path FirstExisting(const std::vector<std::filesystem::path>& candidates);
};

}  // namespace quenvale
