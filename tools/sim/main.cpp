// quenvale-sim: a balance played forward before the players play it.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "sim/Report.h"
#include "sim/SimOptions.h"

// Options, balance and output folder are all checked before the simulation starts, so a long run
// is not spent on input that would be refused. Exit code 2 means such a refusal, 1 that the
// results could not be written, and 0 success or help.
int main(int argc, char** argv) {
  using namespace quenvale::sim;
  const ParsedCommand parsed = ParseSimCommand(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.command) {
    std::cerr << "quenvale-sim: " << parsed.error << "\n" << SimUsage();
    return 2;
  }
  const SimCommand& command = *parsed.command;
  if (command.help) {
    std::cout << SimUsage();
    return 0;
  }
  const LoadedBalance loaded = LoadBalance(command.balanceFile);
  if (!loaded.balance) {
    std::cerr << "quenvale-sim: " << loaded.error << "\n";
    return 2;
  }
  std::error_code error;
  // The returned bool is ignored because it is also false when the folder already exists; the
  // error code and is_directory decide instead.
  std::filesystem::create_directories(command.out, error);
  if (error || !std::filesystem::is_directory(command.out)) {
    std::cerr << "quenvale-sim: --out " << command.out.string() << ": not a folder that can be made\n";
    return 2;
  }

  // A progress line on stderr, rewritten at most twice a second, once a run has taken a second.
  using Clock = std::chrono::steady_clock;
  const auto started = Clock::now();
  auto lastLine = started;
  bool shown = false;
  // Simulate calls this with times in seconds, hence the division by 3600 for hours.
  const ProgressReport progress = [&](double done, double total, std::size_t purchases) {
    const auto now = Clock::now();
    if (now - started < std::chrono::seconds(1) || now - lastLine < std::chrono::milliseconds(500))
      return;
    lastLine = now;
    shown = true;
    // The carriage return rewrites the same line, and the trailing blanks cover the end of a
    // longer earlier one. Using stderr keeps stdout for the summary.
    std::fprintf(stderr, "\rsimulated %.1f of %.1f h, %zu purchases   ", done / 3600.0, total / 3600.0,
                 purchases);
  };
  const Progression run = Simulate(*loaded.balance, command.play, progress);
  // Ends the rewritten line so later output starts on a fresh one.
  if (shown)
    std::fputc('\n', stderr);

  const std::string title = command.balanceFile.empty() ? "built-in" : command.balanceFile.string();
  const std::string summary = SummaryText(run, title);
  const auto csv = command.out / "progression.csv";
  const auto summaryFile = command.out / "summary.txt";
  // The temporary stream is flushed and closed at the end of this statement, before the existence
  // check below.
  std::ofstream(summaryFile) << summary;
  if (!WriteProgressionCsv(run, csv) || !std::filesystem::exists(summaryFile)) {
    std::cerr << "quenvale-sim: cannot write into " << command.out.string() << "\n";
    return 1;
  }
  std::cout << summary << "files: " << csv.string() << ", " << summaryFile.string() << "\n";
  return 0;
}
