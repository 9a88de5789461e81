#pragma once

// A small file system of a test's own: a tmpfs mounted in a private mount namespace, so that a test can
// fill the disk under a game, and empty it again, without touching the machine's disks. Mounting needs
// root (as CI runs); elsewhere the tests that need it are skipped.
//
//   TEST(FullDisk, Something) {
//     if (!testing::InPrivateMounts()) return testing::RerunInPrivateMounts();
//     testing::PrivateTmpfs disk(folder, "4m");
//     ...
//   }

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace quenvale::testing {

inline constexpr const char* kPrivateMountsVariable = "QUENVALE_PRIVATE_MOUNTS";

// True in the run that RerunInPrivateMounts started.
inline bool InPrivateMounts() {
  return std::getenv(kPrivateMountsVariable) != nullptr;
}

// Runs the current test again, alone, in a private mount namespace of this test binary; what fails there
// fails here. Skips the test where no namespace can be made (not root, or no unshare).
inline void RerunInPrivateMounts() {
  if (::geteuid() != 0 || std::system("unshare -m true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "a private mount namespace needs root";
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::array<char, 4096> self{};
  const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
  ASSERT_GT(length, 0);
  const std::string command = std::string(kPrivateMountsVariable) + "=1 unshare -m --propagation private '" +
                              std::string(self.data(), static_cast<std::size_t>(length)) +
                              "' --gtest_filter='" + test->test_suite_name() + "." + test->name() + "'";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << " ended with status " << status;
}

// A tmpfs of the given size ("4m") mounted over folder (which must exist) for as long as this lives; only
// inside a private mount namespace.
class PrivateTmpfs {
 public:
  PrivateTmpfs(std::filesystem::path folder, const std::string& size) : folder_(std::move(folder)) {
    if (!InPrivateMounts())
      throw std::logic_error("a tmpfs only in a private mount namespace");
    const std::string options = "size=" + size;
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) != 0)
      throw std::system_error(errno, std::generic_category(), "mount tmpfs");
  }
  ~PrivateTmpfs() {
    Free();
    ::umount2(folder_.c_str(), MNT_DETACH);
  }
  PrivateTmpfs(const PrivateTmpfs&) = delete;
  PrivateTmpfs& operator=(const PrivateTmpfs&) = delete;

  // Writes a filler file until the file system has no byte left.
  void Fill() {
    std::FILE* file = std::fopen(Filler().c_str(), "ab");
    if (!file)
      return;
    std::setvbuf(file, nullptr, _IONBF, 0);
    const std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), file) == block.size()) {
    }
    std::fputc('x', file);  // the last bytes of a partly used page
    std::fclose(file);
  }
  // Removes the filler: the space comes back.
  void Free() {
    std::error_code ignored;
    std::filesystem::remove(Filler(), ignored);
  }

 private:
  std::filesystem::path Filler() const { return folder_ / "filler.bin"; }
  std::filesystem::path folder_;
};

}  // namespace quenvale::testing
