#pragma once

// The upload the load generators send: a believable game state of one of many players.

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "Config.h"
#include "wire/Integrity.h"
#include "wire/Records.h"

namespace quenvale::bench {

inline IntegrityConstants Integrity() {
  IntegrityConstants c{};
  for (std::size_t i = 0; i < c.size(); ++i)
    c[i] = config::kIntegrityConstants[i];
  return c;
}

inline std::string Packet(unsigned player, unsigned long total) {
  GameState s;
  char id[40];
  std::snprintf(id, sizeof id, "%08x-0000-4000-8000-%012x", player, player);
  s.UniquePlayerID = id;
  s.PlayerName = "Player " + std::to_string(1000 + player % 90000);
  s.CountryCode = "DE";
  s.TotalToiletPaperCount = std::to_string(total);
  s.LeaderboardToiletPaperCount = 1 + player % 1000;
  s.VersionCode = "1.0.0";
  s.PlatformName = "LINUX";
  s.TotalPlayTime = 3600;
  s.TotalPlayTime2 = 3'600'000;
  s.CurrentToiletPaperPerSecond = std::vector<std::int32_t>(41, 0);
  s.CurrentToiletPaperPerSecond2 = "0";
  s.StellixEventCounter = -1;
  return WriteGameStatePacket({s, AuthorizationCodeOf(s, Integrity())});
}

// The keys the server issued to one connection's players, which their later uploads present.
class IssuedKeys {
 public:
  // "Bearer KEY" for player's next upload, or "" before its key came.
  std::string Authorization(unsigned player) const {
    const auto key = keys_.find(player);
    return key == keys_.end() ? std::string() : "Bearer " + key->second;
  }
  // Takes the key an upload's answer issues, if it does.
  void Take(unsigned player, const std::string& answer) {
    if (answer.find("\"PlayerKey\"") == std::string::npos)
      return;
    if (const auto response = ReadGameStateResponse(answer); response && response->PlayerKey)
      keys_[player] = *response->PlayerKey;
  }

 private:
  std::unordered_map<unsigned, std::string> keys_;
};

}  // namespace quenvale::bench
