// The real server when its database is in trouble: deleted or replaced while serving, claimed by a second
// server, or on a disk that fills up.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>

#include "ServerProcess.h"
#include "UploadLoad.h"

namespace quenvale::testing_backend {
namespace {

namespace fs = std::filesystem;

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

// Retries an upload until it is answered 200 or the time is up; gives the last status (0: no answer).
int UploadUntilAnswered(const ServerProcess& server, const GameState& state, std::chrono::seconds most) {
  const auto until = std::chrono::steady_clock::now() + most;
  int status = 0;
  while (status != 200 && std::chrono::steady_clock::now() < until) {
    status = server.Post("uploadsave", ServerProcess::Packet(state)).status;
    if (status != 200)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return status;
}

// The database's file deleted, or replaced by another, under load or while no upload comes: the server
// notices, says why, answers no upload sent after it 200 and ends with a non-zero status.
TEST(StoreTrouble, ADatabaseDeletedOrReplacedWhileServingAnswersNothingAfterAndEndsTheServer) {
  struct Case {
    const char* what;
    bool underLoad;
    std::function<void(const fs::path& db)> act;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"deleted under load", true, [](const fs::path& db) { fs::remove(db); }, "server.db was deleted"},
      {"replaced while quiet", false,
       [](const fs::path& db) {
         fs::copy_file(db, db.string() + ".copy");
         fs::rename(db.string() + ".copy", db);
       },
       "server.db was replaced by another file"},
      {"its write-ahead log deleted under load", true,
       [](const fs::path& db) { fs::remove(db.string() + "-wal"); },
       "server.db-wal (its write-ahead log) was deleted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = TestFolder() / std::to_string(&c - cases.data());
    fs::create_directories(dir);
    const fs::path db = dir / "server.db";
    ServerProcess server(db, {}, {{}, dir / "server.log"});
    server.Upload(Player(1, "100"));
    std::optional<UploadLoad> load;
    if (c.underLoad) {
      load.emplace(server, 10, 8);
      ASSERT_TRUE(Eventually([&] { return load->Answered() > 0; }));
    }

    c.act(db);
    for (unsigned n = 100; n < 120; ++n) {
      HttpReply reply;
      try {
        reply = server.Post("uploadsave", ServerProcess::Packet(Player(n, "100")));
      } catch (const std::exception&) {
        break;  // the server has gone
      }
      EXPECT_NE(reply.status, 200) << "upload " << n << " answered after the database went";
    }
    const std::optional<int> status = server.WaitForExit(std::chrono::seconds(10));
    ASSERT_TRUE(status) << "still serving";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0) << *status;
    load.reset();
    EXPECT_NE(ReadText(dir / "server.log").find(c.logged), std::string::npos) << ReadText(dir / "server.log");
  }
}

// One server per database: a second is refused with a message saying so, while the operator's commands
// go on working beside the first; once the first has stopped, another starts.
TEST(StoreTrouble, ASecondServerOnTheSameDatabaseIsRefusedWhileTheOperatorsCommandsWork) {
  const fs::path dir = TestFolder();
  const fs::path db = dir / "server.db";
  ServerProcess first(db);
  first.Upload(Player(1, "100"));
  EXPECT_THROW(ServerProcess(db, {}, {{}, dir / "second.log"}), std::runtime_error);
  EXPECT_NE(ReadText(dir / "second.log").find("another quenvale-server is serving " + db.string()),
            std::string::npos)
      << ReadText(dir / "second.log");

  ASSERT_EQ(first.Admin({"set-min-version", "1.2"}).first, 0);
  ASSERT_TRUE(Eventually([&] { return first.Upload(Player(1, "200")).RequiredUpdate; }));
  ASSERT_EQ(first.Admin({"flag", PlayerId(1)}).first, 0);
  EXPECT_TRUE(Eventually([&] { return first.List(kPlayersList, PlayerId(1)).PlayerRank == -1; }));
  EXPECT_TRUE(first.Running());
  EXPECT_EQ(first.Stop(SIGTERM), 0);

  ServerProcess again(db);
  EXPECT_NE(again.Admin({"show", PlayerId(1)}).second.find("total: 200"), std::string::npos);
}

// A disk of the server's own (a small tmpfs in a private mount namespace), filled up while it serves:
// uploads are answered 503 and the trouble is told once, commits are retried with a back-off and work
// again once the disk is freed, and a stop while the disk is full is not kept waiting.
TEST(StoreTrouble, AFullDiskIsAnswered503ToldOnceAndLeftBehindOnceFreed) {
  if (geteuid() != 0)
    GTEST_SKIP() << "a disk of its own needs root for a private mount namespace";
  const fs::path dir = TestFolder();
  const fs::path disk = dir / "disk";
  fs::create_directories(disk);
  const fs::path log = dir / "server.log";
  ServerProcess server(disk / "server.db", {},
                       {{"unshare", "-m", "--propagation", "private", "sh", "-c",
                         "mount -t tmpfs -o size=8m tmpfs \"$0\" && exec \"$@\"", disk.string()},
                        log});
  // The server's disk as this process reaches it.
  const fs::path seen = "/proc/" + std::to_string(server.Pid()) + "/root" + disk.string();
  auto fill = [&] {
    std::ofstream out(seen / "fill", std::ios::binary);
    const std::string chunk(64 * 1024, 'x');
    while (out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()))) {
    }
  };
  std::map<std::string, std::string> answered;
  auto upload = [&](unsigned n) {
    const HttpReply reply = server.Post("uploadsave", ServerProcess::Packet(Player(n, "100")));
    if (reply.status == 200)
      answered[PlayerId(n)] = "100";
    return reply.status;
  };
  ASSERT_EQ(upload(1), 200);

  fill();
  std::map<int, int> statuses;
  for (unsigned n = 2; n < 300; ++n)
    ++statuses[upload(n)];
  EXPECT_GT(statuses[503], 250) << "answered 200: " << statuses[200];
  EXPECT_EQ(statuses[503] + statuses[200], 298);
  EXPECT_EQ(CountOf(ReadText(log), "failed"), 1u) << ReadText(log);

  fs::remove(seen / "fill");
  EXPECT_EQ(UploadUntilAnswered(server, Player(1000, "100"), std::chrono::seconds(15)), 200);
  answered[PlayerId(1000)] = "100";
  EXPECT_EQ(CountOf(ReadText(log), "works again"), 1u) << ReadText(log);
  // Read where the server has it, in its own mount namespace.
  const std::string inItsNamespace = "nsenter -t " + std::to_string(server.Pid()) + " -m ";
  for (const auto& [id, total] : answered) {
    const auto [status, shown] = server.Admin({"show", id}, inItsNamespace);
    EXPECT_EQ(status, 0) << shown;
    EXPECT_NE(shown.find("total: " + total), std::string::npos) << id << ": " << shown;
  }

  fill();
  for (unsigned n = 2000; n < 2010; ++n)
    EXPECT_EQ(upload(n), 503);
  kill(server.Pid(), SIGTERM);
  const std::optional<int> status = server.WaitForExit(std::chrono::seconds(10));
  ASSERT_TRUE(status) << "a stop kept waiting";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

}  // namespace
}  // namespace quenvale::testing_backend
