#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenvale {

// The records that travel between the game and its server, besides the balance (wire/BalanceResponse.h).
// Each field is one JSON key of the same name. Amounts of paper are decimal strings. Writers give compact
// JSON with every field in declaration order; readers match keys in any order, ignore keys they do not
// know, leave a missing (or null) key at zero, false or empty, and give nothing for text that is not one
// JSON object, for a known key holding a value of the wrong kind, or for nesting deeper than any record.
// An optional field is written only when set.

struct BalanceRequest {
  std::string VersionCode;

  bool operator==(const BalanceRequest&) const = default;
};

struct GameState {
  std::string UniquePlayerID;
  std::string PlayerName;
  std::string CountryCode;
  std::string TotalToiletPaperCount;
  std::int64_t LeaderboardToiletPaperCount = 0;
  std::string VersionCode;
  std::string PlatformName;
  bool IsInLoveWithUs = false;
  double TotalPlayTime = 0.0;
  std::int64_t TotalPlayTime2 = 0;
  std::vector<std::int32_t> CurrentToiletPaperPerSecond;
  std::string CurrentToiletPaperPerSecond2;
  std::string UniqueDeviceID;
  std::int32_t SessionPackageID = 0;
  bool SmallCockSize = false;
  bool UserClicksLimited = false;
  std::int32_t AutoClickerPopupCounter = 0;
  std::int32_t StellixEventCounter = 0;

  bool operator==(const GameState&) const = default;
};

struct GameStatePacket {
  GameState TheGameState;
  std::int32_t AuthorizationCode = 0;

  bool operator==(const GameStatePacket&) const = default;
};

struct GameStateResponse {
  std::int64_t CurrentTimeMillis = 0;
  std::int32_t PlayerRank = 0;
  std::string LiveRankText;
  bool IsInLoveWithUs = false;
  bool RequiredUpdate = false;
  // The key the player's later uploads present ("Authorization: Bearer KEY"); sent only by the answer
  // that issues it, and written only when set.
  std::optional<std::string> PlayerKey;

  bool operator==(const GameStateResponse&) const = default;
};

// RequestType values: which ranking a LeaderboardRequest asks for.
inline constexpr std::int32_t kPlayersList = 32;
inline constexpr std::int32_t kRegionsList = 64;
inline constexpr std::int32_t kEventList = 128;

struct LeaderboardRequest {
  std::string UniquePlayerID;
  std::int32_t RequestType = 0;
  std::string CountryCode;

  bool operator==(const LeaderboardRequest&) const = default;
};

struct LeaderboardResponse {
  std::vector<std::string> PlayerNames;
  std::vector<std::string> PlayerScores;
  std::vector<std::string> PlayerCountryCodes;
  std::int32_t PlayerRank = 0;
  std::int32_t ResponseType = 0;
  std::int64_t ListEndTime = 0;
  std::int32_t StellixEventCounter = 0;
  std::string LeaderboardResetText;
  std::string SXPlayerScore;

  bool operator==(const LeaderboardResponse&) const = default;
};

std::optional<BalanceRequest> ReadBalanceRequest(std::string_view text);
std::optional<GameStatePacket> ReadGameStatePacket(std::string_view text);
std::optional<GameStateResponse> ReadGameStateResponse(std::string_view text);
std::optional<LeaderboardRequest> ReadLeaderboardRequest(std::string_view text);
std::optional<LeaderboardResponse> ReadLeaderboardResponse(std::string_view text);

std::string WriteBalanceRequest(const BalanceRequest& record);
std::string WriteGameState(const GameState& record);
std::string WriteGameStatePacket(const GameStatePacket& record);
std::string WriteGameStateResponse(const GameStateResponse& record);
std::string WriteLeaderboardRequest(const LeaderboardRequest& record);
std::string WriteLeaderboardResponse(const LeaderboardResponse& record);

// Whether text nests arrays and objects at most maxDepth deep (strings are skipped). Checked before any
// parse, so a hostile body of thousands of brackets costs one linear scan.
bool JsonNestingWithin(std::string_view text, int maxDepth);

}  // namespace quenvale
