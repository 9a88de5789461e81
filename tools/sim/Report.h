#pragma once

#include <filesystem>
#include <string>

#include "sim/Progression.h"

namespace quenvale::sim {

// What a run's summary tells, worked out from its purchases.
struct SummaryFigures {
  std::size_t purchasesFirstFiveMinutes = 0;
  std::size_t purchasesFirstHour = 0;
  double purchasesPerHour = 0.0;
  // The longest stretch without a purchase (from the start or the previous one), and the purchase that
  // ended it (-1: the run ended first); the same within the first four hours.
  double longestWait = 0.0;
  int longestWaitItem = -1;
  double longestWaitEnd = 0.0;
  double longestWaitFirstFourHours = 0.0;
};
SummaryFigures Figures(const Progression& run);

// A duration as a reader takes it in: "42.0 s", "3 min 07 s", "5 h 02 min", "2 d 03 h".
std::string Duration(double seconds);

// The summary, one fact a line; title names the balance.
std::string SummaryText(const Progression& run, const std::string& title);

// time_s,paper,lifetime,rate,item,level: every sample and every purchase (item and level empty for a
// sample). False when the file cannot be written.
bool WriteProgressionCsv(const Progression& run, const std::filesystem::path& file);

}  // namespace quenvale::sim
