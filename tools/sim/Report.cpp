// The summary and the table a simulated run leaves behind.

#include "sim/Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <vector>

#include "economy/ShopDatas.h"

namespace quenvale::sim {

namespace {

// The format must take exactly one double. snprintf cuts the text to 63 characters plus the
// terminator rather than overrunning the buffer.
std::string Printf(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Amount(double value) {
  return Printf("%.4g", value);
}

std::string ItemName(int item) {
  return std::string(ShopDatas::ITEM_NAMES[static_cast<std::size_t>(item)]);
}

}  // namespace

// Shows the two largest units and drops the rest without rounding up: 3725 s gives "1 h 02 min". A
// negative time reads "never", which fits the -1 that marks a milestone not reached.
std::string Duration(double seconds) {
  if (seconds < 0.0)
    return "never";
  char text[64];
  // floor does the cutting and llround only converts, so 119.9 s becomes 119 and prints "1 min 59
  // s".
  const long long whole = std::llround(std::floor(seconds));
  if (seconds < 60.0)
    std::snprintf(text, sizeof text, "%.1f s", seconds);
  else if (seconds < 3600.0)
    std::snprintf(text, sizeof text, "%lld min %02lld s", whole / 60, whole % 60);
  else if (seconds < 86400.0)
    std::snprintf(text, sizeof text, "%lld h %02lld min", whole / 3600, whole % 3600 / 60);
  else
    std::snprintf(text, sizeof text, "%lld d %02lld h", whole / 86400, whole % 86400 / 3600);
  return text;
}

// Walks the purchases once, measuring each wait from the purchase before it, and the first from
// time 0. This relies on the list being in time order, as Simulate appends it.
SummaryFigures Figures(const Progression& run) {
  SummaryFigures figures;
  double previous = 0.0;
  for (const Purchase& purchase : run.purchases) {
    if (purchase.time < 300.0)
      ++figures.purchasesFirstFiveMinutes;
    if (purchase.time < 3600.0)
      ++figures.purchasesFirstHour;
    const double wait = purchase.time - previous;
    // The strict comparison keeps the earliest of several equal waits.
    if (wait > figures.longestWait) {
      figures.longestWait = wait;
      figures.longestWaitItem = purchase.item;
      figures.longestWaitEnd = purchase.time;
    }
    if (purchase.time <= 4 * 3600.0)
      figures.longestWaitFirstFourHours = std::max(figures.longestWaitFirstFourHours, wait);
    previous = purchase.time;
  }
  // The stretch after the last purchase is a wait too. Item -1 marks it, and SummaryText then
  // prints "until the end" in place of an item name.
  const double end = run.options.hours * 3600.0;
  if (end - previous > figures.longestWait) {
    figures.longestWait = end - previous;
    figures.longestWaitItem = -1;
    figures.longestWaitEnd = end;
  }
  // The closing stretch is clipped to the four-hour window: with the last purchase at 1 h of a 24
  // h run it counts 3 h, not 23 h.
  if (previous < 4 * 3600.0)
    figures.longestWaitFirstFourHours =
        std::max(figures.longestWaitFirstFourHours, std::min(end, 4 * 3600.0) - previous);
  figures.purchasesPerHour = run.options.hours > 0.0 ? run.purchases.size() / run.options.hours : 0.0;
  return figures;
}

std::string SummaryText(const Progression& run, const std::string& title) {
  const PlayOptions& options = run.options;
  const SummaryFigures figures = Figures(run);
  std::string text = "balance: " + title + "\n";
  text += "play: " + Duration(options.hours * 3600.0) + ", " + Printf("%g", options.tapsPerSecond) +
          " taps/s, strategy " + std::string(StrategyName(options.strategy)) + ", away " +
          Printf("%g", options.awayHoursPerDay) + " h/day, drops " + (options.drops ? "on" : "off") +
          ", boosters " + (options.boosters ? "on" : "off") + "\n";
  // Play records a closing sample after its loop, so the last sample carries the moment the run
  // stopped.
  if (run.stoppedAtPurchaseLimit)
    text += "stopped at " + Duration(run.samples.empty() ? 0.0 : run.samples.back().time) + ": " +
            std::to_string(run.purchases.size()) + " purchases, items that cost nothing or less each level\n";
  text += "purchases: " + std::to_string(run.purchases.size()) +
          " (first 5 min: " + std::to_string(figures.purchasesFirstFiveMinutes) +
          ", first hour: " + std::to_string(figures.purchasesFirstHour) +
          "), per hour: " + Printf("%.1f", figures.purchasesPerHour) + "\n";
  text += "purchases per hour, hour by hour:";
  // A part hour gets its own bucket: 1.5 h gives two, and a purchase at 5000 s falls into the
  // second.
  const int hours = static_cast<int>(std::ceil(options.hours));
  std::vector<int> perHour(static_cast<std::size_t>(std::max(hours, 0)), 0);
  // The clamp puts a purchase at the very end of the run into the last bucket. It needs at least
  // one bucket; with zero hours there is none, but Simulate then makes no purchases either.
  for (const Purchase& purchase : run.purchases)
    ++perHour[std::min(perHour.size() - 1, static_cast<std::size_t>(purchase.time / 3600.0))];
  for (std::size_t hour = 0; hour < perHour.size() && hour < 48; ++hour)
    text += " " + std::to_string(perHour[hour]);
  text += perHour.size() > 48 ? " ...\n" : "\n";
  text += "longest wait: " + Duration(figures.longestWait) +
          (figures.longestWaitItem >= 0 ? " (for " + ItemName(figures.longestWaitItem) + ", bought at " +
                                              Duration(figures.longestWaitEnd) + ")"
                                        : " (until the end)") +
          "; in the first 4 h: " + Duration(figures.longestWaitFirstFourHours) + "\n";
  text += "lifetime paper reached:";
  bool any = false;
  // Milestones are reached in rising order, so the first negative entry ends the list. Entry 0
  // stands for 10^3 and entry 1 for 10^6.
  for (std::size_t k = 0; k < run.milestones.size() && run.milestones[k] >= 0.0; ++k) {
    text += (any ? ", 10^" : " 10^") + std::to_string(3 * (k + 1)) + " at " + Duration(run.milestones[k]);
    any = true;
  }
  text += any ? "\n" : " 10^3 never\n";
  text += "at the end: paper " + Amount(run.paper) + ", lifetime " + Amount(run.lifetime) + "; drops " +
          Printf("%.1f", run.dropsShown) + " (" + Amount(run.dropPaper) + " paper), x2 boosters " +
          Printf("%.0f", run.x2Boosters) + ", x3 boosters " + Printf("%.0f", run.x3Boosters) + ", offline " +
          Amount(run.offlinePaper) + "\n";
  const double total = std::accumulate(run.productionAtEnd.begin(), run.productionAtEnd.end(), 0.0);
  // Sorting item indices rather than the figures keeps each share tied to its name and level. The
  // stable sort leaves items with equal production in shop order.
  std::vector<int> order(run.productionAtEnd.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return run.productionAtEnd[a] > run.productionAtEnd[b]; });
  text += "production at the end: " + Amount(total) + "/s before boosters\n";
  for (int item : order) {
    // Items that make nothing are left out, and the check on total keeps the division below from
    // running on zero.
    if (run.productionAtEnd[item] <= 0.0 || total <= 0.0)
      continue;
    text += "  " + Printf("%5.1f", 100.0 * run.productionAtEnd[item] / total) + " %  " + ItemName(item) +
            " (level " + std::to_string(run.levelsAtEnd[item]) + (item == 0 ? ", the taps" : "") + ")\n";
  }
  return text;
}

// Writes one row per sample and returns false if the file can't be opened or a write fails. An
// existing file is replaced.
bool WriteProgressionCsv(const Progression& run, const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::trunc);
  if (!out)
    return false;
  out << "time_s,paper,lifetime,rate,item,level\n";
  char line[160];
  for (const Sample& sample : run.samples) {
    std::snprintf(line, sizeof line, "%.3f,%.6g,%.6g,%.6g,", sample.time, sample.paper, sample.lifetime,
                  sample.rate);
    out << line;
    // Samples without a purchase leave both last fields empty, yet keep the comma, so each row has
    // six columns.
    if (sample.item >= 0)
      out << sample.item << ',' << sample.level;
    else
      out << ',';
    out << '\n';
  }
  // Flushing pushes the buffered rows out now, so a failed write shows in the stream state tested
  // next instead of being lost when the stream closes.
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace quenvale::sim
