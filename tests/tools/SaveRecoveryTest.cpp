// The built headless driver on saves it cannot use: one from another machine, a damaged store, a folder
// it cannot write.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/DriverProcess.h"
#include "support/GameFixture.h"

namespace quenvale {
namespace {

namespace fs = std::filesystem;

// The path of the driver program comes from a macro the build sets, so these tests run that one
// executable as a separate process.
const std::string kDriver = QUENVALE_HEADLESS_EXECUTABLE;

// What one run leaves behind. The code stays -1 until Finish has reported one, dumps holds one
// parsed document for each output line, and err is the whole error text.
struct DriverRun {
  int code = -1;
  std::vector<nlohmann::json> dumps;
  std::string err;
};

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One driver process on a data folder, as the machine with that id file, to the end of its scenario.
DriverRun RunDriver(const fs::path& work, const fs::path& data, const fs::path& machineId,
                    const std::string& scenario) {
  // Error output goes to the work folder and not to the data folder, because the data folder may
  // be one that cannot be made, as in the last test.
  const fs::path err = work / "err.txt";
  DriverRun run;
  std::string out;
  {
    // The inner block ends the driver object before its output is parsed and err.txt is read.
    testing::DriverProcess driver(kDriver, data, {"--machine-id", machineId.string()}, err);
    driver.Send(scenario);
    run.code = driver.Finish(&out);
  }
  std::istringstream lines(out);
  // Each output line has to be a complete JSON document. The parser throws on anything else, which
  // fails the test.
  for (std::string line; std::getline(lines, line);)
    run.dumps.push_back(nlohmann::json::parse(line));
  run.err = ReadAll(err);
  return run;
}

class SaveRecoveryTest : public ::testing::Test {
 protected:
  // Only root and the two id files exist after this. The save folder is just a path here, so the
  // first run on it starts without a save.
  SaveRecoveryTest() : root(testing::FreshFolder("recovery")), data(root / "save") {
    std::ofstream(root / "machine-a") << "0123456789abcdef0123456789abcdef\n";
    std::ofstream(root / "machine-b") << "fedcba9876543210fedcba9876543210\n";
  }
  ~SaveRecoveryTest() override {
    // With an error code the removal cannot throw, which it must not do from a destructor.
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  DriverRun Drive(const fs::path& folder, const char* machine, const std::string& scenario) const {
    return RunDriver(root, folder, root / machine, scenario);
  }

  // Declared before data, whose initial value is built from it.
  fs::path root;
  fs::path data;
};

// Consent, then four taps, which the first test expects to find stored as a paper count of 4.
constexpr const char* kConsentAndFourTaps =
    "frames 2\npress GDPR_AGREE\npress GDPR_AGREE\nwait 0.6\n"
    "tap 540 1040\nwait 0.1\ntap 540 1040\nwait 0.1\ntap 540 1040\nwait 0.1\ntap 540 1040\nwait 0.1\n"
    "pause\ndump\n";

TEST_F(SaveRecoveryTest, ASaveFromAnotherMachineIsKeptAsideAndThePlayerIsTold) {
  const DriverRun first = Drive(data, "machine-a", kConsentAndFourTaps);
  ASSERT_EQ(first.code, 0) << first.err;
  ASSERT_EQ(first.dumps.size(), 1u);
  EXPECT_EQ(first.dumps[0]["stored"]["TotalPaperCount"], "4");
  EXPECT_FALSE(first.dumps[0].contains("notice"));

  // The same folder under another id. Of the two dumps, 12 seconds apart, the first has to show
  // the notice and the second has to find it gone.
  const DriverRun other = Drive(data, "machine-b", "frames 2\ndump\nwait 12\ndump\n");
  ASSERT_EQ(other.code, 0) << other.err;
  ASSERT_EQ(other.dumps.size(), 2u);
  const nlohmann::json& notice = other.dumps[0]["notice"];
  EXPECT_EQ(notice["text"], "A save from another computer was kept aside. A new game starts.");
  EXPECT_EQ(notice["shown"], true);
  EXPECT_EQ(other.dumps[0]["game"]["initialized"], false) << "a new game asks for consent";
  EXPECT_FALSE(other.dumps[0]["stored"].contains("TotalPaperCount"));
  EXPECT_EQ(other.dumps[1]["notice"]["shown"], false) << "the notice fades away";
  // The kept copy lies beside the save folder, so the folder was moved as a whole. A damaged
  // store, in the next test, stays inside it.
  const fs::path kept = notice["keptAt"].get<std::string>();
  EXPECT_EQ(kept.parent_path(), root);
  EXPECT_TRUE(kept.filename().string().starts_with("save.unreadable-")) << kept;
  EXPECT_NE(other.err.find(kept.string()), std::string::npos) << other.err;

  // The kept folder itself serves as the data folder here, with the first machine's id.
  const DriverRun home = Drive(kept, "machine-a", "frames 2\ndump\n");
  ASSERT_EQ(home.code, 0) << home.err;
  EXPECT_FALSE(home.dumps[0].contains("notice"));
  EXPECT_EQ(home.dumps[0]["game"]["initialized"], true);
  EXPECT_EQ(home.dumps[0]["stored"]["TotalPaperCount"], "4") << "the kept copy opens where it was made";
}

TEST_F(SaveRecoveryTest, ADamagedStoreIsMovedAsideAndANewGameStarts) {
  struct Case {
    const char* what;
    bool truncate;
  };
  for (const Case c : {Case{"random bytes", false}, Case{"cut short", true}}) {
    SCOPED_TRACE(c.what);
    // Without this the second case would meet the new store and the kept file left by the first.
    fs::remove_all(data);
    std::string bytes(6000, '\0');
    if (c.truncate) {
      ASSERT_EQ(Drive(data, "machine-a", kConsentAndFourTaps).code, 0);
      bytes = ReadAll(data / "preferences.db");
      // A store of 8192 bytes would be cut to 4173: the start is genuine and the rest is gone.
      bytes.resize(bytes.size() / 2 + 77);
    } else {
      fs::create_directories(data);
      // A fixed pattern (0, 138, 25, ...) in place of real randomness, so a failure repeats with
      // the same bytes.
      for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7919 % 251);
    }
    // SQLite keeps recent writes in these side files. Left in place, they could supply content
    // that the damaged main file lacks.
    fs::remove(data / "preferences.db-wal");
    fs::remove(data / "preferences.db-shm");
    std::ofstream(data / "preferences.db", std::ios::binary | std::ios::trunc) << bytes;

    const DriverRun run = Drive(data, "machine-a", "frames 2\ndump\npress StartupNotice\nframes 1\ndump\n");
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(run.dumps[0]["notice"]["text"], "Your damaged save was kept aside. A new game starts.");
    EXPECT_EQ(run.dumps[0]["notice"]["shown"], true);
    EXPECT_EQ(run.dumps[1]["notice"]["shown"], false) << "a tap hides it";
    const fs::path kept = run.dumps[0]["notice"]["keptAt"].get<std::string>();
    EXPECT_EQ(kept.parent_path(), data);
    // Compared inside EXPECT_TRUE so that a failure does not print thousands of raw bytes.
    EXPECT_TRUE(ReadAll(kept) == bytes) << "the damaged file is kept as it was";
  }
}

TEST_F(SaveRecoveryTest, AFolderThatCannotBeWrittenEndsWithCodeThreeAndItsName) {
  std::ofstream(root / "a-file") << "x";
  // The first folder would lie beneath a plain file, the second in /proc, where no folder can be
  // made. Both fail for root too, which permission bits alone would not ensure.
  for (const fs::path& folder : {root / "a-file" / "save", fs::path("/proc/self/quenvale-save")}) {
    SCOPED_TRACE(folder.string());
    const DriverRun run = Drive(folder, "machine-a", "frames 1\ndump\n");
    EXPECT_EQ(run.code, 3);
    // The scenario asks for a dump, so an empty list shows that the driver stopped before carrying
    // it out.
    EXPECT_TRUE(run.dumps.empty());
    EXPECT_NE(run.err.find(folder.string()), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace quenvale
