#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sim/Progression.h"
#include "wire/BalanceResponse.h"

namespace quenvale::sim {

// What the command line asked for.
struct SimCommand {
  PlayOptions play;
  // The balance file; empty: the built-in balance.
  std::filesystem::path balanceFile;
  std::filesystem::path out = ".";
  bool help = false;
};

// The command line read and checked, or why not.
struct ParsedCommand {
  std::optional<SimCommand> command;
  std::string error;
};
ParsedCommand ParseSimCommand(const std::vector<std::string>& args);

std::string SimUsage();

// A balance from a file (or the built-in one when file is empty), checked as the game checks it, or why
// not.
struct LoadedBalance {
  std::optional<BalanceResponse> balance;
  std::string error;
};
LoadedBalance LoadBalance(const std::filesystem::path& file);

}  // namespace quenvale::sim
