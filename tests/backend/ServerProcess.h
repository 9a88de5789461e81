#pragma once

// The real quenvale-server on an ephemeral loopback port, and a small HTTP client for it.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>
#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Config.h"
#include "wire/Integrity.h"
#include "wire/Records.h"

// POSIX leaves this declaration to the program; it is passed to posix_spawn so that the child
// inherits the test's environment.
extern char** environ;

namespace quenvale::testing_backend {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

inline IntegrityConstants BuildIntegrity() {
  IntegrityConstants c{};
  for (std::size_t i = 0; i < c.size(); ++i)
    c[i] = config::kIntegrityConstants[i];
  return c;
}

// The shared store's folder when CTest runs these tests a second time on PostgreSQL and Redis (set in
// QUENVALE_TEST_SHARED by the run's fixture, which writes "PGPORT REDISPORT" to its ports file); else "".
inline std::string SharedStoreFolder() {
  const char* dir = std::getenv("QUENVALE_TEST_SHARED");
  return dir == nullptr ? std::string() : std::string(dir);
}

inline bool OnSharedStore() {
  return !SharedStoreFolder().empty();
}

inline std::pair<unsigned, unsigned> SharedStorePorts() {
  std::ifstream in(SharedStoreFolder() + "/ports");
  unsigned pg = 0, redis = 0;
  if (!(in >> pg >> redis))
    throw std::runtime_error("the shared store is not running: no ports in " + SharedStoreFolder());
  return {pg, redis};
}

// What a test's database path stands for: the path itself, or on the shared store a PostgreSQL database
// of its own named after the path (created at its first use).
inline std::string StoreFor(const std::filesystem::path& db) {
  if (!OnSharedStore())
    return db.string();
  char name[32];
  std::snprintf(name, sizeof name, "t%016zx", std::hash<std::string>{}(db.string()));
  const unsigned port = SharedStorePorts().first;
  static std::mutex mutex;
  static std::set<std::string> made;
  std::lock_guard lock(mutex);
  if (made.insert(name).second) {
    const std::string command = "createdb -h 127.0.0.1 -p " + std::to_string(port) + " -U postgres " + name;
    if (std::system(command.c_str()) != 0)
      throw std::runtime_error("cannot create the database " + std::string(name));
  }
  return "postgresql://postgres@127.0.0.1:" + std::to_string(port) + "/" + name;
}

// The Redis database of a test's database path on the shared store: one of its own, handed out in turn
// across the run's test processes (the counter file is locked while it is moved on).
inline std::string RanksFor(const std::filesystem::path& db) {
  static std::mutex mutex;
  static std::map<std::string, int> given;
  std::lock_guard lock(mutex);
  auto [it, fresh] = given.try_emplace(db.string(), 0);
  if (fresh) {
    const std::string counter = SharedStoreFolder() + "/redis-databases";
    const int fd = open(counter.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || flock(fd, LOCK_EX) != 0)
      throw std::runtime_error("cannot lock " + counter);
    char text[16] = {};
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    const int next = (n > 0 ? std::atoi(text) : 0) + 1;
    const std::string written = std::to_string(next);
    if (pwrite(fd, written.data(), written.size(), 0) != static_cast<ssize_t>(written.size()))
      throw std::runtime_error("cannot write " + counter);
    close(fd);  // drops the lock
    it->second = next;
  }
  return "redis://127.0.0.1:" + std::to_string(SharedStorePorts().second) + "/" + std::to_string(it->second);
}

// A status of 0 means that no complete reply was read; body then holds the error message.
struct HttpReply {
  int status = 0;
  std::string body;
};

// How the server process is started beyond its options: a command it runs under (which ends by running
// the server's own command line, given as its last arguments) and a file for its log (standard error).
struct ServerLaunch {
  std::vector<std::string> wrapper;
  std::filesystem::path log;
};

class ServerProcess {
 public:
  // Starts the server on a database in dir; extra options are added to the command line.
  ServerProcess(const std::filesystem::path& db, std::vector<std::string> extra = {},
                ServerLaunch launch = {})
      : db_(db), extra_(std::move(extra)), launch_(std::move(launch)) {
    Start();
  }
  ~ServerProcess() { Stop(SIGTERM); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  void Start() {
    int out[2];
    if (pipe(out) != 0)
      throw std::runtime_error("pipe");
    std::vector<std::string> args = launch_.wrapper;
    const std::vector<std::string> own = {QUENVALE_SERVER_EXECUTABLE, "--listen", "127.0.0.1:0", "--db",
                                          StoreFor(db_), "--threads", "4", "--word-lists",
                                          QUENVALE_TEST_DATA_DIR "/word-lists",
                                          // Every test's players come from this one address; the tests
                                          // of the bound on new identities set one of their own after this.
                                          "--new-identities-per-hour", "0"};
    args.insert(args.end(), own.begin(), own.end());
    if (OnSharedStore()) {
      args.push_back("--ranks");
      args.push_back(RanksFor(db_));
    }
    args.insert(args.end(), extra_.begin(), extra_.end());
    std::vector<char*> argv;
    for (std::string& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (!launch_.log.empty())
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, launch_.log.c_str(),
                                       O_WRONLY | O_CREAT | O_APPEND, 0644);
    exited_.reset();
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
      throw std::runtime_error("cannot start the server");
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n')
      line.push_back(c);
    close(out[0]);
    const std::size_t colon = line.rfind(':');
    if (line.rfind("listening ", 0) != 0 || colon == std::string::npos) {
      Stop(SIGKILL);
      throw std::runtime_error("server did not start: " + line);
    }
    port_ = static_cast<unsigned short>(std::stoi(line.substr(colon + 1)));
  }

  // Ends the process with signal and waits for it; gives its exit status (as waitpid gives it).
  int Stop(int signal) {
    if (pid_ <= 0)
      return exited_.value_or(0);
    if (!Exited())
      kill(pid_, signal);
    if (!exited_) {
      int status = 0;
      waitpid(pid_, &status, 0);
      exited_ = status;
    }
    pid_ = -1;
    return *exited_;
  }

  // The exit status once the process has ended by itself within timeout, else nothing.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!Exited() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return exited_;
  }

  unsigned short Port() const { return port_; }
  pid_t Pid() const { return pid_; }
  bool Running() { return pid_ > 0 && !Exited(); }

  // Blocks until the reply is read. A refused connection throws, while a failed read comes back as
  // status 0.
  HttpReply Send(http::verb method, const std::string& target, const std::string& body,
                 const std::vector<std::pair<std::string, std::string>>& headers = {}) const {
    net::io_context io;
    tcp::socket socket(io);
    socket.connect({net::ip::make_address("127.0.0.1"), port_});
    http::request<http::string_body> request{method, target, 11};
    request.set(http::field::host, "127.0.0.1");
    for (const auto& [name, value] : headers)
      request.set(name, value);
    request.body() = body;
    // Sets Content-Length from the body, so it must follow the assignment of the body.
    request.prepare_payload();
    // A refusal may come, and the server close, before the request is all written: its answer is read
    // all the same.
    beast::error_code error;
    http::write(socket, request, error);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(16 * 1024 * 1024);
    http::read(socket, buffer, parser, error);
    if (error)
      return {0, error.message()};
    return {static_cast<int>(parser.get().result_int()), parser.get().body()};
  }

  // The type is joined on without a slash: "uploadsave" goes to /backend/quenvaleuploadsave. The
  // body is sent as given; the gzip header does not cause any compression here.
  HttpReply Post(const std::string& type, const std::string& body) const {
    return Send(http::verb::post, "/backend/quenvale" + type, body,
                {{"Content-Type", "application/json"}, {"content-encoding", "gzip"}});
  }

  // An upload as the game posts it, presenting the key the server issued to the identity (the answer that
  // issues one is remembered); safe from several threads.
  HttpReply PostUpload(const GameState& state) const {
    std::string id = state.UniquePlayerID;
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string key;
    {
      std::lock_guard lock(keysMutex_);
      key = keys_[id];
    }
    std::vector<std::pair<std::string, std::string>> headers = {{"Content-Type", "application/json"},
                                                                {"content-encoding", "gzip"}};
    if (!key.empty())
      headers.emplace_back("Authorization", "Bearer " + key);
    const HttpReply reply = Send(http::verb::post, "/backend/quenvaleuploadsave", Packet(state), headers);
    if (reply.status == 200) {
      if (const auto answer = ReadGameStateResponse(reply.body); answer && answer->PlayerKey) {
        std::lock_guard lock(keysMutex_);
        keys_[id] = *answer->PlayerKey;
      }
    }
    return reply;
  }

  GameStateResponse Upload(const GameState& state) const {
    const HttpReply reply = PostUpload(state);
    EXPECT_EQ(reply.status, 200) << reply.body;
    return ReadGameStateResponse(reply.body).value_or(GameStateResponse{});
  }

  LeaderboardResponse List(std::int32_t type, const std::string& id) const {
    const HttpReply reply = Post("getleaderboard", WriteLeaderboardRequest({id, type, ""}));
    EXPECT_EQ(reply.status, 200) << reply.body;
    return ReadLeaderboardResponse(reply.body).value_or(LeaderboardResponse{});
  }

  void AdvanceClock(std::int64_t millis) const {
    EXPECT_EQ(Send(http::verb::post, "/admin/clock/advance", std::to_string(millis)).status, 200);
  }

  static std::string Packet(const GameState& state) {
    // The code is computed from the state as it is now, so a test sets its fields before calling
    // this.
    return WriteGameStatePacket({state, AuthorizationCodeOf(state, BuildIntegrity())});
  }

  // Runs `quenvale-server admin --db DB args...`, under the command prefix when given; gives its exit
  // status and standard output.
  std::pair<int, std::string> Admin(std::vector<std::string> args, const std::string& prefix = "") const {
    std::string command = prefix + QUENVALE_SERVER_EXECUTABLE + " admin --db '" + StoreFor(db_) + "'";
    for (const std::string& a : args)
      command += " '" + a + "'";
    command += " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char chunk[4096];
    while (const std::size_t n = fread(chunk, 1, sizeof chunk, pipe))
      out.append(chunk, n);
    const int status = pclose(pipe);
    return {WEXITSTATUS(status), out};
  }

 private:
  std::filesystem::path db_;
  // Reaps the process when it has ended, keeping its status.
  bool Exited() {
    int status = 0;
    if (!exited_ && pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_)
      exited_ = status;
    return exited_.has_value();
  }

  std::vector<std::string> extra_;
  ServerLaunch launch_;
  pid_t pid_ = -1;
  std::optional<int> exited_;
  unsigned short port_ = 0;
  mutable std::mutex keysMutex_;
  mutable std::map<std::string, std::string> keys_;  // identifier -> the key its uploads present
};

// A player identifier of the client's form; n makes it distinct.
inline std::string PlayerId(unsigned n) {
  // For n = 1 this gives 00000001-0000-4000-8000-000000001eef, 36 characters. The zero padding
  // makes identifiers sort in the order of n, which settles equal totals.
  char text[40];
  std::snprintf(text, sizeof text, "%08x-0000-4000-8000-%012x", n, n * 7919u);
  return text;
}

// A fresh player's state as the client sends it.
inline GameState Player(unsigned n, std::string total, std::string country = "DE") {
  GameState s;
  s.UniquePlayerID = PlayerId(n);
  s.PlayerName = "Player " + std::to_string(1000 + n);
  s.CountryCode = std::move(country);
  s.TotalToiletPaperCount = std::move(total);
  s.LeaderboardToiletPaperCount = 1 + n % 1000;
  s.VersionCode = "1.0.0";
  s.PlatformName = "LINUX";
  s.TotalPlayTime = 600.0;
  s.TotalPlayTime2 = 600'000;
  s.CurrentToiletPaperPerSecond = std::vector<std::int32_t>(41, 0);
  s.CurrentToiletPaperPerSecond2 = "0";
  s.SessionPackageID = 1;
  // No round joined; a test that joins one puts the round's number here before the upload.
  s.StellixEventCounter = -1;
  return s;
}

inline std::string Gzip(const std::string& text) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the largest possible size, so a single deflate call with Z_FINISH is
  // enough; the resize below cuts the rest off.
  std::string out(deflateBound(&z, text.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Retries check until it holds or 5 s have passed: the server reads the operator's changes within a moment.
inline bool Eventually(const std::function<bool()>& check) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!check()) {
    if (std::chrono::steady_clock::now() > until)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The whole of a text file, such as a server's log; "" when there is none.
inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh folder for one test's database.
inline std::filesystem::path TestFolder() {
  // There is a current test only while one runs, fixture construction included, so this cannot be
  // called from a global.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // Parameterised tests have slashes in their names, which would otherwise create nested folders.
  for (char& c : name)
    if (c == '/')
      c = '_';
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quenvale-backend-" + std::to_string(getpid())) / name;
  // A second call in the same test empties the folder again, so nothing may still be using a
  // database in it.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace quenvale::testing_backend
