// Telling a save that cannot be used from one that can, and keeping it where nothing writes over it.

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/storage/PlainStore.h"
#include "platform/storage/SecureStore.h"
#include "platform/storage/StoreRecovery.h"

namespace quenvale {
namespace {

namespace fs = std::filesystem;

// Gives each test its own root folder with the data folder inside it, so that copies placed beside
// the data folder are also removed at the end.
class StoreRecoveryTest : public ::testing::Test {
 protected:
  StoreRecoveryTest() {
    static std::atomic<int> counter{0};
    // The process id, the counter and the random number together keep apart tests in one process,
    // test processes running at once, and folders left by earlier runs.
    root = fs::temp_directory_path() /
           ("quenvale-recovery-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
            std::to_string(std::random_device{}()));
    data = root / "data";
    fs::create_directories(data);
  }
  ~StoreRecoveryTest() override {
    // The overload with an error code does not throw on a failed removal, which inside a
    // destructor would end the program.
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  fs::path Db() const { return data / "preferences.db"; }

  static std::string Read(const fs::path& file) {
    // A file that cannot be opened reads as an empty string, so comparing with known contents also
    // shows that the file exists.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void Write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }
  // Gathers the string values, sealed ones included, since those are stored as strings too. Keys
  // and values are copied out of the views, so the map stays valid after the store has changed or
  // closed.
  static std::map<std::string, std::string> Strings(const PlainStore& store) {
    std::map<std::string, std::string> all;
    store.ForEachString([&](std::string_view key, std::string_view value) { all[std::string(key)] = value; });
    return all;
  }
  // A store sealed on device-A with a few values, closed.
  void MakeSave() const {
    PlainStore plain(Db());
    // Declared after plain and so destroyed before it, which matters because it works through that
    // store.
    SecureStore secure(plain, "device-A");
    secure.Init();
    secure.SetString("TotalPaperCount", "1234");
    secure.SetInt("Item_3_Level", 7);
    // Written without sealing, so it does not depend on the device name.
    plain.SetString("PlayerName", "Ada");
  }

  fs::path root;
  fs::path data;
};

TEST_F(StoreRecoveryTest, InitTellsWhetherThisKeyOpensTheSealedValues) {
  struct Case {
    const char* what;
    const char* device;
    bool withoutKeyCheck;  // a store written before the key check existed
    bool tamperOne;
    bool expectUnreadable;
  };
  // Without the key check, Init has only the sealed values to judge by. One value that opens is
  // enough: in the last case TotalPaperCount is altered but Item_3_Level still opens, so the store
  // counts as readable. With device-B none opens, and it does not.
  const Case cases[] = {
      {"the same device", "device-A", false, false, false},
      {"another device", "device-B", false, false, true},
      {"the same device, store without a key check", "device-A", true, false, false},
      {"another device, store without a key check", "device-B", true, false, true},
      {"the same device, one value altered", "device-A", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a new database, so nothing altered or deleted for one case reaches the
    // next.
    RemoveDatabase(Db());
    MakeSave();
    {
      // This block closes its connection before the store is opened again with the device under
      // test.
      PlainStore plain(Db());
      if (c.withoutKeyCheck)
        plain.DeleteKey(SecureStore::kKeyCheckKey);
      if (c.tamperOne) {
        std::string sealed = plain.GetString("TotalPaperCount");
        // Picks a letter that differs from the present one, so the text is sure to change while
        // its length stays the same.
        sealed[10] = sealed[10] == 'A' ? 'B' : 'A';
        plain.SetString("TotalPaperCount", sealed);
      }
    }
    PlainStore plain(Db());
    SecureStore secure(plain, c.device);
    secure.Init();
    EXPECT_EQ(secure.SealedValuesUnreadable(), c.expectUnreadable);
    if (c.tamperOne) {
      EXPECT_EQ(secure.GetString("TotalPaperCount", "0"), "0")
          << "an altered value still reads as its default";
      EXPECT_EQ(secure.GetInt("Item_3_Level"), 7);
    }
  }

  // A fresh store has nothing sealed: it opens, and gets a key check for later starts.
  RemoveDatabase(Db());
  PlainStore plain(Db());
  SecureStore fresh(plain, "device-B");
  fresh.Init();
  EXPECT_FALSE(fresh.SealedValuesUnreadable());
  EXPECT_TRUE(plain.HasKey(SecureStore::kKeyCheckKey));
}

TEST_F(StoreRecoveryTest, AStoreThatDoesNotOpenIsLeftExactlyAsItWas) {
  // Covers the two ways to end up with the wrong key: the right device without its salt, and the
  // right salt on another device.
  for (const bool saltLost : {false, true}) {
    SCOPED_TRACE(saltLost ? "salt lost" : "salt kept");
    RemoveDatabase(Db());
    MakeSave();
    PlainStore plain(Db());
    if (saltLost)
      plain.DeleteKey(SecureStore::kInstallSaltKey);
    // Taken after the salt has been deleted, so a salt written by Init would show up as a
    // difference.
    const auto before = Strings(plain);
    SecureStore secure(plain, saltLost ? "device-A" : "device-B");
    secure.Init();
    EXPECT_TRUE(secure.SealedValuesUnreadable());
    EXPECT_EQ(Strings(plain), before) << "not even a new salt is written";
  }
}

// A child process that holds the database locked until it is killed.
class LockHolder {
 public:
  // Returns once the child has reported whether it holds the lock. The child sends one byte over
  // the pipe, and the parent's read blocks until that byte arrives or the child ends.
  explicit LockHolder(const fs::path& db) {
    int fds[2];
    // On failure pid_ stays -1 and locked_ false, so the destructor does nothing and the test's
    // check of locked() reports it.
    if (pipe(fds) != 0)
      return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      sqlite3* raw = nullptr;
      sqlite3_open(db.c_str(), &raw);
      // BEGIN EXCLUSIVE takes the lock at once instead of at the first write, and with no COMMIT
      // it is held for as long as the process lives.
      const bool locked = sqlite3_exec(raw, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                                       nullptr, nullptr) == SQLITE_OK;
      const char signal = locked ? 'l' : 'x';
      if (write(fds[1], &signal, 1) == 1) {
        // pause returns after a handled signal, so it is called in a loop.
        while (true)
          pause();
      }
      // Leaves without running the destructors and exit handlers inherited from the test process.
      _exit(1);
    }
    // The parent must give up its own writing end, or the read below would wait forever if the
    // child ended without sending anything.
    close(fds[1]);
    char signal = 0;
    locked_ = read(fds[0], &signal, 1) == 1 && signal == 'l';
    close(fds[0]);
  }
  ~LockHolder() {
    // The test for a positive id is essential: kill with -1 would signal every process the user
    // may signal. Waiting for the child makes sure that it has ended, and its lock with it, before
    // the destructor returns.
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool locked() const { return locked_; }

 private:
  pid_t pid_ = -1;
  bool locked_ = false;
};

std::vector<fs::path> Entries(const fs::path& folder) {
  std::vector<fs::path> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename());
  // Directory iteration has no fixed order, so the names are sorted to make two listings
  // comparable.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(StoreRecoveryTest, ADamagedDatabaseIsMovedAsideWithItsJournalsAndABusyOneIsLeftAlone) {
  MakeSave();
  const std::string whole = Read(Db());
  struct Case {
    const char* what;
    std::string bytes;
  };
  // A fixed seed gives the same noise on every run.
  std::mt19937 random(7);
  std::string noise(8192, '\0');
  for (char& c : noise)
    c = static_cast<char>(random());
  // The extra 100 bytes keep the cut from falling on a page boundary. The last case replaces bytes
  // 4096 to 8191 and leaves the file's header as it was, so looking at the header alone would not
  // reveal the damage.
  const Case cases[] = {
      {"random bytes", noise},
      {"a database cut short", whole.substr(0, whole.size() / 2 + 100)},
      {"a database with a page overwritten",
       whole.substr(0, 4096) + noise.substr(0, 4096) + whole.substr(8192)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(data);
    fs::create_directories(data);
    // Opened outside the data folder and without journals beside it, to check the reason
    // PlainStore itself gives before recovery comes into play.
    const fs::path alone = root / "alone.db";
    Write(alone, c.bytes);
    try {
      PlainStore opened(alone);
      ADD_FAILURE() << "a damaged file opens";
    } catch (const StoreError& e) {
      EXPECT_EQ(e.reason(), StoreError::Reason::Damaged) << e.what();
    }

    Write(Db(), c.bytes);
    Write(data / "preferences.db-wal", "wal bytes");
    Write(data / "preferences.db-shm", "shm bytes");

    RecoveredStore recovered = OpenOrRecoverStore(Db());
    ASSERT_TRUE(recovered.movedAside);
    const fs::path kept = *recovered.movedAside;
    EXPECT_EQ(kept.parent_path(), data);
    EXPECT_TRUE(kept.filename().string().starts_with("preferences.db.damaged-")) << kept;
    // Compared inside EXPECT_TRUE so that a failure does not print thousands of raw bytes.
    EXPECT_TRUE(Read(kept) == c.bytes) << "the damaged file is kept as it was";
    EXPECT_EQ(Read(kept.string() + "-wal"), "wal bytes") << "its log too";
    EXPECT_TRUE(fs::exists(kept.string() + "-shm")) << "and its index (which SQLite may rebuild)";
    EXPECT_FALSE(recovered.store->HasKey("PlayerName")) << "a new store";
    recovered.store->SetInt("written", 1);
    EXPECT_EQ(recovered.store->GetInt("written"), 1);
  }

  // Locked by another program: in use, not damaged, and nothing moves.
  fs::remove_all(data);
  fs::create_directories(data);
  MakeSave();
  LockHolder holder(Db());
  ASSERT_TRUE(holder.locked());
  // Listed after the lock is taken, so files the holder itself may have created count as already
  // there.
  const auto before = Entries(data);
  try {
    OpenOrRecoverStore(Db());
    ADD_FAILURE() << "a locked store opens";
  } catch (const StoreError& e) {
    EXPECT_EQ(e.reason(), StoreError::Reason::Busy) << e.what();
  }
  EXPECT_EQ(Entries(data), before);
}

TEST_F(StoreRecoveryTest, KeptFoldersNeverReplaceEachOtherNorTheFolder) {
  MakeSave();
  Write(data / "device_id", "id\n");
  const std::string db = Read(Db());
  const fs::path first = KeepFolderAside(data, "unreadable");
  // Gives the second copy different contents, so the checks below can tell which copy holds what.
  Write(data / "device_id", "changed\n");
  const fs::path second = KeepFolderAside(data, "unreadable");  // within the same second, most likely

  EXPECT_NE(first, second);
  for (const fs::path& kept : {first, second}) {
    EXPECT_EQ(kept.parent_path(), root) << "beside the folder, not in it";
    EXPECT_TRUE(kept.filename().string().starts_with("data.unreadable-")) << kept;
    EXPECT_EQ(Read(kept / "preferences.db"), db);
  }
  EXPECT_EQ(Read(first / "device_id"), "id\n") << "the first copy is not replaced by the second";
  EXPECT_EQ(Read(second / "device_id"), "changed\n");
  EXPECT_EQ(Read(Db()), db) << "the folder itself is left as it was";
  for (const auto& name : Entries(root))
    EXPECT_FALSE(name.string().ends_with(".partial")) << name;

  // Opening the copy with the same device name shows that the salt and the sealed values were
  // copied together; either alone would be of no use.
  PlainStore reopened(first / "preferences.db");
  SecureStore secure(reopened, "device-A");
  secure.Init();
  EXPECT_EQ(secure.GetString("TotalPaperCount"), "1234");
}

TEST_F(StoreRecoveryTest, AFolderThatCannotBeWrittenIsNamedInTheError) {
  Write(root / "a-file", "x");
  // Neither path depends on permissions, which would not stop a test run as root: nothing can be
  // created below a regular file, and /proc does not accept new folders.
  const fs::path cases[] = {root / "a-file" / "data", "/proc/self/quenvale-data"};
  for (const fs::path& folder : cases) {
    SCOPED_TRACE(folder.string());
    try {
      RequireWritableFolder(folder);
      ADD_FAILURE() << "no error";
    } catch (const StoreError& e) {
      EXPECT_EQ(e.reason(), StoreError::Reason::Unwritable);
      EXPECT_NE(std::string(e.what()).find(folder.string()), std::string::npos) << e.what();
    }
  }
  // Neither folder exists yet, so the missing parent has to be created too.
  RequireWritableFolder(root / "new" / "nested");
  EXPECT_TRUE(fs::is_directory(root / "new" / "nested"));
  EXPECT_EQ(Entries(root / "new" / "nested").size(), 0u) << "the probe leaves nothing behind";
}

}  // namespace
}  // namespace quenvale
