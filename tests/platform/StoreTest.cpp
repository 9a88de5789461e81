/*
 * Exercises a key-value store kept in an SQLite file, and a sealing layer that writes encrypted
 * text through it under the same keys. The sealing fixture derives from the plain one, so a test
 * can write through one layer and inspect or alter the same entry through the other. Crash tests
 * write in a forked child, kill it, then open the same file in the parent to see what reached the
 * disk. The last tests copy a whole store, or carry its contents as a snapshot to a store with
 * another device text and salt.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "platform/runtime/Log.h"
#include "platform/storage/PlainStore.h"
#include "platform/storage/SecureStore.h"
#include "platform/storage/StoreSnapshot.h"

namespace quenvale {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the system's temp folder, removed with everything in it at the end of the test.
class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> counter{0};
    // The process id separates test processes running side by side, the counter separates folders
    // within one process, and the random number avoids a folder left by an earlier run that had
    // the same id.
    path_ = fs::temp_directory_path() /
            ("quenvale-store-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
             std::to_string(std::random_device{}()));
    fs::create_directories(path_);
  }
  ~TempFolder() {
    // A destructor must not throw, so a failed removal is put into the error code and dropped.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  // A copy would delete the same folder a second time, while the other object may still be using
  // it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Forks a child that runs body; body calls ready() at the moment to be killed at. The parent then kills the
// child with SIGKILL, so nothing of the child's is flushed or closed in an orderly way.
void KillChildWhenReady(const std::function<void(const std::function<void()>& ready)>& body) {
  int fds[2];
  // A fatal assertion here returns from this helper only; the calling test carries on and reports
  // its own failures as well.
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    // An exception must not leave this branch, or the child would unwind into its copy of the test
    // runner and go on running tests.
    try {
      body([&] {
        const char signal = 'r';
        // One byte tells the parent that the moment has come. The loop then never returns to body,
        // so its locals are not destroyed and an open batch is neither committed nor rolled back
        // by its destructor.
        if (write(fds[1], &signal, 1) == 1) {
          while (true) {
            pause();
          }
        }
      });
    } catch (...) {
    }
    _exit(1);  // never reached ready(): the parent sees the pipe close
  }
  // The parent has to give up its own write end: while that stays open, the read below would wait
  // forever for a child that died without writing.
  close(fds[1]);
  char signal = 0;
  // Blocks until the byte arrives (1) or the child's end of the pipe closes (0).
  const ssize_t got = read(fds[0], &signal, 1);
  close(fds[0]);
  // The child is not reaped yet, so the id still belongs to it even if it has already exited. The
  // result is checked only after waitpid, so a failed assertion leaves no zombie behind.
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_EQ(got, 1) << "the child ended before it was ready";
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

class PlainStoreTest : public ::testing::Test {
 protected:
  fs::path DbFile() const { return folder.path() / "prefs.sqlite"; }
  // Each call makes a new connection to the same file, which is how the tests reopen a store or
  // look at what a killed child left.
  std::unique_ptr<PlainStore> Open() const { return std::make_unique<PlainStore>(DbFile()); }

  // As a base class member it outlives the members of derived fixtures, so their stores are closed
  // before the folder is removed.
  TempFolder folder;
};

TEST_F(PlainStoreTest, EachKeyHoldsOneTypedValueAndOtherTypesReadAsTheDefault) {
  auto store = Open();
  store->SetInt("int", 42);
  store->SetFloat("float", 1.5f);
  store->SetString("string", "text");

  struct Case {
    const char* key;
    int asInt;
    float asFloat;
    std::string asString;
  };
  // The values -1, -1.0f and "def" are the defaults passed below, so a cell holding one of them
  // means the read found no value of that type. "float" holds 1.5, for example, and gives -1 as an
  // int and "def" as a string.
  const Case cases[] = {
      {"int", 42, -1.0f, "def"},
      {"float", -1, 1.5f, "def"},
      {"string", -1, -1.0f, "text"},
      {"absent", -1, -1.0f, "def"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(store->GetInt(c.key, -1), c.asInt) << c.key;
    EXPECT_EQ(store->GetFloat(c.key, -1.0f), c.asFloat) << c.key;
    EXPECT_EQ(store->GetString(c.key, "def"), c.asString) << c.key;
    EXPECT_EQ(store->HasKey(c.key), std::string(c.key) != "absent") << c.key;
  }

  // A write of another type replaces the value and its type.
  store->SetString("int", "now text");
  // The former 42 must be gone, not kept beside the text.
  EXPECT_EQ(store->GetInt("int", -1), -1);
  EXPECT_EQ(store->GetString("int"), "now text");
}

TEST_F(PlainStoreTest, ValuesAndAwkwardKeysSurviveReopening) {
  // The explicit length keeps the bytes after the NUL; built from the literal alone, the string
  // would end at "a".
  const std::string withNul("a\0b", 3);
  const std::string sqlKey = "x'); DROP TABLE prefs; --";
  {
    // The inner scope destroys this store, so the reads further down come from the file through a
    // new connection.
    auto store = Open();
    store->SetInt("min", INT_MIN);
    store->SetInt("max", INT_MAX);
    store->SetFloat("tiny", 1e-30f);
    store->SetString("nul", withNul);
    store->SetString("utf8", "Zoë 🧻");
    store->SetString("empty", "");
    store->SetString(sqlKey, "kept");
    store->SetString("", "empty key");
  }
  auto store = Open();
  EXPECT_EQ(store->GetInt("min"), INT_MIN);
  EXPECT_EQ(store->GetInt("max"), INT_MAX);
  EXPECT_EQ(store->GetFloat("tiny"), 1e-30f);
  EXPECT_EQ(store->GetString("nul"), withNul);
  EXPECT_EQ(store->GetString("utf8"), "Zoë 🧻");
  // An empty string counts as a stored value: the key exists, and the read below gives "" instead
  // of the default.
  EXPECT_TRUE(store->HasKey("empty"));
  EXPECT_EQ(store->GetString("empty", "def"), "");
  EXPECT_EQ(store->GetString(sqlKey), "kept");
  EXPECT_EQ(store->GetString(""), "empty key");
  EXPECT_EQ(store->GetInt("max"), INT_MAX) << "the key text must not have reached the SQL";
}

// The file deleted (or another put in its place) while the store is open: the store writes everything it
// holds to a new file at its path and goes on there; a file it finds there is kept beside it.
TEST_F(PlainStoreTest, AFileGoneFromItsPathIsWrittenAnewThere) {
  auto store = Open();
  EXPECT_FALSE(store->RecreateIfGone()) << "the file is where it was";
  store->SetInt("level", 7);
  store->SetString("paper", "1234.5");
  // On POSIX systems removing the name leaves the open file usable, so the next write succeeds but
  // lands where no new connection can find it.
  fs::remove(DbFile());
  store->SetInt("after", 1);  // written on into the deleted file
  ASSERT_TRUE(store->RecreateIfGone());
  ASSERT_TRUE(fs::exists(DbFile()));
  store->SetInt("later", 2);
  EXPECT_EQ(store->GetInt("level"), 7);
  {
    // A second connection opened by path shows what is on disk there, including "after", which was
    // written while the file had no name.
    PlainStore reader(DbFile());
    EXPECT_EQ(reader.GetInt("level"), 7);
    EXPECT_EQ(reader.GetString("paper"), "1234.5");
    EXPECT_EQ(reader.GetInt("after"), 1);
    EXPECT_EQ(reader.GetInt("later"), 2);
  }
  EXPECT_FALSE(store->RecreateIfGone());

  // Here the path does exist but leads to a different file, so checking that something is there
  // would not be enough.
  fs::rename(DbFile(), folder.path() / "moved.sqlite");
  std::ofstream(DbFile()) << "someone else's file";
  ASSERT_TRUE(store->RecreateIfGone());
  EXPECT_EQ(PlainStore(DbFile()).GetInt("later"), 2);
  int found = 0;
  // Only the start of the kept file's name is fixed here. Exactly one match shows that the first
  // recreation, which found nothing at the path, set no file aside.
  for (const auto& entry : fs::directory_iterator(folder.path()))
    found += entry.path().filename().string().starts_with("prefs.sqlite.found-") ? 1 : 0;
  EXPECT_EQ(found, 1);
}

TEST_F(PlainStoreTest, DeleteKeyRemovesOneAndDeleteAllRemovesEvery) {
  auto store = Open();
  store->SetInt("a", 1);
  store->SetInt("b", 2);
  store->DeleteKey("a");
  // Deleting an absent key must pass quietly.
  store->DeleteKey("never there");
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_EQ(store->GetInt("b"), 2);
  store->DeleteAll();
  EXPECT_FALSE(store->HasKey("b"));
}

TEST_F(PlainStoreTest, OpeningWhatIsNotAStoreThrowsStoreError) {
  const fs::path notADatabase = folder.path() / "garbage.sqlite";
  std::ofstream(notADatabase) << std::string(4096, 'x');
  // Three ways to fail: a parent folder that does not exist, a file without an SQLite header, and
  // a path that is itself a folder.
  for (const fs::path& file : {folder.path() / "missing" / "prefs.sqlite", notADatabase, folder.path()}) {
    // The braces matter: PlainStore(file) as a statement would declare a new variable called file
    // instead of opening the path.
    EXPECT_THROW(PlainStore{file}, StoreError) << file;
  }
}

TEST_F(PlainStoreTest, BatchCommitsAllOrNothing) {
  auto store = Open();
  store->SetInt("a", 0);
  {
    // No Commit call is needed; the batch commits when it goes out of scope.
    PlainStore::Batch batch(*store);
    store->SetInt("a", 1);
    store->SetInt("b", 1);
  }
  EXPECT_EQ(store->GetInt("a"), 1);
  EXPECT_EQ(store->GetInt("b"), 1);

  // The exception undoes both the write and the delete, and still reaches the caller.
  EXPECT_THROW(store->Transaction([&] {
    store->SetInt("a", 2);
    store->DeleteKey("b");
    throw std::runtime_error("interrupted");
  }),
               std::runtime_error);
  EXPECT_EQ(store->GetInt("a"), 1);
  EXPECT_TRUE(store->HasKey("b"));

  {
    PlainStore::Batch batch(*store);
    store->SetInt("a", 3);
    // After an explicit rollback the destructor must not commit, so "a" stays 1.
    batch.Rollback();
  }
  EXPECT_EQ(store->GetInt("a"), 1);
}

TEST_F(PlainStoreTest, InnerBatchThatFailsUndoesOnlyItsOwnWrites) {
  auto store = Open();
  store->Transaction([&] {
    store->SetInt("outer", 1);
    try {
      // The inner exception is caught inside the outer body, so the outer transaction ends
      // normally and keeps the writes made before and after the inner one.
      store->Transaction([&] {
        store->SetInt("inner", 1);
        throw std::runtime_error("inner failed");
      });
    } catch (const std::runtime_error&) {
    }
    store->SetInt("after", 1);
  });
  EXPECT_EQ(store->GetInt("outer"), 1);
  EXPECT_FALSE(store->HasKey("inner"));
  EXPECT_EQ(store->GetInt("after"), 1);
}

// A second connection makes writes of the key "blocked" fail, as a full or broken disk would.
void BlockWritesOf(const fs::path& dbFile) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dbFile.c_str(), &db), SQLITE_OK);
  // The trigger is stored in the database file, so it also acts on connections that are already
  // open. It needs the prefs table, so a store must have been opened on the file first. ABORT
  // undoes the one failing statement and leaves a surrounding transaction open.
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TRIGGER block BEFORE INSERT ON prefs WHEN NEW.key = 'blocked'"
                         " BEGIN SELECT RAISE(ABORT, 'disk says no'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

TEST_F(PlainStoreTest, FailedWriteIsLoggedAndDoomsOnlyItsBatch) {
  auto store = Open();
  Log log;
  log.SetSilent(true);
  store->SetLog(&log);
  BlockWritesOf(DbFile());

  // Outside a batch a failed write is logged rather than thrown, and leaves no entry.
  EXPECT_NO_THROW(store->SetString("blocked", "x"));
  EXPECT_FALSE(store->HasKey("blocked"));
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries().back().level, LogLevel::Error);

  store->SetInt("a", 0);
  {
    PlainStore::Batch batch(*store);
    store->SetInt("a", 1);
    store->SetString("blocked", "x");
    // Written after the failure and not blocked itself, yet it must vanish with the rest of the
    // batch, just as "a" goes back from 1 to 0.
    store->SetInt("c", 1);
    EXPECT_FALSE(batch.Commit());
  }
  EXPECT_EQ(store->GetInt("a"), 0);
  EXPECT_FALSE(store->HasKey("c"));
  // One entry from the single write above and one from the batch make two.
  EXPECT_EQ(log.entries().size(), 2u) << "one line per failed batch";

  store->SetInt("a", 5);  // the store goes on working after the failed batch
  EXPECT_EQ(store->GetInt("a"), 5);
}

TEST_F(PlainStoreTest, CommittedWriteSurvivesTheProcessBeingKilled) {
  KillChildWhenReady([&](const std::function<void()>& ready) {
    // Opened inside the child because an SQLite connection must not be carried across a fork.
    PlainStore store(DbFile());
    store.SetInt("Item_0_Level", 7);
    store.SetString("TotalPaperCount", "123456789012345678901234567890");
    ready();
  });
  auto store = Open();
  EXPECT_EQ(store->GetInt("Item_0_Level"), 7);
  EXPECT_EQ(store->GetString("TotalPaperCount"), "123456789012345678901234567890");
}

TEST_F(PlainStoreTest, BatchKilledHalfwayLeavesEveryOldValue) {
  {
    // This scope closes the parent's connection before the fork below.
    auto store = Open();
    store->SetInt("a", 1);
    store->SetInt("b", 1);
  }
  KillChildWhenReady([&](const std::function<void()>& ready) {
    PlainStore store(DbFile());
    // The child is killed while this object is alive, so its destructor never runs and the
    // transaction is left unfinished in the file.
    PlainStore::Batch batch(store);
    store.SetInt("a", 2);
    store.SetInt("b", 2);
    store.SetInt("new", 2);
    ready();
  });
  // Opening the file again has to discard the unfinished writes: both old values return and "new"
  // does not exist.
  auto store = Open();
  EXPECT_EQ(store->GetInt("a"), 1);
  EXPECT_EQ(store->GetInt("b"), 1);
  EXPECT_FALSE(store->HasKey("new"));
}

TEST_F(PlainStoreTest, CompletedBatchThenKillKeepsEveryNewValue) {
  KillChildWhenReady([&](const std::function<void()>& ready) {
    PlainStore store(DbFile());
    // Transaction has returned before ready is called, so the kill comes after the commit and both
    // values must be there.
    store.Transaction([&] {
      store.SetInt("a", 2);
      store.SetInt("b", 2);
    });
    ready();
  });
  auto store = Open();
  EXPECT_EQ(store->GetInt("a"), 2);
  EXPECT_EQ(store->GetInt("b"), 2);
}

// ---------------------------------------------------------------------------------------------------------

class SecureStoreTest : public PlainStoreTest {
 protected:
  void SetUp() override {
    plain = Open();
    secure = std::make_unique<SecureStore>(*plain, "device-A");
    // Reads and writes before Init throw StoreError.
    secure->Init();
  }

  // Declared before secure so that it is destroyed after the layer that works on it.
  std::unique_ptr<PlainStore> plain;
  std::unique_ptr<SecureStore> secure;
};

TEST_F(SecureStoreTest, ValuesRoundTripAndAbsentKeysGiveTheDefault) {
  secure->SetInt("min", INT_MIN);
  secure->SetInt("flag", 1);
  secure->SetString("text", "1.5e300");
  secure->SetString("empty", "");
  secure->SetString("notANumber", "12abc");

  EXPECT_EQ(secure->GetInt("min"), INT_MIN);
  EXPECT_EQ(secure->GetInt("flag"), 1);
  EXPECT_EQ(secure->GetString("text"), "1.5e300");
  EXPECT_EQ(secure->GetString("empty", "def"), "");
  // The whole text has to be an integer: "12abc" does not read as 12, nor "1.5e300" below as 1.
  EXPECT_EQ(secure->GetInt("notANumber", -1), -1);
  EXPECT_EQ(secure->GetInt("text", -1), -1);
  EXPECT_EQ(secure->GetInt("absent", 60), 60);
  EXPECT_EQ(secure->GetString("absent"), "");
  EXPECT_EQ(secure->GetString("absent", "UNKNOWN"), "UNKNOWN");
  EXPECT_TRUE(secure->HasKey("flag"));
  EXPECT_FALSE(secure->HasKey("absent"));
}

TEST_F(SecureStoreTest, StoredTextHidesTheValueAndChangesWithEveryWrite) {
  secure->SetString("PlayerSecret", "paper-value-123");
  // Reading the key through the plain store gives the stored text without opening it.
  const std::string first = plain->GetString("PlayerSecret");
  // The same value is written again so that any difference in the stored text comes from the
  // sealing alone.
  secure->SetString("PlayerSecret", "paper-value-123");
  const std::string second = plain->GetString("PlayerSecret");

  EXPECT_EQ(first.find("paper-value-123"), std::string::npos);
  EXPECT_NE(first, second);
  EXPECT_EQ(secure->GetString("PlayerSecret"), "paper-value-123");
}

TEST_F(SecureStoreTest, AlteredOrMovedValuesReadAsTheDefault) {
  secure->SetInt("Item_3_Level", 12);
  const std::string sealed = plain->GetString("Item_3_Level");
  // The cases below cut the text to 32 characters, or by 4, so it must be long enough for both to
  // be real cuts. In base64, 32 characters stand for 24 bytes.
  ASSERT_GT(sealed.size(), 40u);

  struct Case {
    const char* name;
    std::function<void()> tamper;
  };
  const Case cases[] = {
      {"one character changed",
       [&] {
         std::string altered = sealed;
         char& c = altered[altered.size() / 2];
         // The replacement always differs from the old character and still belongs to the base64
         // alphabet, so the text decodes and has to be rejected for its content.
         c = c == 'A' ? 'B' : 'A';
         plain->SetString("Item_3_Level", altered);
       }},
      {"last four characters cut",
       [&] { plain->SetString("Item_3_Level", sealed.substr(0, sealed.size() - 4)); }},
      {"cut to a nonce's length", [&] { plain->SetString("Item_3_Level", sealed.substr(0, 32)); }},
      {"empty", [&] { plain->SetString("Item_3_Level", ""); }},
      {"not base64", [&] { plain->SetString("Item_3_Level", "!!" + sealed); }},
      {"plain text", [&] { plain->SetString("Item_3_Level", "12"); }},
      {"plain int", [&] { plain->SetInt("Item_3_Level", 12); }},
      {"copied from another key",
       [&] {
         // This text is intact and sealed by the same store, so only its tie to the key name can
         // make it fail: the read must give -1, not 99.
         secure->SetInt("Item_4_Level", 99);
         plain->SetString("Item_3_Level", plain->GetString("Item_4_Level"));
       }},
  };
  for (const Case& c : cases) {
    // Each case overwrites the entry completely, starting from the sealed text or a fixed value,
    // so no case builds on the one before.
    c.tamper();
    EXPECT_EQ(secure->GetInt("Item_3_Level", -1), -1) << c.name;
    EXPECT_EQ(secure->GetString("Item_3_Level", "def"), "def") << c.name;
  }
  // Putting the original back shows that the defaults came from the changes and that the failed
  // reads did no lasting harm.
  plain->SetString("Item_3_Level", sealed);
  EXPECT_EQ(secure->GetInt("Item_3_Level", -1), 12) << "the untouched text still opens";
}

TEST_F(SecureStoreTest, ReopeningKeepsTheSaltAndAnotherDeviceCannotOpen) {
  secure->SetString("UniquePlayerID", "guid");
  const std::string salt = plain->GetString(SecureStore::kInstallSaltKey);
  ASSERT_FALSE(salt.empty());
  // The sealing layer goes first because it works on the plain store.
  secure.reset();
  plain.reset();

  plain = Open();
  // Init must find the salt already in the file and use it again; a new one would make the older
  // values unreadable.
  SecureStore sameDevice(*plain, "device-A");
  sameDevice.Init();
  EXPECT_EQ(sameDevice.GetString("UniquePlayerID"), "guid");
  EXPECT_EQ(plain->GetString(SecureStore::kInstallSaltKey), salt);

  // The file is the same and only the device text differs, which is enough to make the value read
  // as the default.
  SecureStore otherDevice(*plain, "device-B");
  otherDevice.Init();
  EXPECT_EQ(otherDevice.GetString("UniquePlayerID", "def"), "def");
}

TEST_F(SecureStoreTest, NewInstallationGetsANewSalt) {
  secure->SetString("UniquePlayerID", "guid");
  TempFolder otherFolder;
  PlainStore otherPlain(otherFolder.path() / "prefs.sqlite");
  // The sealed text is copied unchanged under the same key, and the device text is the same too,
  // which leaves the salt as the only difference.
  otherPlain.SetString("UniquePlayerID", plain->GetString("UniquePlayerID"));
  SecureStore otherInstall(otherPlain, "device-A");
  otherInstall.Init();
  EXPECT_NE(otherPlain.GetString(SecureStore::kInstallSaltKey),
            plain->GetString(SecureStore::kInstallSaltKey));
  EXPECT_EQ(otherInstall.GetString("UniquePlayerID", "def"), "def");
}

TEST_F(SecureStoreTest, UseBeforeInitThrowsAndInitIsOneTime) {
  // The file already holds a salt from SetUp, yet this object still needs its own Init.
  SecureStore fresh(*plain, "device-A");
  EXPECT_FALSE(fresh.IsInitialized());
  EXPECT_THROW(fresh.GetInt("a"), StoreError);
  EXPECT_THROW(fresh.SetString("a", "x"), StoreError);

  secure->SetInt("a", 5);
  // A second Init must not change the key, or the 5 written just before would no longer open.
  secure->Init();
  EXPECT_TRUE(secure->IsInitialized());
  EXPECT_EQ(secure->GetInt("a"), 5);
}

TEST_F(SecureStoreTest, TransactionRollsBackSealedWrites) {
  secure->SetInt("Item_0_Level", 1);
  EXPECT_THROW(secure->Transaction([&] {
    secure->SetInt("Item_0_Level", 0);
    secure->SetString("TotalPaperCount", "0");
    throw std::runtime_error("interrupted");
  }),
               std::runtime_error);
  EXPECT_EQ(secure->GetInt("Item_0_Level"), 1);
  // The key did not exist before the transaction, so undoing it removes the key rather than
  // leaving an empty value.
  EXPECT_FALSE(secure->HasKey("TotalPaperCount"));
}

TEST_F(SecureStoreTest, PlayerNameReadsThroughBothStoresOfOneKey) {
  plain->SetString("PlayerName", "Player");
  EXPECT_EQ(secure->GetString("PlayerName"), "") << "a plain value does not open";

  secure->SetString("PlayerName", "Zoe");
  const std::string sealedName = plain->GetString("PlayerName", "Player");
  EXPECT_NE(sealedName, "Zoe");
  // The one-time move: read sealed, write plain under the same key.
  plain->SetString("PlayerName", secure->GetString("PlayerName"));
  // The argument is opened before SetString overwrites the entry, so the move needs no second key.
  EXPECT_EQ(plain->GetString("PlayerName"), "Zoe");
}

// ---------------------------------------------------------------------------------------------------------

TEST_F(PlainStoreTest, CopyToWritesAConsistentCopyAndNeverOverwritesAFile) {
  auto store = Open();
  store->SetInt("a", 1);
  store->SetString("b", "two");
  const fs::path copy = folder.path() / "copy.sqlite";
  ASSERT_TRUE(store->CopyTo(copy));
  // Changed after the copy was made, so the copy must still say 1; a 3 there would mean that it
  // follows the live store or was overwritten.
  store->SetInt("a", 3);
  EXPECT_FALSE(store->CopyTo(copy)) << "the first copy stays as it was";
  PlainStore copied(copy);
  EXPECT_EQ(copied.GetInt("a"), 1);
  EXPECT_EQ(copied.GetString("b"), "two");
}

TEST_F(SecureStoreTest, ASnapshotHoldsEveryKeyAndTravelsExactlyToAnotherDevice) {
  // The bytes 0xff and 0xfe never occur in UTF-8. The length is 7: those two and the five
  // characters of " name".
  const std::string notUtf8("\xff\xfe name", 7);
  secure->SetString("sealed", "1.5");
  secure->SetString("sealedBytes", notUtf8);
  plain->SetString("plain", "Zoë");
  plain->SetString("plainBytes", notUtf8);
  plain->SetString("", "empty key");
  plain->SetInt("int", INT_MIN);
  plain->SetFloat("float", 0.1f);
  // A second sealing layer on the same plain store adds an entry that the first one cannot open.
  SecureStore elsewhere(*plain, "device-B");
  elsewhere.Init();
  elsewhere.SetString("foreign", "sealed on device B");
  const StoreSnapshot snapshot = TakeSnapshot(*secure);
  EXPECT_EQ(snapshot.at("foreign"), PortableValue::String(plain->GetString("foreign")))
      << "a value this device cannot open is taken as it is stored";
  // The salt belongs to the installation and stays out, so restoring a snapshot cannot replace the
  // one on the receiving side.
  EXPECT_EQ(snapshot.count(SecureStore::kInstallSaltKey), 0u);
  // A sealed entry travels as its opened text plus a mark, because its stored form would not open
  // under another key.
  EXPECT_EQ(snapshot.at("sealed"), PortableValue::Sealed("1.5"));
  EXPECT_EQ(snapshot.at("sealedBytes"), PortableValue::Sealed(notUtf8));
  EXPECT_EQ(snapshot.at("plain"), PortableValue::String("Zoë"));
  EXPECT_EQ(snapshot.at("int"), PortableValue::Int(INT_MIN));
  // The float is widened exactly: 0.1f becomes about 0.100000001490116, not the double 0.1, and
  // narrowing it later gives the same float back.
  EXPECT_EQ(snapshot.at("float"), PortableValue::Float(static_cast<double>(0.1f)));
  // Going through real JSON text matters: dump throws on strings that are not UTF-8, so the
  // conversion has to encode such bytes in another form.
  const std::optional<StoreSnapshot> back =
      SnapshotFromJson(nlohmann::json::parse(SnapshotToJson(snapshot).dump()));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, snapshot);

  // Another device with keys of its own: afterwards it holds exactly the snapshot, sealed with its key.
  TempFolder otherFolder;
  PlainStore otherPlain(otherFolder.path() / "prefs.sqlite");
  SecureStore other(otherPlain, "device-B");
  other.Init();
  other.SetString("only here", "gone afterwards");
  const std::string salt = otherPlain.GetString(SecureStore::kInstallSaltKey);
  ASSERT_TRUE(ReplaceWithSnapshot(other, *back));
  // The entry "foreign" matches as well: this store has the same device text as its sealer but
  // another salt, so it cannot open it either and takes the stored text.
  EXPECT_EQ(TakeSnapshot(other), snapshot);
  EXPECT_FALSE(other.HasKey("only here"));
  // The replacement removes the store's other keys but must leave the salt that its sealing
  // depends on.
  EXPECT_EQ(otherPlain.GetString(SecureStore::kInstallSaltKey), salt);
  EXPECT_EQ(other.GetString("sealed"), "1.5");
  EXPECT_EQ(otherPlain.GetFloat("float"), 0.1f);
}

}  // namespace
}  // namespace quenvale
