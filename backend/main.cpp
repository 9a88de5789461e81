// quenvale-server: the game's server, and its operator's commands (`quenvale-server admin`).

#include <sys/resource.h>

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "backend/Admin.h"
#include "backend/GameServer.h"
#include "backend/HttpServer.h"
#include "backend/OpenStorage.h"
#include "backend/Options.h"
#include "backend/RedisRanks.h"
#include "wire/WordLists.h"

namespace {

using namespace quenvale;
using namespace quenvale::backend;

// The lists are looked for next to the program's own directory: a binary at /opt/game/bin/server
// gives /opt/game/share/quenvale/naughty-words. Where /proc/self/exe cannot be resolved, the
// directory part of argv[0] is used instead.
std::filesystem::path DefaultWordLists(const char* argv0) {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", error);
  const std::filesystem::path bin = error ? std::filesystem::path(argv0).parent_path() : exe.parent_path();
  return bin.parent_path() / "share" / "quenvale" / "naughty-words";
}

// Raises the soft descriptor limit to the hard one; gives the limit the process then has.
std::size_t RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
    return 1024;
  // An unlimited hard limit still stops at the kernel's own most per process, 2^20 by default.
  const rlim_t most = limit.rlim_max == RLIM_INFINITY ? rlim_t{1} << 20 : limit.rlim_max;
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur < most) {
    rlimit raised = limit;
    raised.rlim_cur = most;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
      limit = raised;
  }
  return limit.rlim_cur == RLIM_INFINITY ? static_cast<std::size_t>(most)
                                         : static_cast<std::size_t>(limit.rlim_cur);
}

// The connections served at once: what the operator asked for (0: as many as there is room for), below
// the descriptor limit by room for the database's files and lock, the log, the I/O context's own
// descriptors and connections being refused, so that the cap's 503 comes before the descriptors run out.
std::size_t ConnectionCap(std::size_t descriptors, std::size_t asked) {
  const std::size_t room = std::min<std::size_t>(256, descriptors / 4);
  const std::size_t most = descriptors - room;
  if (asked > most)
    std::fprintf(stderr, "at most %zu connections, not %zu: the descriptor limit is %zu\n", most, asked,
                 descriptors);
  return asked == 0 ? most : std::min(asked, most);
}

int Serve(const ServerOptions& options, const char* argv0) {
  const std::size_t descriptors = RaiseDescriptorLimit();
  auto lists = std::make_shared<WordLists>();
  const std::filesystem::path listDir =
      options.wordLists.empty() ? DefaultWordLists(argv0) : options.wordLists;
  if (lists->Load(listDir) == 0 || lists->PhraseCount() == 0) {
    if (!options.withoutWordLists) {
      std::fprintf(stderr,
                   "quenvale-server: no word lists in %s, so names could not be checked for bad words "
                   "(--word-lists DIR names the folder; --without-word-lists starts without them)\n",
                   listDir.c_str());
      return 1;
    }
    std::fprintf(stderr, "no word lists in %s: names are checked without them\n", listDir.c_str());
  }
  BadWordCheck check;
  if (lists->PhraseCount() > 0)
    check = [lists](std::string_view text) { return lists->ContainsBadWord(text); };

  // Built in the order they are needed, so each ends after everything that uses it: the TLS context
  // outlives the connections, which end with the I/O context, which outlives the game server's writer,
  // which answers through it.
  ServerClock clock;
  std::unique_ptr<boost::asio::ssl::context> tls;
  if (!options.tlsCert.empty()) {
    tls = std::make_unique<boost::asio::ssl::context>(boost::asio::ssl::context::tls_server);
    tls->set_options(boost::asio::ssl::context::no_tlsv1 | boost::asio::ssl::context::no_tlsv1_1);
    tls->use_certificate_chain_file(options.tlsCert.string());
    tls->use_private_key_file(options.tlsKey.string(), boost::asio::ssl::context::pem);
  }

  const unsigned threads = options.threads != 0
                               ? options.threads
                               : std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  boost::asio::io_context io(static_cast<int>(threads));
  std::unique_ptr<RedisRanks> shared;
  if (!options.ranks.empty())
    shared = std::make_unique<RedisRanks>(options.ranks);
  GameServer game(OpenStorage(options.db.string(), true), options.integrity, check, clock,
                  options.newIdentitiesPerHour, std::move(shared));
  const auto address =
      boost::asio::ip::make_address(options.host == "localhost" ? "127.0.0.1" : options.host);
  HttpLimits limits;
  limits.readTimeout = options.readTimeout;
  limits.idleTimeout = options.idleTimeout;
  limits.maxConnections = ConnectionCap(descriptors, options.maxConnections);
  limits.maxConnectionsPerAddress = options.maxConnectionsPerAddress;
  for (const std::string& proxy : options.trustedProxies)
    limits.trustedProxies.push_back(boost::asio::ip::make_address(proxy));
  HttpServer server(io, {address, options.port}, game, clock, limits, options.testClock, tls.get());
  server.Start();

  // The stop, on a strand of its own: SIGTERM or SIGINT ends with 0, a lost database with 1. The server
  // stops accepting, finishes what is under way for at most the stop timeout, and ends; a second signal
  // ends it at once.
  const auto control = boost::asio::make_strand(io);
  boost::asio::signal_set signals(control, SIGINT, SIGTERM);
  boost::asio::steady_timer deadline(control);
  int exitCode = 0;
  bool stopping = false;
  auto stop = [&](int code) {
    exitCode = std::max(exitCode, code);
    if (std::exchange(stopping, true))
      return;
    server.Drain([&io] { io.stop(); });
    deadline.expires_after(options.stopTimeout);
    deadline.async_wait([&](const boost::system::error_code& error) {
      if (error)
        return;
      std::fprintf(stderr, "stopping with requests unfinished after %lld ms\n",
                   static_cast<long long>(options.stopTimeout.count()));
      io.stop();
    });
  };
  signals.async_wait([&](const boost::system::error_code& error, int) {
    if (error)
      return;
    stop(0);
    signals.async_wait([&io](const boost::system::error_code& again, int) {
      if (!again)
        io.stop();
    });
  });
  game.OnStoreLost([&, control](const std::string&) { boost::asio::post(control, [&] { stop(1); }); });

  // The log's line first: whoever waits for the line on standard output finds the log written.
  std::fprintf(stderr,
               "serving %zu players from %s over %s with %u threads; at most %zu connections, %zu from one "
               "address (descriptor limit %zu)\n",
               game.PlayerCount(), StorageForLog(options.db.string()).c_str(), tls ? "HTTPS" : "HTTP",
               threads, limits.maxConnections, limits.maxConnectionsPerAddress, descriptors);
  std::printf("listening %s:%u\n", options.host.c_str(), server.Port());
  std::fflush(stdout);

  std::vector<std::jthread> pool;
  for (unsigned i = 1; i < threads; ++i)
    pool.emplace_back([&io] { io.run(); });
  io.run();
  pool.clear();
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "admin")
    return RunAdmin({args.begin() + 1, args.end()}, std::cout, std::cerr);
  for (const std::string& arg : args) {
    // Searched for before parsing, so help is printed even among arguments the parser would
    // reject.
    if (arg == "--help" || arg == "-h") {
      std::cout << Usage();
      return 0;
    }
  }
  std::string error;
  const std::optional<ServerOptions> options = ParseServerOptions(args, error);
  if (!options) {
    std::cerr << "quenvale-server: " << error << "\n" << Usage();
    return 2;
  }
  try {
    // A failure while starting, such as a database that cannot be opened, is thrown out of here
    // and ends in status 1, apart from the 2 for bad options.
    return Serve(*options, argv[0]);
  } catch (const std::exception& failure) {
    std::cerr << "quenvale-server: " << failure.what() << "\n";
    return 1;
  }
}
