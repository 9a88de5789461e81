#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backend/LeaderboardSnapshot.h"

namespace quenvale::backend {

// Entries a page of the rankings shows, and the most an API answer holds.
inline constexpr std::size_t kBoardPageSize = 100;
// The longest name the search takes, in bytes.
inline constexpr std::size_t kMaxSearchName = 64;
// The most places the search lists for one name.
inline constexpr std::size_t kMaxSearchResults = 20;

// "players", "countries" or "round", as the page's and the API's parameter names them.
std::string_view BoardParameter(BoardKind kind);
std::optional<BoardKind> BoardKindOf(std::string_view parameter);

// A score in the game's format for leaderboard scores (short units, no trailing zeros), split into the
// number and the letter code of the largest amounts ("" below them), which the game colours.
struct ScoreText {
  std::string number;
  std::string letterCode;
  std::string Plain() const { return number + letterCode; }
};
ScoreText ScoreTextOf(std::string_view score);

// The round's time left as the game's countdown writes it: H:MM:SS (hours two digits at least, not capped
// at a day), or "Event offline" when none is left.
std::string CountdownText(std::int64_t remainingMillis);

// Whether the list hides its scores: the round's while it runs, as the game shows it to a player without
// an entry, so the page tells no more than the game does.
bool ScoresHidden(const LeaderboardSnapshot& snapshot, BoardKind kind);

struct PageRequest {
  BoardKind kind = BoardKind::kPlayers;
  std::size_t page = 1;  // 1-based
  std::string name;      // the exact name searched for; "" for no search
};

// The page's HTML, every outside text escaped; where a running round's countdown goes, countdownAt says.
RenderedAnswer RenderLeaderboardPage(const LeaderboardSnapshot& snapshot, const PageRequest& request);
// The countdown's element for the time left, to go in at countdownAt.
std::string CountdownElement(std::int64_t remainingMillis);

}  // namespace quenvale::backend
