#pragma once

// Upload load against the real server: players uploading ever larger totals from threads of their own,
// with what each was last answered, and the totals a database holds afterwards.

#include <memory>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ServerProcess.h"
#include "backend/OpenStorage.h"

namespace quenvale::testing_backend {

class UploadLoad {
 public:
  struct Totals {
    long answered = 0;  // the last total answered 200; 0 before any
    long inFlight = 0;  // the last total sent
  };

  // Starts one thread per player (ids from firstPlayer on), each uploading until stopped or refused.
  UploadLoad(const ServerProcess& server, unsigned firstPlayer, unsigned players) {
    for (unsigned p = 0; p < players; ++p) {
      clients_.emplace_back([this, &server, player = firstPlayer + p] {
        GameState state = Player(player, "0");
        for (long total = 1 + player % 17; !stop_; total += 17) {
          state.TotalToiletPaperCount = std::to_string(total);
          {
            std::lock_guard lock(mutex_);
            totals_[state.UniquePlayerID].inFlight = total;
          }
          HttpReply reply;
          try {
            reply = server.Post("uploadsave", ServerProcess::Packet(state));
          } catch (const std::exception&) {
            return;  // the server is gone
          }
          if (reply.status != 200)
            return;
          std::lock_guard lock(mutex_);
          totals_[state.UniquePlayerID].answered = total;
        }
      });
    }
  }
  ~UploadLoad() { Stop(); }

  // Ends the clients and gives each player's totals.
  std::map<std::string, Totals> Stop() {
    stop_ = true;
    clients_.clear();
    std::lock_guard lock(mutex_);
    return totals_;
  }

  // The number of uploads answered 200 so far.
  std::size_t Answered() {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& [id, totals] : totals_)
      n += totals.answered > 0 ? 1 : 0;
    return n;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, Totals> totals_;
  std::atomic<bool> stop_{false};
  std::vector<std::jthread> clients_;
};

// Every player's total in the database at db (or the shared store's database standing for it), by
// identifier.
inline std::map<std::string, std::string> StoredTotals(const std::filesystem::path& db) {
  std::map<std::string, std::string> stored;
  for (const backend::PlayerRow& row : backend::OpenStorage(StoreFor(db), false)->LoadPlayers())
    stored[row.id] = row.total;
  return stored;
}

// Each player answered 200 is stored with that total or the one in flight after it; gives how many were.
inline long ExpectEveryAnsweredUploadStored(const std::map<std::string, UploadLoad::Totals>& totals,
                                            const std::map<std::string, std::string>& stored) {
  long answers = 0;
  for (const auto& [id, t] : totals) {
    if (t.answered == 0)
      continue;
    answers += 1;
    const auto row = stored.find(id);
    if (row == stored.end()) {
      ADD_FAILURE() << id << " answered " << t.answered << " but not stored";
      continue;
    }
    const long total = std::stol(row->second);
    EXPECT_TRUE(total == t.answered || total == t.inFlight) << id << " " << total;
  }
  return answers;
}

}  // namespace quenvale::testing_backend
