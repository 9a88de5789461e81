#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Sprite.h"
#include "platform/runtime/Component.h"

namespace quenvale {

class GameManager;

class GameObject;
class Image;
class ScrollView;
class Text;
struct LeaderboardResponse;

// The three list buttons of the screen, resolved from their names once, when the scene wires them.
enum class LeaderboardButton { Players, Regions, Stellix };
std::optional<LeaderboardButton> FindLeaderboardButton(std::string_view name);
// Throws std::invalid_argument for a name that is not one of the three.
void RequireLeaderboardButton(std::string_view name);

// The ranking screen: the best players, the best countries and the partner event's round, 100 rows at
// most, with the player's own row fixed below them. It sits on the screen object the controller opens and
// closes; every list it asks for follows an upload of the player's state.
class Leaderboard : public ComponentBase<Leaderboard> {
 public:
  // The controller of the game scene the screen belongs to (set by the scene): its stores, its upload and
  // the player's total.
  GameManager* TheGame = nullptr;

  static constexpr int ROW_COUNT = 100;
  static constexpr float UPDATE_TIMER_INTERVALL = 0.1f;
  // Seconds between the opening and the upload: the screen's own animation plays meanwhile.
  static constexpr float OPENING_UPLOAD_DELAY = 0.4f;

  // The list showing.
  enum ListType : std::int32_t { Players = 0, Regions = 1, Stellix = 2 };

  // --- engine callbacks ------------------------------------------------------------------------------
  void Start() override;      // numbers the rank column
  void Update() override;     // the countdown
  void OnDisable() override;  // the next opening starts with the loading indicator

  // --- operations ------------------------------------------------------------------------------------
  // Prepares the screen when the controller opens it: the players list, the own row's placeholder, and
  // the upload OPENING_UPLOAD_DELAY seconds later.
  void Reset();
  // The list buttons "PLAYERS", "REGIONS" and "STELLIX"; the button of the list showing does nothing.
  void OnButtonPressed(const std::string& name);
  void OnButtonPressed(LeaderboardButton button);
  // The delayed half of the opening: posts the upload.
  void OnAnimationFinishedInvoke();
  // The answer to the screen's own uploads: anything but "server_error" asks for the list showing.
  void OnGameStateResponse(const std::string& response);
  void RequestLeaderboard();
  // Shows a list answer of the list showing, while the screen is open; anything else is ignored.
  void OnLeaderboardResponse(const std::string& response);
  // The own row before its list arrives: the stored name (or the country on the regions list), its flag,
  // no rank and no score.
  void FillEmptyPlayerDatas();
  // The flag picture of a country code; the unknown-country flag for "UNKNOWN", a code outside the country
  // table or a country without a flag of its own.
  SpriteRef GetFlagSprite(const std::string& countryCode) const;

  // The countdown's text for the milliseconds left, into out (cleared first): HH:MM:SS, after the days
  // when there are any ("6d 23:59:50"), with the seconds counted up, so a round never shows 00:00:00 while
  // it still runs; "Event offline" from 0 on.
  static void WriteCountdownText(double millis, std::string& out);
  // Rows up to this index show "?" instead of their score on the partner list (-1: none).
  static int HiddenScoresUpTo(std::int64_t listEndTime, int playerRank);

  // --- state -----------------------------------------------------------------------------------------
  int currentLeaderboardActiveType = Players;
  bool firstResponse = true;
  double timer = 0.0;  // milliseconds left in the partner event's round
  float timeSinceLastUpdateTimer = 0.0f;
  std::string sb;  // the countdown's text, built in place
  // What this screen has posted this run, and how many countdown texts it wrote (the traffic log and the
  // headless dump show them).
  int uploadsPosted = 0;
  int listRequestsPosted = 0;
  int countdownTextsWritten = 0;
  // The row that shows the player's own entry, or -1.
  int ownRow = -1;

  // --- scene references (set by the scene builder) ---------------------------------------------------
  GameObject* ContentContainer = nullptr;  // its children 0 to 99 are the rows
  ScrollView* TheScrollRect = nullptr;
  Image* PlayersButtonImage = nullptr;
  Image* RegionsButtonImage = nullptr;
  Image* StellixButtonImage = nullptr;
  std::array<Color, 2> ButtonColors{Color::white, Color::white};  // [0] not selected, [1] selected
  GameObject* LoadingBar = nullptr;
  std::array<Color, 2> ItemBackgroundColors{Color::white, Color::white};  // [0] a row, [1] the own row
  Text* MyNameText = nullptr;
  Text* MyScoreText = nullptr;
  Text* MyRankText = nullptr;
  Image* MyFlagImage = nullptr;
  Text* LeaderboardHeaderText = nullptr;
  std::vector<Text*> PlayerNameTexts;
  std::vector<Text*> PlayerScoreTexts;
  std::vector<Image*> FlagsImages;
  std::vector<Image*> BackgroundImages;
  std::vector<Text*> RankTexts;
  GameObject* TheResetPopup = nullptr;
  ScrollView* ResetScrollRect = nullptr;
  std::vector<Text*> ResetTexts;  // [0] takes the server's text; the others are the scene's
  GameObject* TheResetSuccessfullyPopup = nullptr;
  Text* TimerText = nullptr;
  Text* UniqueIDText = nullptr;
  // Says what a "?" score means, while the event's list hides some.
  GameObject* HiddenScoresNote = nullptr;

 private:
  // What one list answer puts on screen (LeaderboardLists.cpp).
  struct ListView;
  static std::optional<ListView> RankedRows(const LeaderboardResponse& answer, int hiddenUpTo);

  void SelectList(ListType type, const char* title);
  void PostUpload();
  void ShowPlayersList(const LeaderboardResponse& answer);
  void ShowRegionsList(const LeaderboardResponse& answer);
  void ShowEventList(const LeaderboardResponse& answer);
  void OfferNewRound(const LeaderboardResponse& answer);
  // Lays the popup's texts out one below the other and makes the scrolling content as tall as they are.
  void FitResetContent();
  void ShowList(const ListView& view, std::int64_t listEndTime);
  void ShowRow(int row, const std::string& name, const std::string& score, const std::string& countryCode);
  void HideRowsFrom(int row);
  void HighlightRow(int row);
  // What every answer that was not ignored does: the countdown starts from the server's end time, and
  // the list replaces the loading indicator.
  void StartCountdown(std::int64_t listEndTime);
  void WriteCountdown();
};

}  // namespace quenvale
