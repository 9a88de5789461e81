// quenvale-server: the game's server, and its operator's commands (`quenvale-server admin`).

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl/context.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "backend/Admin.h"
#include "backend/GameServer.h"
#include "backend/HttpServer.h"
#include "backend/Options.h"
#include "backend/SqliteStorage.h"
#include "wire/WordLists.h"

namespace {

using namespace quenvale;
using namespace quenvale::backend;

std::filesystem::path DefaultWordLists(const char* argv0) {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", error);
  const std::filesystem::path bin = error ? std::filesystem::path(argv0).parent_path() : exe.parent_path();
  return bin.parent_path() / "share" / "quenvale" / "naughty-words";
}

int Serve(const ServerOptions& options, const char* argv0) {
  auto lists = std::make_shared<WordLists>();
  const std::filesystem::path listDir =
      options.wordLists.empty() ? DefaultWordLists(argv0) : options.wordLists;
  if (lists->Load(listDir) == 0)
    std::fprintf(stderr, "no word lists in %s: names are checked without them\n", listDir.c_str());
  BadWordCheck check;
  if (lists->PhraseCount() > 0)
    check = [lists](std::string_view text) { return lists->ContainsBadWord(text); };

  ServerClock clock;
  GameServer game(std::make_unique<SqliteStorage>(options.db), options.integrity, check, clock,
                  options.newIdentitiesPerHour);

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
  const auto address =
      boost::asio::ip::make_address(options.host == "localhost" ? "127.0.0.1" : options.host);
  HttpLimits limits;
  limits.readTimeout = options.readTimeout;
  limits.idleTimeout = options.idleTimeout;
  limits.maxConnections = options.maxConnections;
  for (const std::string& proxy : options.trustedProxies)
    limits.trustedProxies.push_back(boost::asio::ip::make_address(proxy));
  HttpServer server(io, {address, options.port}, game, clock, limits, options.testClock, tls.get());
  server.Start();

  boost::asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](const boost::system::error_code&, int) { io.stop(); });

  std::printf("listening %s:%u\n", options.host.c_str(), server.Port());
  std::fflush(stdout);
  std::fprintf(stderr, "serving %zu players from %s over %s with %u threads\n", game.PlayerCount(),
               options.db.c_str(), tls ? "HTTPS" : "HTTP", threads);

  std::vector<std::jthread> pool;
  for (unsigned i = 1; i < threads; ++i)
    pool.emplace_back([&io] { io.run(); });
  io.run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "admin")
    return RunAdmin({args.begin() + 1, args.end()}, std::cout, std::cerr);
  for (const std::string& arg : args) {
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
    return Serve(*options, argv[0]);
  } catch (const std::exception& failure) {
    std::cerr << "quenvale-server: " << failure.what() << "\n";
    return 1;
  }
}
