// The services of one data folder: the device id that keys the save, and a save that cannot be used kept
// aside before anything writes over it.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/storage/PlainStore.h"
#include "platform/storage/SecureStore.h"
#include "scene/GameServices.h"
#include "support/GameFixture.h"

namespace quenvale {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder of its own with the id files of two machines in it. The save goes into a
// subfolder that is not created here, which leaves room beside it for kept copies. Opening the
// same save with the other machine's file plays the part of moving it to another computer.
class GameServicesTest : public ::testing::Test {
 protected:
  GameServicesTest() : root(testing::FreshFolder("services")), data(root / "save") {
    std::ofstream(root / "machine-a") << "0123456789abcdef0123456789abcdef\n";
    std::ofstream(root / "machine-b") << "fedcba9876543210fedcba9876543210\n";
  }
  ~GameServicesTest() override {
    // The overload with an error code does not throw when the removal fails, which matters in a
    // destructor.
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  std::vector<fs::path> MachineA() const { return {root / "machine-a"}; }
  std::vector<fs::path> MachineB() const { return {root / "machine-b"}; }
  // No such file is ever written, so there is no machine id to read.
  std::vector<fs::path> Masked() const { return {root / "no-machine-id"}; }

  // Folders beside the save that hold a kept copy.
  std::vector<fs::path> KeptCopies() const {
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(root)) {
      // A copy that is still being made matches as well, since ".partial" comes at the end of its
      // name.
      if (entry.path().filename().string().starts_with("save.unreadable-"))
        kept.push_back(entry.path());
    }
    return kept;
  }

  // Leaves a small save with entries in both stores. The services go out of scope on return, so
  // the next ones open the folder afresh.
  void PlayOn(const std::vector<fs::path>& machine, const std::string& paper) const {
    GameServices services(data, machine);
    services.secure->SetString("TotalPaperCount", paper);
    services.secure->SetInt("Initialized", 1);
    services.plain->SetString("PlayerName", "Ada");
  }

  // Declared before data, which is built from it.
  fs::path root;
  fs::path data;
};

TEST_F(GameServicesTest, WithoutAMachineIdAFreshFolderKeepsItsDeviceIdAndTheSaveOpens) {
  ASSERT_FALSE(fs::exists(data));
  std::string firstId;
  {
    GameServices first(data, Masked());
    firstId = first.device.UniqueDeviceId();
    first.secure->SetString("TotalPaperCount", "42");
  }
  GameServices second(data, Masked());
  EXPECT_EQ(second.device.UniqueDeviceId(), firstId) << "the same key on the next start";
  EXPECT_EQ(second.secure->GetString("TotalPaperCount", "0"), "42");
  EXPECT_TRUE(second.notice.text.empty()) << second.notice.text;
}

TEST_F(GameServicesTest, ASaveThisMachineCannotOpenIsKeptAsideAndANewGameStarts) {
  // The second round takes the key check out of the store, so the wrong machine has to be noticed
  // without it.
  for (const bool withoutKeyCheck : {false, true}) {
    SCOPED_TRACE(withoutKeyCheck ? "a store from before the key check" : "a store with the key check");
    // A copy left by the first round would make the count of one below fail in the second.
    fs::remove_all(data);
    for (const fs::path& kept : KeptCopies())
      fs::remove_all(kept);
    PlayOn(MachineA(), "1234");
    if (withoutKeyCheck) {
      // The key check is an entry of the plain store, so it can be deleted without the device's
      // key.
      PlainStore plain(data / "preferences.db");
      plain.DeleteKey(SecureStore::kKeyCheckKey);
    }
    {
      GameServices other(data, MachineB());
      EXPECT_EQ(other.notice.text, kUnreadableSaveNotice);
      EXPECT_FALSE(other.secure->HasKey("TotalPaperCount")) << "a new game";
      EXPECT_FALSE(other.plain->HasKey("PlayerName"));
      other.secure->SetString("TotalPaperCount", "5");  // the new game saves; the kept copy is not touched
      const std::vector<fs::path> kept = KeptCopies();
      ASSERT_EQ(kept.size(), 1u);
      EXPECT_EQ(fs::path(other.notice.keptAt), kept[0]);
    }
    {
      GameServices again(data, MachineB());
      // The new game was sealed on machine B, so this start finds nothing to put aside and the
      // count of copies stays at one.
      EXPECT_TRUE(again.notice.text.empty()) << "the new game opens on the next start";
      EXPECT_EQ(again.secure->GetString("TotalPaperCount"), "5");
      EXPECT_EQ(KeptCopies().size(), 1u);
    }
    // Back on the machine it came from, the kept copy opens with everything in it.
    GameServices home(KeptCopies()[0], MachineA());
    EXPECT_TRUE(home.notice.text.empty());
    EXPECT_EQ(home.secure->GetString("TotalPaperCount"), "1234");
    EXPECT_EQ(home.plain->GetString("PlayerName"), "Ada");
  }
}

TEST_F(GameServicesTest, ADamagedStoreIsMovedAsideAndANewGameStarts) {
  fs::create_directories(data);
  std::ofstream(data / "preferences.db", std::ios::binary) << std::string(5000, '\x5a');
  GameServices services(data, MachineA());
  EXPECT_EQ(services.notice.text, kDamagedSaveNotice);
  // A damaged file is kept inside the data folder, unlike the save of another machine, which gets
  // a folder beside it. The size of 5000 shows that all its bytes are still there.
  EXPECT_EQ(fs::path(services.notice.keptAt).parent_path(), data);
  EXPECT_EQ(fs::file_size(services.notice.keptAt), 5000u);
  services.secure->SetInt("Initialized", 1);
  EXPECT_EQ(services.secure->GetInt("Initialized"), 1);
}

// A start on the other machine killed at any moment never loses the save: it is still in the folder,
// or whole in a kept copy (a copy cut short keeps its ".partial" name).
TEST_F(GameServicesTest, AStartKilledWhileKeepingTheSaveAsideLosesNothing) {
  // A fixed seed repeats the same delays on each run, though where a kill lands still depends on
  // the machine's speed.
  std::mt19937 random(11);
  int killedHalfway = 0;
  for (int trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    for (const auto& entry : fs::directory_iterator(root)) {
      // Only folders go; the two machine id files lie in the same root and are needed by every
      // trial.
      if (entry.is_directory())
        fs::remove_all(entry.path());
    }
    PlayOn(MachineA(), "1234");

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      try {
        GameServices other(data, MachineB());
      } catch (...) {
      }
      // Leaves at once, without destructors or exit handlers. Otherwise the child would go on as a
      // second test run and remove the folder its parent is still using.
      _exit(0);
    }
    usleep(std::uniform_int_distribution<unsigned>(0, 30000)(random));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // A start that finished before the signal counts as a normal exit, so only starts cut short
    // are added up.
    killedHalfway += WIFSIGNALED(status) ? 1 : 0;

    std::vector<fs::path> places = KeptCopies();
    places.push_back(data);
    int holding = 0;
    for (const fs::path& place : places) {
      if (place.string().ends_with(".partial") || !fs::exists(place / "preferences.db"))
        continue;
      PlainStore plain(place / "preferences.db");
      // The stores are opened directly with machine A's identity. A whole GameServices could put
      // the save aside itself and so change what is being checked.
      SecureStore secure(plain, AppDeviceId(MachineIdentity(MachineA(), place)));
      secure.Init();
      holding += secure.GetString("TotalPaperCount") == "1234" ? 1 : 0;
    }
    // A kill between finishing the copy and clearing the folder can leave the save in both places,
    // so more than one is fine.
    EXPECT_GE(holding, 1) << "the save is somewhere whole";

    GameServices after(data, MachineB());  // and the next start completes
    EXPECT_FALSE(after.secure->SealedValuesUnreadable());
  }
  // If each start had ended before its kill, the checks above would have passed without testing an
  // interruption.
  EXPECT_GT(killedHalfway, 0) << "some starts were killed before they ended";
}

}  // namespace
}  // namespace quenvale
