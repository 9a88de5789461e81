/*
 * Pins down how a device gets its identity. MachineIdentity takes the first usable machine id
 * file, or else falls back to an id it keeps in the data folder, and AppDeviceId turns such an
 * identity into a hash. HeadlessDevice is then checked to combine the two with facts about the
 * build. Tests write their id files into a temporary folder of their own, so one test's files
 * cannot steer another.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "Config.h"
#include "platform/services/Device.h"

namespace quenvale {
namespace {

namespace fs = std::filesystem;

const std::string kIdA = "0123456789abcdef0123456789abcdef";
const std::string kIdB = "fedcba9876543210fedcba9876543210";

// A fresh folder that stands in for both the data folder and /etc, removed at the end of the test.
class DeviceTest : public ::testing::Test {
 protected:
  DeviceTest() {
    // Shared by the fixtures of one process; the process id and the random number keep test runs
    // that go on side by side apart.
    static std::atomic<int> counter{0};
    folder = fs::temp_directory_path() /
             ("quenvale-device-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
              std::to_string(std::random_device{}()));
    fs::create_directories(folder / "data");
  }
  ~DeviceTest() override {
    std::error_code ignored;
    // The overload with an error code reports a failed removal there instead of throwing, which
    // would end the process from inside a destructor.
    fs::remove_all(folder, ignored);
  }

  fs::path WriteFile(const std::string& name, const std::string& text) const {
    const fs::path file = folder / name;
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // the path is handed out.
    std::ofstream(file) << text;
    return file;
  }
  fs::path Data() const { return folder / "data"; }

  fs::path folder;
};

TEST_F(DeviceTest, FirstUsableMachineIdFileWins) {
  const fs::path missing = folder / "missing";
  const fs::path empty = WriteFile("empty", "");
  const fs::path booting = WriteFile("booting", "uninitialized\n");
  const fs::path a = WriteFile("a", kIdA + "\n");
  const fs::path b = WriteFile("b", kIdB);

  struct Case {
    std::vector<fs::path> files;
    std::string expected;
  };
  // Order decides when two files are usable; a missing file, an empty one and the "uninitialized"
  // marker are passed over.
  const Case cases[] = {
      {{a, b}, kIdA},
      {{missing, b}, kIdB},
      {{empty, booting, a}, kIdA},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MachineIdentity(c.files, Data()), c.expected);
  }
  EXPECT_FALSE(fs::exists(Data() / "device_id")) << "no fallback id while the machine has one";
}

TEST_F(DeviceTest, WithoutMachineIdARandomIdIsKeptInTheDataFolder) {
  const std::vector<fs::path> none = {folder / "missing"};
  const std::string first = MachineIdentity(none, Data());
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(MachineIdentity(none, Data()), first) << "later runs find the same id";

  fs::path otherData = folder / "other";
  fs::create_directories(otherData);
  // The other folder holds no id yet, so a new random one is made there.
  EXPECT_NE(MachineIdentity(none, otherData), first);
}

TEST_F(DeviceTest, AppDeviceIdIsAStableKeyedHashNeverTheRawId) {
  const std::string id = AppDeviceId(kIdA);
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{64}"))) << id;
  EXPECT_EQ(AppDeviceId(kIdA), id);
  EXPECT_NE(AppDeviceId(kIdB), id);
  EXPECT_EQ(id.find(kIdA), std::string::npos);
}

TEST_F(DeviceTest, HeadlessDeviceReportsTheBuildAndThisMachine) {
  const HeadlessDevice device(Data(), {WriteFile("machine-id", kIdA)});
  EXPECT_EQ(device.UniqueDeviceId(), AppDeviceId(kIdA));
  EXPECT_EQ(device.AppVersion(), config::kAppVersion);
  EXPECT_EQ(device.RegionCode(), "");
  EXPECT_EQ(device.PlatformName(), CompiledPlatformName());
#if defined(__linux__) && !defined(__ANDROID__)
  EXPECT_EQ(device.PlatformName(), "LINUX");
#endif

  HeadlessDevice faked;
  faked.regionCode = "DE";
  // Read through the base type, to show that the public field set above answers the interface's
  // call.
  const Device& facts = faked;
  EXPECT_EQ(facts.RegionCode(), "DE");
  EXPECT_EQ(facts.UniqueDeviceId(), "");
}

}  // namespace
}  // namespace quenvale
