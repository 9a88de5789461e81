// The desktop app on a save it cannot use: it keeps it and opens its window, or, when the folder cannot
// be written, says which folder and why and ends with code 3.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace quenvale {
namespace {

namespace fs = std::filesystem;

// The exit code on which a test skips instead of failing; it has to equal the one the app uses.
constexpr int kNoWindow = 77;

// Runs the app as a child process, with a temporary folder for each test and the output captured
// in out.txt.
class AppSaveTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the string has to be writable and
    // afterwards holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "quenvale-app-save-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override { fs::remove_all(folder); }

  // The arguments go to the shell as they are, so callers quote the paths in them. Error output is
  // merged into out.txt, where Output can find it.
  int RunApp(const fs::path& data, const std::string& arguments) {
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                                std::string(QUENVALE_APP_EXECUTABLE) + "' --data '" + data.string() +
                                "' --seed 7 --scene game " + arguments + " > '" +
                                (folder / "out.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    // std::system gives a wait status, not the exit code. A run ended by a signal becomes -1,
    // which no exit code can equal, so a crash fails the checks.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Output() const {
    std::ifstream in(folder / "out.txt");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path folder;
};

TEST_F(AppSaveTest, ADamagedStoreIsKeptAndTheWindowOpensWithTheNotice) {
  const fs::path data = folder / "data";
  fs::create_directories(data);
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // app starts. The length of 5000 is checked again on the kept copy.
  std::ofstream(data / "preferences.db", std::ios::binary) << std::string(5000, '\x3c');
  std::ofstream(folder / "scenario.txt") << "frames 3\ndump\n";
  const int code = RunApp(data, "--scenario '" + (folder / "scenario.txt").string() + "'");
  if (code == kNoWindow)
    GTEST_SKIP() << "no window can be made here";
  ASSERT_EQ(code, 0) << Output();
  EXPECT_NE(Output().find("\"text\":\"Your damaged save was kept aside. A new game starts.\""),
            std::string::npos)
      << Output();
  int kept = 0;
  for (const auto& entry : fs::directory_iterator(data)) {
    if (entry.path().filename().string().starts_with("preferences.db.damaged-")) {
      ++kept;
      EXPECT_EQ(fs::file_size(entry.path()), 5000u);
    }
  }
  EXPECT_EQ(kept, 1);
}

TEST_F(AppSaveTest, AFolderThatCannotBeWrittenIsNamedAndTheAppEndsWithCodeThree) {
  std::ofstream(folder / "a-file") << "x";
  // The parent is a regular file, so the folder cannot be created even by a user whom permission
  // bits would not stop.
  const fs::path data = folder / "a-file" / "data";
  EXPECT_EQ(RunApp(data, "--frames 2"), 3);
  EXPECT_NE(Output().find(data.string()), std::string::npos) << Output();
}

}  // namespace
}  // namespace quenvale
