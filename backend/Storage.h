#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/PlayerKeys.h"

namespace quenvale::backend {

// One player as the server keeps it.
struct PlayerRow {
  std::string id;       // lower-case: identifiers compare in one case
  std::string name;     // as ranked (the name rules applied)
  std::string country;  // a code of the country table, "UNKNOWN" included
  std::string total;    // lifetime total, canonical whole number
  double playTime = 0.0;
  std::int64_t playTime2 = 0;
  std::string levels;      // the 41 shop levels as a JSON array
  std::string production;  // the reported production per second, as sent
  std::string version;
  std::string platform;
  std::int32_t eventRound = -1;  // the event round the player last joined
  std::string eventScore;        // total since joining it
  std::string eventBase = "0";   // the lifetime total the round is counted from: 0 after the reset
  std::int64_t lastSeenMillis = 0;
  bool flagged = false;
  // The hash of the key the player's uploads present; a row from before keys has none until its next
  // upload is issued one.
  bool hasKey = false;
  PlayerKeyHash keyHash{};
  std::int64_t keyIssuedMillis = 0;  // when the key was issued, while it was never presented; else 0
  // The growth budget the next upload may spend, as whole numbers; "" for a row from before the budget,
  // which starts with a full allowance.
  std::string allowance;
  std::string offlineCredit = "0";
  std::string flagReason;  // the upload that tripped the bound, for the operator; "" for none
};

// The operator's settings; every field has the value the server uses when it was never set.
struct Settings {
  std::string balance;     // BalanceResponse JSON; "" for the built-in one
  std::string minVersion;  // "" for none
  std::int32_t roundNumber = -1;
  std::int64_t roundEndMillis = -1;  // server clock; the round runs while now < end
  std::string roundText;
};

// Where the server keeps players and settings. Every call is made from one thread at a time; a write
// returns only once what it wrote survives a crash of the process.
class IStorage {
 public:
  virtual ~IStorage() = default;

  virtual std::vector<PlayerRow> LoadPlayers() = 0;
  // Gives take every player in turn, for the server's start: what the server never reads back from its
  // memory (levels, production, version and platform) may be left empty, and the rows need not all be
  // held at once. take may move from the row it is given.
  virtual void ForEachHeldPlayer(const std::function<void(PlayerRow&)>& take) {
    for (PlayerRow& row : LoadPlayers())
      take(row);
  }
  virtual std::optional<PlayerRow> LoadPlayer(const std::string& id) = 0;
  // Writes every row (insert or replace) in one transaction and gives true; gives false, having written
  // nothing, when another process changed the store since the last ChangedElsewhere(). That is checked
  // inside the transaction, so no operator's change can come between: the caller reads the changes and
  // decides its rows again, and an operator's flag is never overwritten by rows decided without it.
  virtual bool WritePlayers(const std::vector<PlayerRow>& rows) = 0;
  virtual void SetFlagged(const std::string& id, bool flagged) = 0;

  virtual Settings LoadSettings() = 0;
  virtual void SaveSettings(const Settings& settings) = 0;

  // True when another process changed the store since the last call (the operator's commands).
  virtual bool ChangedElsewhere() = 0;
  // The players another writer changed, found when WritePlayers refused rows written over them, as they
  // now stand; each is given once. A store with one writer has none.
  virtual std::vector<PlayerRow> TakeChangedPlayers() { return {}; }
  // The version of a player's row as this connection last read or wrote it: raised by every write, so
  // of two copies of a row the higher is the later; 0 in a store with one writer.
  virtual std::int64_t RowVersion(const std::string& /*id*/) { return 0; }
  // The country sums as the store keeps them, largest first (code, sum); nothing in a store that keeps
  // none (the server then sums its players itself).
  virtual std::vector<std::pair<std::string, std::string>> CountrySums() { return {}; }
  // The n best unflagged players, best first (the operator's export).
  virtual std::vector<PlayerRow> TopPlayers(std::size_t n) = 0;
  virtual std::vector<std::string> FlaggedIds() = 0;
  // Every flagged player, the reason kept with each (the operator's review).
  virtual std::vector<PlayerRow> FlaggedPlayers() = 0;
  // Every balance the server has ever served (BalanceResponse JSON), oldest first; and adds one.
  virtual std::vector<std::string> ServedBalances() = 0;
  virtual void AddServedBalance(const std::string& balance) = 0;
  // Copies the whole store, consistent as of one moment, into a new file at path while it is in use;
  // throws std::runtime_error with why not (a store that is no file is backed up by its own tools).
  virtual void Backup(const std::string& path) = 0;
  // "ok", or what the store's own check found.
  virtual std::string CheckIntegrity() = 0;
  // Why what the store writes would no longer be found where it is kept (its file deleted or replaced
  // by another while open), or "" while it would.
  virtual std::string Gone() { return {}; }
};

}  // namespace quenvale::backend
