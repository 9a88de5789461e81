// The leaderboard's life on screen: opening, the list buttons, the requests that fetch a list, the own
// row's placeholder, the flags and the countdown of the partner event's round.

#include "server/Leaderboard.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/storage/PlainStore.h"
#include "platform/storage/SecureStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "wire/Country.h"
#include "wire/Records.h"

namespace quenvale {

namespace {

// References left null by the scene are skipped here and in the next two helpers, so a scene
// without some of the widgets still runs the same code.
void SetText(Text* text, std::string value) {
  if (text)
    text->SetText(std::move(value));
}

void SetActive(GameObject* object, bool active) {
  if (object)
    object->SetActive(active);
}

void Tint(Image* image, const Color& color) {
  if (image)
    image->color = color;
}

// Pads with one zero but never cuts: 7 becomes "07" and 123 would stay "123". The value must not
// be negative, or the zero would land before the minus sign.
void AppendTwoDigits(std::string& out, std::int64_t value) {
  if (value < 10)
    out.push_back('0');
  // A 64-bit integer takes at most 20 characters with its sign, so the conversion always fits and
  // ec needs no check.
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end);
}

}  // namespace

std::optional<LeaderboardButton> FindLeaderboardButton(std::string_view name) {
  if (name == "PLAYERS")
    return LeaderboardButton::Players;
  if (name == "REGIONS")
    return LeaderboardButton::Regions;
  if (name == "STELLIX")
    return LeaderboardButton::Stellix;
  return std::nullopt;
}

void RequireLeaderboardButton(std::string_view name) {
  if (!FindLeaderboardButton(name))
    throw std::invalid_argument("unknown leaderboard button name \"" + std::string(name) + "\"");
}

void Leaderboard::Start() {
  // The numbers belong to the rows, not to the entries: list answers fill names, scores and flags
  // by row and leave these texts alone.
  for (std::size_t i = 0; i < RankTexts.size(); ++i)
    SetText(RankTexts[i], std::to_string(i + 1));
}

void Leaderboard::OnDisable() {
  SetActive(LoadingBar, true);
  SetActive(ContentContainer, false);
}

void Leaderboard::Reset() {
  if (currentLeaderboardActiveType != Players) {
    currentLeaderboardActiveType = Players;
    Tint(PlayersButtonImage, ButtonColors[1]);
    Tint(RegionsButtonImage, ButtonColors[0]);
    Tint(StellixButtonImage, ButtonColors[0]);
    SetText(LeaderboardHeaderText, "Top 100:");
  }
  // Outside the branch above, so the ID line is hidden even when the players list was already
  // selected.
  SetActive(UniqueIDText ? &UniqueIDText->gameObject() : nullptr, false);
  FillEmptyPlayerDatas();
  if (TheScrollRect)
    TheScrollRect->StopMovement();
  // A list button pressed during this delay does not cancel the call. Both uploads then go out,
  // and each answer asks for the list showing by that time.
  Invoke(&Leaderboard::OnAnimationFinishedInvoke, OPENING_UPLOAD_DELAY);
}

void Leaderboard::OnButtonPressed(const std::string& name) {
  // An unknown name is dropped silently here, whereas RequireLeaderboardButton throws for it.
  if (const std::optional<LeaderboardButton> button = FindLeaderboardButton(name))
    OnButtonPressed(*button);
}

void Leaderboard::OnButtonPressed(LeaderboardButton button) {
  switch (button) {
    case LeaderboardButton::Players:
      SelectList(Players, "Top 100:");
      break;
    case LeaderboardButton::Regions:
      SelectList(Regions, "Regions:");
      break;
    case LeaderboardButton::Stellix:
      SelectList(Stellix, "Stellix Ranking:");
      break;
  }
}

void Leaderboard::SelectList(ListType type, const char* title) {
  if (currentLeaderboardActiveType == type)
    return;
  // Set before anything below runs: FillEmptyPlayerDatas reads it to choose the own row's texts,
  // and OnLeaderboardResponse drops answers for the list just left.
  currentLeaderboardActiveType = type;
  if (HiddenScoresNote)
    HiddenScoresNote->SetActive(false);  // until the event's answer hides a score
  if (UniqueIDText) {
    const GameManager* game = TheGame;
    const bool event = type == Stellix;
    // Shows the first 8 characters of the ID; substr takes a shorter or empty one as it is.
    if (event && game && game->secureStore)
      UniqueIDText->SetText("Your ID: " +
                            game->secureStore->GetString(keys::UniquePlayerID, "").substr(0, 8));
    UniqueIDText->gameObject().SetActive(event);
  }
  Tint(PlayersButtonImage, ButtonColors[type == Players ? 1 : 0]);
  Tint(RegionsButtonImage, ButtonColors[type == Regions ? 1 : 0]);
  Tint(StellixButtonImage, ButtonColors[type == Stellix ? 1 : 0]);
  SetText(LeaderboardHeaderText, title);
  FillEmptyPlayerDatas();
  if (TheScrollRect)
    TheScrollRect->StopMovement();

  if (const GameManager* game = TheGame)
    game->DoHaptic(HapticType::Light);
  // Holds until StartCountdown swaps the two back, once an answer for this list has been accepted.
  SetActive(LoadingBar, true);
  SetActive(ContentContainer, false);
  // A switch asks at once: only the opening waits for the screen's animation.
  PostUpload();
}

void Leaderboard::OnAnimationFinishedInvoke() {
  PostUpload();
}

// First link of the chain behind each list: the upload's answer reaches OnGameStateResponse, which
// calls RequestLeaderboard, whose answer goes to OnLeaderboardResponse.
void Leaderboard::PostUpload() {
  GameManager* game = TheGame;
  if (!game)
    return;
  ++uploadsPosted;
  // The answer arrives later, when the screen may be gone; the weak reference then yields null and
  // the answer is dropped.
  WeakRef<Leaderboard> self(this);
  ServerTraffic* traffic = game->traffic();
  if (!traffic)
    return;
  traffic->StartPostRequest(ServerTraffic::UPLOAD_SAVE, game->GetGameStateJson(),
                            [self](const std::string& answer) {
                              if (Leaderboard* screen = self.get())
                                screen->OnGameStateResponse(answer);
                            });
}

void Leaderboard::OnGameStateResponse(const std::string& response) {
  // The controller's own answer handling stays out of it: this upload only makes the list current.
  if (response != "server_error")
    RequestLeaderboard();
}

// The list type is read now, not when the upload was posted, so a switch made during the upload
// already counts.
void Leaderboard::RequestLeaderboard() {
  GameManager* game = TheGame;
  if (!game)
    return;
  // Indexed by ListType, so the order must stay players 0, regions 1, event 2.
  static constexpr std::int32_t kRequestTypes[] = {kPlayersList, kRegionsList, kEventList};
  LeaderboardRequest request;
  request.UniquePlayerID =
      game->secureStore ? game->secureStore->GetString(keys::UniquePlayerID, "EMPTY") : std::string("EMPTY");
  request.RequestType = kRequestTypes[currentLeaderboardActiveType];
  ++listRequestsPosted;
  WeakRef<Leaderboard> self(this);
  if (ServerTraffic* traffic = game->traffic()) {
    traffic->StartPostRequest(ServerTraffic::GET_LEADERBOARD, WriteLeaderboardRequest(request),
                              [self](const std::string& answer) {
                                if (Leaderboard* screen = self.get())
                                  screen->OnLeaderboardResponse(answer);
                              });
  }
}

void Leaderboard::FillEmptyPlayerDatas() {
  const GameManager* game = TheGame;
  const SecureStore* store = game ? game->secureStore : nullptr;
  const PlainStore* plain = game ? game->plainStore : nullptr;
  const bool regions = currentLeaderboardActiveType == Regions;
  if (!regions)
    SetText(MyNameText, plain ? plain->GetString(keys::PlayerName, "Player") : std::string("Player"));
  SetText(MyRankText, currentLeaderboardActiveType == Stellix ? "SX Rank: -" : "Rank: -");
  SetText(MyScoreText, "-");

  // A stored code outside the country table counts as "UNKNOWN".
  const std::string code = store ? store->GetString(keys::Country_Code, "UNKNOWN") : std::string("UNKNOWN");
  const int country = Country::IndexOfCode(code);
  // "UNKNOWN" is ruled out by its text, whatever index the country table may give it.
  const bool known = code != "UNKNOWN" && country >= 0;
  if (regions)
    SetText(MyNameText, known ? Country::CountryNames()[static_cast<std::size_t>(country)] : "UNKNOWN");
  if (MyFlagImage)
    MyFlagImage->sprite = GetFlagSprite(known ? code : "UNKNOWN");
}

SpriteRef Leaderboard::GetFlagSprite(const std::string& countryCode) const {
  const GameManager* game = TheGame;
  if (!game || game->FlagsSprites.empty())
    return nullptr;
  const std::vector<SpriteRef>& flags = game->FlagsSprites;
  // Before the flag names are read (start-up fills them), every code gets the unknown-country flag.
  const int index = Country::GetFlagIndex(countryCode, game->FlagsNamesList);
  // The last name is the unknown-country flag and is left to flags.back(): with 5 names, indexes 0
  // to 3 can match and 4 cannot. The second bound covers a sprite list shorter than the name list.
  const bool found = index >= 0 && index + 1 < static_cast<int>(game->FlagsNamesList.size()) &&
                     index < static_cast<int>(flags.size());
  return found ? flags[static_cast<std::size_t>(index)] : flags.back();
}

void Leaderboard::Update() {
  const float dt = engine().time().deltaTime;
  timer -= static_cast<double>(dt) * 1000.0;
  timeSinceLastUpdateTimer += dt;
  // With frames of 0.03 s the text is written every fourth frame, at 0.12 s. Dropping the surplus
  // costs no accuracy, because the text comes from timer, which runs on every frame.
  if (timeSinceLastUpdateTimer > UPDATE_TIMER_INTERVALL && !firstResponse) {
    timeSinceLastUpdateTimer = 0.0f;
    WriteCountdown();
  }
}

void Leaderboard::WriteCountdown() {
  WriteCountdownText(timer, sb);
  SetText(TimerText, sb);
  ++countdownTextsWritten;
}

void Leaderboard::WriteCountdownText(double millis, std::string& out) {
  out.clear();
  // Written as a negation so that NaN also ends here instead of reaching the integer cast.
  if (!(millis > 0.0)) {
    out += "Event offline";
    return;
  }
  // Rounding up turns 1 ms into 00:00:01. For 90061001 ms it gives 90062 seconds: 1 day, then 25 %
  // 24 = 1 hour, 1501 % 60 = 1 minute and 2 seconds, so "1d 01:01:02".
  const auto seconds = static_cast<std::int64_t>(std::ceil(millis / 1000.0));
  // A round of more than a day counts its days apart: "6d 23:59:50", not "167:59:50".
  if (const std::int64_t days = seconds / 86400; days > 0) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, days);
    out.append(digits, end);
    out += "d ";
  }
  AppendTwoDigits(out, seconds / 3600 % 24);
  out.push_back(':');
  AppendTwoDigits(out, seconds / 60 % 60);
  out.push_back(':');
  AppendTwoDigits(out, seconds % 60);
}

// Ranks count from 0. Rank 50 gives 39, so rows 0 to 39 are hidden and the ten just above the
// player stay readable. Ranks up to 10 give -1 or less, which hides nothing. A rank past the list
// gives 89, leaving the last ten rows readable. Without a running round nothing is hidden.
int Leaderboard::HiddenScoresUpTo(std::int64_t listEndTime, int playerRank) {
  if (listEndTime <= 0)
    return -1;
  if (playerRank < 0)
    return 1000;  // no entry of the player's own: every score stays hidden
  if (playerRank < ROW_COUNT)
    return playerRank - 11;
  return 89;
}

}  // namespace quenvale
