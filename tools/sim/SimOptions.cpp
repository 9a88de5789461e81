// The simulator's command line and its balance file.

#include "sim/SimOptions.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>

#include "wire/BuiltInBalance.h"

namespace quenvale::sim {

namespace {

// A balance file is a few kilobytes; anything far larger is not one.
constexpr std::uintmax_t kMaxBalanceBytes = 1 << 20;
// A year of play is the longest run; taps a second above any hand's.
constexpr double kMaxHours = 24.0 * 366.0;
constexpr double kMaxTapsPerSecond = 1000.0;

// Succeeds only when the whole text is one finite number from low to high, both ends included.
// std::from_chars skips no leading blanks and takes no plus sign, so "", " 5" and "+5" all fail. A
// caller that needs an open end has to test for it afterwards.
std::optional<double> Number(const std::string& text, double low, double high) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // "5h" parses as 5 but stops at the h, so at != end refuses it. from_chars also reads "inf" and
  // "nan", and a NaN would pass both range comparisons because each is false, so isfinite has to
  // be asked as well.
  if (error != std::errc() || at != end || !std::isfinite(value) || value < low || value > high)
    return std::nullopt;
  return value;
}

// The match is exact, so "On" or "1" gives nullopt. That is a different answer from off: test the
// optional itself before reading the bool inside it.
std::optional<bool> Switch(const std::string& text) {
  if (text == "on")
    return true;
  if (text == "off")
    return false;
  return std::nullopt;
}

// The values a run is played with, beyond what the game's checks ask: "" when each has a sensible range.
std::string UnplayableValue(const BalanceResponse& balance) {
  // Both ends count as inside, and NaN or infinity is outside. A value that must be above zero
  // therefore needs its own test against 0 next to this one.
  const auto within = [](float value, float low, float high) {
    return std::isfinite(value) && value >= low && value <= high;
  };
  if (!within(balance.Cost_increase, 0.0f, 1e6f) || balance.Cost_increase == 0.0f)
    return "Cost_increase must be above 0 and at most 10^6";
  if (!within(balance.Double_tap_power_increase, 0.0f, 1e6f) || balance.Double_tap_power_increase == 0.0f)
    return "Double_tap_power_increase must be above 0 and at most 10^6";
  // This field is a percentage running to 100, while the drop chance below is a fraction running
  // to 1.
  if (!within(balance.Percentage_not_in_game, 0.0f, 100.0f))
    return "Percentage_not_in_game must be from 0 to 100";
  if (!within(balance.Chance_item_drop, 0.0f, 1.0f))
    return "Chance_item_drop must be from 0 to 1";
  // Only the sign is checked here; zero is accepted for both.
  if (balance.Time_difference_between_bonus_min_in_seconds < 0 || balance.Booster_duration_in_seconds < 0)
    return "Time_difference_between_bonus_min_in_seconds and Booster_duration_in_seconds must not be "
           "negative";
  if (!within(balance.Toilet_paper_package_bonus_factor, 0.0f, 1e6f))
    return "Toilet_paper_package_bonus_factor must be from 0 to 10^6";
  for (const float factor : balance.Toilet_paper_package_bonus_factor_array) {
    if (!within(factor, 0.0f, 1e6f))
      return "Toilet_paper_package_bonus_factor_array entries must be from 0 to 10^6";
  }
  if (balance.Package_paper_click_factor < 0)
    return "Package_paper_click_factor must not be negative";
  return "";
}

}  // namespace

// The limits are typed into this text by hand: 8784 is kMaxHours (24 * 366) and 1000 is
// kMaxTapsPerSecond. Change them together, along with the messages in ParseSimCommand that repeat
// them.
std::string SimUsage() {
  return "usage: quenvale-sim [--balance FILE] [--hours H] [--taps-per-second N] [--strategy "
         "cheapest|payback]\n"
         "                    [--away HOURS_PER_DAY] [--drops on|off] [--boosters on|off] [--out DIR]\n"
         "Plays one player forward under a balance (the built-in one by default) and writes\n"
         "DIR/progression.csv and DIR/summary.txt; the summary is printed too.\n"
         "  --hours H            simulated play, more than 0 and at most 8784 (default 24)\n"
         "  --taps-per-second N  taps the player makes, 0 to 1000; the game counts at most 60 (default 5)\n"
         "  --strategy S         cheapest: the cheapest item on show; payback: the lowest price over the\n"
         "                       production it adds (default cheapest)\n"
         "  --away H             hours a day the game is closed, 0 to below 24, credited as the offline\n"
         "                       share (default 0)\n"
         "  --drops, --boosters  catch every drop; keep an x2 booster running (default on)\n"
         "  --out DIR            where the files go, made when missing (default .)\n";
}

// Reads the arguments left to right over the defaults in SimCommand and stops at the first bad
// one, returning no command and the reason. An option given twice keeps its last value, and no
// arguments at all yields the defaults.
ParsedCommand ParseSimCommand(const std::vector<std::string>& args) {
  SimCommand command;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    // Help takes no value, so it has to be handled before the next argument is consumed. It does
    // not end the loop: a bad option after it still makes the whole parse fail.
    if (name == "--help" || name == "-h") {
      command.help = true;
      continue;
    }
    // Everything past this point needs a value, so a last argument without one ends here, before
    // its name is looked up: a final "--foo" is told it needs a value, a final "foo" that it is
    // unknown.
    if (i + 1 >= args.size())
      return {std::nullopt, name.starts_with("--") ? name + " needs a value" : "unknown argument " + name};
    // Advancing i here makes the loop step over the value. Whatever follows is taken as the value,
    // so "--hours --help" is refused as a bad number.
    const std::string& value = args[++i];
    const auto bad = [&](const std::string& why) {
      return ParsedCommand{std::nullopt, name + " " + value + ": " + why};
    };
    // Only the path is stored; LoadBalance opens and checks it later. An empty value selects the
    // built-in balance, just as leaving the option out does.
    if (name == "--balance") {
      command.balanceFile = value;
    } else if (name == "--out") {
      command.out = value;
    } else if (name == "--hours") {
      const auto hours = Number(value, 0.0, kMaxHours);
      // Number lets 0 through because its low end is included, so a run of no length is turned
      // away here.
      if (!hours || *hours <= 0.0)
        return bad("a number of hours above 0 and at most 8784");
      command.play.hours = *hours;
    } else if (name == "--taps-per-second") {
      const auto taps = Number(value, 0.0, kMaxTapsPerSecond);
      if (!taps)
        return bad("a number of taps from 0 to 1000");
      command.play.tapsPerSecond = *taps;
    } else if (name == "--strategy") {
      const auto strategy = ParseStrategy(value);
      if (!strategy)
        return bad("cheapest or payback");
      command.play.strategy = *strategy;
    } else if (name == "--away") {
      const auto away = Number(value, 0.0, 24.0);
      // 24 passes Number, but a player away all day would never have the game open, so the top end
      // is excluded here.
      if (!away || *away >= 24.0)
        return bad("hours a day from 0 to below 24");
      command.play.awayHoursPerDay = *away;
    } else if (name == "--drops" || name == "--boosters") {
      const auto on = Switch(value);
      if (!on)
        return bad("on or off");
      (name == "--drops" ? command.play.drops : command.play.boosters) = *on;
    } else {
      return {std::nullopt, "unknown option " + name};
    }
  }
  return {command, ""};
}

// The text goes through a size check, a read, the parse, the game's own checks and then the ranges
// a run needs; the first failure is returned with its reason. The built-in text skips only the
// file steps. Both checkers report success as an empty string.
LoadedBalance LoadBalance(const std::filesystem::path& file) {
  std::string text;
  if (file.empty()) {
    text = BuiltInBalanceText();
  } else {
    std::error_code error;
    // The size is asked for before any reading, so a huge file is refused without being loaded
    // into memory. The error_code form reports a missing file as a result instead of throwing.
    const auto size = std::filesystem::file_size(file, error);
    if (error)
      return {std::nullopt, file.string() + ": cannot be read (" + error.message() + ")"};
    if (size > kMaxBalanceBytes)
      return {std::nullopt, file.string() + ": larger than 1 MiB, not a balance"};
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A failed open sets failbit without eofbit, so this catches a file whose size can be read but
    // which cannot be opened.
    if (!in && !in.eof())
      return {std::nullopt, file.string() + ": cannot be read"};
  }
  auto balance = ReadBalanceResponse(text);
  if (!balance)
    return {std::nullopt, (file.empty() ? "built-in balance" : file.string()) + ": not a balance record"};
  if (const std::string why = ValidateBalance(*balance); !why.empty())
    return {std::nullopt, file.string() + ": " + why};
  if (const std::string why = UnplayableValue(*balance); !why.empty())
    return {std::nullopt, file.string() + ": " + why};
  return {balance, ""};
}

}  // namespace quenvale::sim
