#pragma once

// The upload the load generators send: a believable game state of one of many players.

#include <cstdio>
#include <string>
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

}  // namespace quenvale::bench
