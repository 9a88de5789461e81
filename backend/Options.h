#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "wire/Integrity.h"

namespace quenvale::backend {

struct ServerOptions {
  std::string host = "127.0.0.1";
  unsigned short port = 8443;
  std::filesystem::path db;
  std::string ranks;  // redis://HOST:PORT[/DB] for ranks shared by several servers; "" for in memory
  std::filesystem::path tlsCert;
  std::filesystem::path tlsKey;
  std::filesystem::path wordLists;  // "" for the data folder beside the program
  bool withoutWordLists = false;    // serve even when no word list can be read
  unsigned threads = 0;             // 0: one per core, at most 8
  IntegrityConstants integrity{};
  bool testClock = false;
  std::chrono::milliseconds readTimeout{10'000};
  std::chrono::milliseconds idleTimeout{30'000};
  std::size_t maxConnections = 0;                // 0: as many as the descriptor limit leaves room for
  std::size_t maxConnectionsPerAddress = 1'000;  // 0: no bound
  std::chrono::milliseconds stopTimeout{5'000};  // most time a stop waits for requests under way
  std::size_t newIdentitiesPerHour = 100;        // per client address; 0 for no bound
  std::vector<std::string> trustedProxies;       // addresses, each checked to be one
};

// The options text --help prints.
std::string Usage();

// Reads the server's arguments (without the program name). On a mistake gives nothing and sets error.
std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string& error);

// Whether host names the loopback interface (127.0.0.0/8, ::1, localhost).
bool IsLoopback(const std::string& host);

}  // namespace quenvale::backend
