/*
 * Carries out one operator command per call against the game database. RunAdmin checks the leading
 * arguments, opens the storage, loads the settings and then walks a chain of command names; the
 * longer commands are handed to the helpers above it. Settings commands change a few fields of the
 * loaded struct and save it whole, and the running server reads them from the store. The exit
 * status is 0 for success, 1 when the work was refused or failed, and 2 when the command line was
 * wrong. Results go to out and complaints to err, and an exception from the storage or from Redis
 * ends as status 1.
 */
#include "backend/Admin.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "backend/OpenStorage.h"
#include "backend/PostgresStorage.h"
#include "backend/RedisRanks.h"
#include "backend/SqliteStorage.h"
#include "wire/BalanceResponse.h"

namespace quenvale::backend {

namespace {

constexpr const char* kAdminUsage =
    "usage: quenvale-server admin --db PATH COMMAND\n"
    "  set-balance FILE [--preview]      serve the balance in FILE (JSON), once it passes the game's "
    "checks;\n"
    "                                    --preview plays the stored and the new balance forward a day with\n"
    "                                    quenvale-sim (beside this program) and applies nothing\n"
    "  set-min-version VERSION           clients below VERSION are told to update (\"\" for none)\n"
    "  start-round NUMBER SECONDS TEXT   start event round NUMBER, ending SECONDS from now, offered with "
    "TEXT\n"
    "  end-round                         end the running round now\n"
    "  flag ID | unflag ID               keep a player out of the rankings, or let them back in\n"
    "  show ID                           print what the server keeps of a player\n"
    "  flagged                           the flagged players, each with the upload that tripped the bound\n"
    "  export-top N                      the N best players as CSV: rank,id,name,country,total\n"
    "  import-sqlite PATH                copy the players and settings of the SQLite database at PATH into\n"
    "                                    the PostgreSQL database --db names\n"
    "  check-ranks redis://HOST:PORT[/DB]  compare the ranks in Redis with a recount from the database\n"
    "  backup PATH                       copy the SQLite database, while in use, into a new file at PATH\n"
    "                                    (a PostgreSQL database: pg_dump)\n";

// Compares the shared ranks with the database's order of its unflagged players; gives the exit status.
int CheckRanks(IStorage& storage, const std::string& url, std::ostream& out, std::ostream& err) {
  RedisRanks ranks(url);
  const std::vector<PlayerRow> rows = storage.TopPlayers(std::numeric_limits<std::int32_t>::max());
  const std::vector<RedisRanks::Entry> entries = ranks.Top(-1, ranks.Count(-1));
  std::size_t differ = 0;
  // Runs to the longer of the two lists, so players missing at the end of either side count as
  // differences. With 3 rows and 5 entries, i = 3 and i = 4 both differ.
  for (std::size_t i = 0; i < std::max(rows.size(), entries.size()); ++i) {
    const bool same = i < rows.size() && i < entries.size() && rows[i].id == entries[i].id &&
                      rows[i].total == entries[i].score && rows[i].name == entries[i].name &&
                      rows[i].country == entries[i].country;
    if (same)
      continue;
    // Only the first difference is spelled out, since one player missing near the top shifts
    // everyone below and would make each later rank differ too. The rest are just counted.
    if (differ++ == 0)
      err << "rank " << i + 1 << ": the database has "
          << (i < rows.size() ? rows[i].id + " " + rows[i].total : "none") << ", Redis "
          << (i < entries.size() ? entries[i].id + " " + entries[i].score : "none") << "\n";
  }
  if (differ > 0) {
    err << differ << " of " << rows.size() << " ranks differ\n";
    return 1;
  }
  out << "ok: " << rows.size() << " players rank alike in the database and in Redis\n";
  return 0;
}

// Rows written per transaction when a database is copied.
constexpr std::size_t kImportChunk = 1000;

// Copies the SQLite database at path into the shared store; a player already there is replaced.
int ImportSqlite(IStorage& target, const std::string& path, std::ostream& out, std::ostream& err) {
  // With an error code passed in, a path that cannot be looked up gives false instead of throwing,
  // so it gets the same message as a missing file.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    err << "no SQLite database at " << path << "\n";
    return 1;
  }
  SqliteStorage source(path);
  const std::vector<PlayerRow> rows = source.LoadPlayers();
  target.LoadPlayers();  // the versions the rows are written over
  // Each chunk is a half-open range cut off at the end of the rows: 2500 rows are written as
  // 0-999, 1000-1999 and 2000-2499.
  for (std::size_t at = 0; at < rows.size(); at += kImportChunk) {
    const std::vector<PlayerRow> chunk(
        rows.begin() + static_cast<std::ptrdiff_t>(at),
        rows.begin() + static_cast<std::ptrdiff_t>(std::min(rows.size(), at + kImportChunk)));
    // A server writing meanwhile may move a row under the copy: the copy's row is written over it.
    int tries = 0;
    // A refused write is tried again after taking in what changed, and the eighth refusal of the
    // same chunk gives up. The count starts anew for each chunk. At that point `at` is the number
    // of rows in the chunks already written, and those stay in the target.
    while (!target.WritePlayers(chunk)) {
      target.ChangedElsewhere();
      target.TakeChangedPlayers();
      if (++tries == 8) {
        err << "the database kept changing during the copy; " << at << " players copied\n";
        return 1;
      }
    }
  }
  // Reached only once every chunk is written, so giving up above leaves the target's settings as
  // they were.
  for (const std::string& balance : source.ServedBalances())
    target.AddServedBalance(balance);
  target.SaveSettings(source.LoadSettings());
  out << "copied " << rows.size() << " players and the settings from " << path << "\n";
  return 0;
}

// Reads a number only if the whole text is one. "12x" stops before the end, "" has no digits and a
// value too large for Int reports an error: all give nullopt. Leading spaces and a plus sign are
// refused as well, and so is a minus sign when Int is unsigned.
template <typename Int>
std::optional<Int> Number(const std::string& text) {
  Int value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

// Quotes the field whatever it holds, so commas and line breaks in a player's name stay inside one
// column. A quote inside is doubled: a"b becomes "a""b".
std::string Csv(const std::string& field) {
  std::string quoted = "\"";
  for (const char c : field) {
    if (c == '"')
      quoted += "\"\"";
    else
      quoted.push_back(c);
  }
  return quoted + "\"";
}

std::int64_t NowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

extern "C" char** environ;

// Runs quenvale-sim, found beside this program, into folder out (on balance file, none: the built-in one);
// its summary as it wrote it, or nothing when it failed. No shell: the arguments go to the program as they
// are.
std::optional<std::string> Simulate(const std::filesystem::path& balance, const std::filesystem::path& out,
                                    std::ostream& err) {
  std::error_code error;
  // The link names the running executable itself, so the simulator is found whatever the working
  // directory or the way this program was started.
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  const auto sim = self.parent_path() / "quenvale-sim";
  if (error || !std::filesystem::exists(sim)) {
    err << "preview: no quenvale-sim beside " << self.string() << "\n";
    return std::nullopt;
  }
  std::vector<std::string> args = {sim.string(), "--hours", "24", "--out", out.string()};
  if (!balance.empty()) {
    args.push_back("--balance");
    args.push_back(balance.string());
  }
  // These pointers lead into the strings of args, so args must be complete before this point and
  // must stay unchanged until the spawn. The closing null marks the end of the list for
  // posix_spawn.
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The simulator's standard output is dropped because the summary is read from its file; its
  // standard error is still inherited, so its own messages reach the operator.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // The order matters: there is a child to wait for only if the spawn succeeded, and the exit code
  // means something only if the child exited by itself. A child killed by a signal counts as
  // failed.
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    err << "preview: quenvale-sim failed on " << (balance.empty() ? "the built-in balance" : balance.string())
        << "\n";
    return std::nullopt;
  }
  std::ifstream in(out / "summary.txt");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A final newline adds no empty line, while blank lines in between are kept: "a\n\nb\n" gives
// three lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// The stored and the new balance played forward, their summaries side by side; nothing is applied.
int PreviewBalance(const std::string& stored, const std::filesystem::path& file, std::ostream& out,
                   std::ostream& err) {
  // mkdtemp replaces the six X characters in place, hence a string that can be written to. The
  // folder is left there afterwards, because the closing output points the operator to files in
  // it.
  std::string folder = (std::filesystem::temp_directory_path() / "quenvale-balance-preview-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    err << "preview: cannot make a folder under " << std::filesystem::temp_directory_path().string() << "\n";
    return 1;
  }
  const std::filesystem::path root = folder;
  // Stays empty when no balance is stored, which Simulate takes as the built-in one.
  std::filesystem::path storedFile;
  if (!stored.empty()) {
    storedFile = root / "stored-balance.json";
    // The unnamed stream closes at the end of this statement, so the text is written out before
    // the simulator opens the file.
    std::ofstream(storedFile) << stored;
  }
  const auto before = Simulate(storedFile, root / "stored", err);
  const auto after = before ? Simulate(std::filesystem::absolute(file), root / "new", err) : std::nullopt;
  if (!before || !after)
    return 1;
  const std::vector<std::string> left = Lines(*before);
  const std::vector<std::string> right = Lines(*after);
  constexpr std::size_t kColumn = 72;
  // Gives at most kColumn bytes, cutting a longer line to 69 and adding three dots, and gives ""
  // past the last line. The padding below relies on that limit: kColumn - a.size() is unsigned and
  // would wrap round for a longer text.
  const auto cell = [&](const std::vector<std::string>& lines, std::size_t k) {
    std::string text = k < lines.size() ? lines[k] : "";
    if (text.size() > kColumn)
      text = text.substr(0, kColumn - 3) + "...";
    return text;
  };
  // The heading is 32 characters long, so 40 spaces bring it to the column's width.
  out << cell({"stored balance (nothing applied)"}, 0) << std::string(kColumn - 32, ' ')
      << " | new balance\n";
  for (std::size_t k = 0; k < std::max(left.size(), right.size()); ++k) {
    const std::string a = cell(left, k);
    out << a << std::string(kColumn - a.size(), ' ') << " | " << cell(right, k) << "\n";
  }
  out << "full summaries and progression.csv: " << (root / "stored").string() << ", "
      << (root / "new").string() << "\nplot them: tools/plot_progression.py "
      << (root / "stored" / "progression.csv").string() << " --compare "
      << (root / "new" / "progression.csv").string() << " --out " << (root / "progression.png").string()
      << "\n";
  return 0;
}

}  // namespace

int RunAdmin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() < 3 || args[0] != "--db") {
    (args.size() == 1 && args[0] == "--help" ? out : err) << kAdminUsage;
    return args.size() == 1 && args[0] == "--help" ? 0 : 2;
  }
  const std::string& command = args[2];
  const std::vector<std::string> rest(args.begin() + 3, args.end());
  // Reports a wrong count itself, so a caller only has to return 2.
  auto wants = [&](std::size_t n) {
    if (rest.size() == n)
      return true;
    err << command << ": wrong number of arguments\n" << kAdminUsage;
    return false;
  };
  try {
    const std::unique_ptr<IStorage> opened = OpenStorage(args[1], false);
    IStorage& storage = *opened;
    Settings settings = storage.LoadSettings();
    if (command == "set-balance") {
      // The option counts only as the second argument; any other second word falls through to
      // wants(1) and is refused.
      const bool preview = rest.size() == 2 && rest[1] == "--preview";
      if (!preview && !wants(1))
        return 2;
      std::ifstream in(rest[0], std::ios::binary);
      if (!in) {
        err << "cannot read " << rest[0] << "\n";
        return 1;
      }
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // Comes before the preview branch, so a balance that fails the checks is not simulated
      // either.
      const CheckedBalance balance = ReadCheckedBalance(text);
      if (!balance.record) {
        err << "balance refused: " << balance.reason << "\n";
        return 1;
      }
      if (preview)
        return PreviewBalance(settings.balance, rest[0], out, err);
      // Stores the record written out again, not the file's own text, so the file's layout does
      // not carry over.
      settings.balance = WriteBalanceResponse(*balance.record);
      storage.SaveSettings(settings);
    } else if (command == "set-min-version") {
      if (!wants(1))
        return 2;
      // Kept as typed. The server compares versions part by part and reads a part with anything
      // but digits as 0, so 1.2b counts as 1.0.
      settings.minVersion = rest[0];
      storage.SaveSettings(settings);
    } else if (command == "start-round") {
      if (!wants(3))
        return 2;
      const auto number = Number<std::int32_t>(rest[0]);
      const auto seconds = Number<std::int64_t>(rest[1]);
      // The cap is ten years of 365 days, 315,360,000 seconds, which keeps the later sum in
      // milliseconds far from overflowing.
      if (!number || *number < 0 || !seconds || *seconds <= 0 || *seconds > 10LL * 365 * 24 * 3600) {
        err << "start-round wants a round number of 0 or more and a positive number of seconds\n";
        return 2;
      }
      // Round numbers must rise: the server notices a new round by its changed number, and
      // players' rows keep the number their event score belongs to. After round 5, both 5 and 4
      // are refused.
      if (*number <= settings.roundNumber) {
        err << "round " << *number << " refused: round " << settings.roundNumber << " came before it\n";
        return 1;
      }
      settings.roundNumber = *number;
      settings.roundEndMillis = NowMillis() + *seconds * 1000;
      settings.roundText = rest[2];
      storage.SaveSettings(settings);
    } else if (command == "end-round") {
      if (!wants(0))
        return 2;
      // An end of 0 lies before any current time, so the server sees no running round. The number
      // stays, so the round's ranking remains and the number cannot be used again.
      settings.roundEndMillis = 0;
      storage.SaveSettings(settings);
    } else if (command == "flag" || command == "unflag") {
      if (!wants(1))
        return 2;
      if (!storage.LoadPlayer(rest[0])) {
        err << "no player " << rest[0] << "\n";
        return 1;
      }
      storage.SetFlagged(rest[0], command == "flag");
    } else if (command == "show") {
      if (!wants(1))
        return 2;
      const std::optional<PlayerRow> row = storage.LoadPlayer(rest[0]);
      if (!row) {
        err << "no player " << rest[0] << "\n";
        return 1;
      }
      out << "id: " << row->id << "\nname: " << row->name << "\ncountry: " << row->country
          << "\ntotal: " << row->total << "\nplay time: " << row->playTime
          << " s\nplay time 2: " << row->playTime2 << " ms\nlevels: " << row->levels
          << "\nproduction: " << row->production << "\nversion: " << row->version
          << "\nplatform: " << row->platform << "\nevent round: " << row->eventRound
          << "\nevent score: " << row->eventScore << "\nevent counted from: " << row->eventBase
          << "\nlast seen: " << row->lastSeenMillis << " ms\nflagged: " << (row->flagged ? "yes" : "no")
          << "\n";
      if (row->flagged)
        out << "flagged for: " << row->flagReason << "\n";
    } else if (command == "flagged") {
      if (!wants(0))
        return 2;
      for (const PlayerRow& row : storage.FlaggedPlayers()) {
        out << row.id << "  " << row.name << "  total " << row.total << "  last seen " << row.lastSeenMillis
            << " ms\n    " << (row.flagReason.empty() ? std::string("no reason kept") : row.flagReason)
            << "\n";
      }
    } else if (command == "export-top") {
      if (!wants(1))
        return 2;
      const auto n = Number<std::size_t>(rest[0]);
      if (!n) {
        err << "export-top wants a number\n";
        return 2;
      }
      out << "rank,id,name,country,total\n";
      std::size_t rank = 0;
      // Ranks are counted along the returned order, so players with equal totals still get
      // different ranks.
      for (const PlayerRow& row : storage.TopPlayers(*n)) {
        out << ++rank << "," << Csv(row.id) << "," << Csv(row.name) << "," << Csv(row.country) << ","
            << row.total << "\n";
      }
    } else if (command == "backup") {
      if (!wants(1))
        return 2;
      // There is no result to test: a failure shows as an exception, which skips the success line
      // and ends in the handler below.
      storage.Backup(rest[0]);
      out << "backed up to " << rest[0] << "\n";
    } else if (command == "check-ranks") {
      if (!wants(1))
        return 2;
      return CheckRanks(storage, rest[0], out, err);
    } else if (command == "import-sqlite") {
      if (!wants(1))
        return 2;
      if (!IsPostgresUrl(args[1])) {
        err << "import-sqlite copies into a PostgreSQL database: --db postgresql://USER@HOST:PORT/NAME\n";
        return 2;
      }
      return ImportSqlite(storage, rest[0], out, err);
    } else {
      err << "unknown command " << command << "\n" << kAdminUsage;
      return 2;
    }
  } catch (const std::exception& error) {
    err << error.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace quenvale::backend
