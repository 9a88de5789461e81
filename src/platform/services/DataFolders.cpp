/*
 * Derives paths from the /proc/self/exe link, so the lookup relies on Linux's proc file system;
 * file system errors yield an empty path or a skipped candidate instead of an exception.
 */
#include "platform/services/DataFolders.h"

#include <system_error>

namespace quenvale {

std::filesystem::path DataFolders::RunningExecutable() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self;
}

std::filesystem::path DataFolders::InstalledData(std::string_view app) {
  const std::filesystem::path self = RunningExecutable();
  if (self.empty())
    return {};
  // The first parent drops the file name, the second drops bin: /opt/x/bin/game gives
  // /opt/x/share/<app>.
  return self.parent_path().parent_path() / "share" / app;
}

std::filesystem::path DataFolders::FirstExisting(const std::vector<std::filesystem::path>& candidates) {
  for (const std::filesystem::path& candidate : candidates) {
    std::error_code error;
    if (!candidate.empty() && std::filesystem::exists(candidate, error))
      return candidate;
  }
  return candidates.empty() ? std::filesystem::path() : candidates.back();
}

}  // namespace quenvale
