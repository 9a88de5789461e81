// A list answer on the leaderboard: the rows, the own row, the hidden scores of a running partner-event
// round, the offer of a new round and the countdown's start.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "numbers/BigRational.h"
#include "numbers/MyUtils.h"
#include "numbers/NumberError.h"
#include "platform/runtime/GameObject.h"
#include "platform/storage/SecureStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "server/Leaderboard.h"
#include "wire/Country.h"
#include "wire/Records.h"

namespace quenvale {
namespace {

// An amount as the rows show it, or nothing when the server's text is not an amount.
std::optional<std::string> Shown(const std::string& amount) {
  try {
    return MyUtils::Format(BigRational::Parse(amount), true, true, true);
  } catch (const NumberError&) {
    return std::nullopt;
  }
}

std::string ShownLifetimeTotal(const GameManager* game) {
  return MyUtils::Format(game ? game->overallToiletPaperCount : BigRational(), true, true, true);
}

}  // namespace

// What one answer puts on screen, worked out whole before anything is shown, so that an answer the game
// cannot read changes nothing.
struct Leaderboard::ListView {
  struct Row {
    std::string name;
    std::string score;
    std::string countryCode;
  };
  std::vector<Row> rows;
  int ownRow = -1;                  // the row of the player's own entry
  std::optional<std::string> rank;  // the own rank's text, when the answer gives one
  std::optional<std::string> score;
};

namespace {

// Entries the three parallel arrays all have.
std::size_t EntryCount(const LeaderboardResponse& answer) {
  return std::min({answer.PlayerNames.size(), answer.PlayerScores.size(), answer.PlayerCountryCodes.size()});
}

}  // namespace

// The players' or the partner event's rows in the server's order; rows up to hiddenUpTo show "?".
std::optional<Leaderboard::ListView> Leaderboard::RankedRows(const LeaderboardResponse& answer,
                                                             int hiddenUpTo) {
  ListView view;
  const std::size_t shown = std::min<std::size_t>(EntryCount(answer), Leaderboard::ROW_COUNT);
  for (std::size_t j = 0; j < shown; ++j) {
    std::optional<std::string> score = Shown(answer.PlayerScores[j]);
    if (!score)
      return std::nullopt;
    if (static_cast<int>(j) <= hiddenUpTo)
      score = "?";
    view.rows.push_back({answer.PlayerNames[j], std::move(*score), answer.PlayerCountryCodes[j]});
  }
  const int rank = answer.PlayerRank;
  if (rank >= 0 && rank < static_cast<int>(view.rows.size()))
    view.ownRow = rank;
  return view;
}

void Leaderboard::OnLeaderboardResponse(const std::string& response) {
  if (!gameObject().activeInHierarchy())
    return;
  const std::optional<LeaderboardResponse> read = ReadLeaderboardResponse(response);
  if (!read)
    return;
  const LeaderboardResponse& answer = *read;
  const int type = currentLeaderboardActiveType;
  // An answer for a list that no longer shows (the player switched meanwhile) changes nothing.
  switch (answer.ResponseType) {
    case kPlayersList:
      if (type != Players)
        return;
      ShowPlayersList(answer);
      break;
    case kRegionsList:
      if (type != Regions)
        return;
      ShowRegionsList(answer);
      break;
    case kEventList:
      if (type != Stellix)
        return;
      ShowEventList(answer);
      break;
    default:
      // No list of this kind: only the countdown and the loading indicator follow it.
      StartCountdown(answer.ListEndTime);
      break;
  }
}

void Leaderboard::ShowPlayersList(const LeaderboardResponse& answer) {
  std::optional<ListView> view = RankedRows(answer, -1);
  if (!view)
    return;
  // Any rank below 0 means the player has no entry; a rank past the list shows the own lifetime total.
  const int rank = answer.PlayerRank;
  if (rank < 0) {
    view->score = ShownLifetimeTotal(TheGame);
  } else {
    view->rank = "Rank: " + std::to_string(static_cast<long long>(rank) + 1);
    view->score =
        view->ownRow >= 0 ? view->rows[static_cast<std::size_t>(rank)].score : ShownLifetimeTotal(TheGame);
  }
  ShowList(*view, answer.ListEndTime);
}

void Leaderboard::ShowRegionsList(const LeaderboardResponse& answer) {
  ListView view;
  const std::size_t entries = EntryCount(answer);
  const int rank = answer.PlayerRank;
  for (std::size_t i = 0; i < entries && view.rows.size() < ROW_COUNT; ++i) {
    // A country this game's table does not know (a newer server's) has no name or flag here: it is left
    // out and the countries after it move up.
    const std::string& code = answer.PlayerCountryCodes[i];
    if (Country::IndexOfCode(code) < 0)
      continue;
    std::optional<std::string> score = Shown(answer.PlayerScores[i]);
    if (!score)
      return;
    if (static_cast<int>(i) == rank)
      view.ownRow = static_cast<int>(view.rows.size());
    view.rows.push_back({code == "UNKNOWN" ? "Unknown" : Country::NameOfCode(code), std::move(*score), code});
  }
  if (rank >= 0) {
    view.rank = "Rank: " + std::to_string(static_cast<long long>(rank) + 1);
    if (rank < static_cast<int>(entries)) {
      view.score = Shown(answer.PlayerScores[static_cast<std::size_t>(rank)]);
      if (!view.score)
        return;
    }
  }
  ShowList(view, answer.ListEndTime);
}

void Leaderboard::ShowEventList(const LeaderboardResponse& answer) {
  const int hiddenUpTo = HiddenScoresUpTo(answer.ListEndTime, answer.PlayerRank);
  std::optional<ListView> view = RankedRows(answer, hiddenUpTo);
  if (!view)
    return;
  if (HiddenScoresNote)
    HiddenScoresNote->SetActive(hiddenUpTo >= 0 && !view->rows.empty());
  if (answer.PlayerRank >= 0) {
    view->rank = "SX Rank: " + std::to_string(static_cast<long long>(answer.PlayerRank) + 1);
    if (!answer.SXPlayerScore.empty()) {
      view->score = Shown(answer.SXPlayerScore);
      if (!view->score)
        return;
    }
  }
  OfferNewRound(answer);
  ShowList(*view, answer.ListEndTime);
}

void Leaderboard::OfferNewRound(const LeaderboardResponse& answer) {
  GameManager* game = TheGame;
  const int stored =
      game && game->secureStore ? game->secureStore->GetInt(keys::Last_Stellix_Event_Counter, -1) : -1;
  if (answer.ListEndTime <= 0 || answer.StellixEventCounter <= stored)
    return;
  if (GameProcess* process = engine().GetService<GameProcess>())
    process->LastEventCounterResponse = answer.StellixEventCounter;
  if (!ResetTexts.empty() && ResetTexts[0])
    ResetTexts[0]->SetText(answer.LeaderboardResetText);
  FitResetContent();
  if (ResetScrollRect)
    ResetScrollRect->ScrollToTop();
  if (TheResetPopup)
    TheResetPopup->SetActive(true);
  if (game) {
    game->SetOutlineVisible(false);
    game->buttonPressed = false;
  }
}

void Leaderboard::FitResetContent() {
  GameObject* content = ResetScrollRect ? ResetScrollRect->content : nullptr;
  if (!content)
    return;
  constexpr float kGap = 36.0f;
  float y = 0.0f;
  for (Text* text : ResetTexts) {
    if (!text || !text->gameObject().activeSelf())
      continue;
    GameObject& box = text->gameObject();
    box.rect.anchoredPosition.y = -y;
    box.rect.size.y = text->preferredHeight();
    y += box.rect.size.y + kGap;
  }
  content->rect.size.y = y;
}

void Leaderboard::ShowList(const ListView& view, std::int64_t listEndTime) {
  const int count = static_cast<int>(view.rows.size());
  for (int row = 0; row < count; ++row) {
    const ListView::Row& shown = view.rows[static_cast<std::size_t>(row)];
    ShowRow(row, shown.name, shown.score, shown.countryCode);
  }
  HideRowsFrom(count);
  ownRow = view.ownRow;
  if (ownRow >= 0)
    HighlightRow(ownRow);
  if (view.rank && MyRankText)
    MyRankText->SetText(*view.rank);
  if (view.score && MyScoreText)
    MyScoreText->SetText(*view.score);
  StartCountdown(listEndTime);
}

void Leaderboard::ShowRow(int row, const std::string& name, const std::string& score,
                          const std::string& countryCode) {
  const auto at = static_cast<std::size_t>(row);
  if (ContentContainer && at < ContentContainer->childCount())
    ContentContainer->child(at).SetActive(true);
  if (at < PlayerNameTexts.size() && PlayerNameTexts[at])
    PlayerNameTexts[at]->SetText(name);
  if (at < PlayerScoreTexts.size() && PlayerScoreTexts[at])
    PlayerScoreTexts[at]->SetText(score);
  if (at < FlagsImages.size() && FlagsImages[at])
    FlagsImages[at]->sprite = GetFlagSprite(countryCode);
  if (at < BackgroundImages.size() && BackgroundImages[at])
    BackgroundImages[at]->color = ItemBackgroundColors[0];
}

void Leaderboard::HideRowsFrom(int row) {
  if (!ContentContainer)
    return;
  for (std::size_t at = static_cast<std::size_t>(std::max(row, 0));
       at < std::min<std::size_t>(ContentContainer->childCount(), ROW_COUNT); ++at)
    ContentContainer->child(at).SetActive(false);
}

void Leaderboard::HighlightRow(int row) {
  const auto at = static_cast<std::size_t>(row);
  if (at < BackgroundImages.size() && BackgroundImages[at])
    BackgroundImages[at]->color = ItemBackgroundColors[1];
}

void Leaderboard::StartCountdown(std::int64_t listEndTime) {
  timer = static_cast<double>(listEndTime);
  if (listEndTime < 0) {
    if (TimerText)
      TimerText->SetText("Event offline");
  } else {
    timeSinceLastUpdateTimer = 1.1f;  // written in the next frame
  }
  firstResponse = false;
  if (LoadingBar)
    LoadingBar->SetActive(false);
  if (ContentContainer)
    ContentContainer->SetActive(true);
  if (TheScrollRect)
    TheScrollRect->ScrollToTop();
}

}  // namespace quenvale
