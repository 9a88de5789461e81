// The leaderboard screen: the title, three tabs, the round's countdown, 100 rows in a scrolling list with
// rank, flag, name and score, the player's own row fixed below them, the loading bar, and the two popups
// of the partner event's reset; and what the headless driver's dump shows of it.

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "art/ProceduralArt.h"
#include "art/SpriteNames.h"
#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "effects/RotationEffect.h"
#include "platform/render/CanvasSize.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/storage/SecureStore.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "scene/AnimatorPresets.h"
#include "scene/DumpRegistry.h"
#include "scene/GameScene.h"
#include "scene/UiFactory.h"
#include "server/Leaderboard.h"

namespace quenvale {
namespace {

using ui::Palette;

constexpr glm::vec2 kPanelSize{960.0f, 1720.0f};
constexpr glm::vec2 kListSize{900.0f, 1110.0f};
// Measured down from the panel's top edge. The tabs end at -257 and the countdown line at -340, so
// the list starts 30 units below that. It ends at -1480, which leaves 240 units at the bottom for
// the player's own row and the note under it.
constexpr float kListTop = -370.0f;
constexpr float kRowHeight = 96.0f;
// From one row's centre to the next: the row height of 96 plus a gap of 10. The content height in
// BuildList is reckoned from this too.
constexpr float kRowStep = 106.0f;
constexpr glm::vec2 kRowFlagSize{80.0f, 60.0f};
constexpr int kLoadingSpinnerSpeed = 180;  // degrees per second: a turn every two seconds

const Color kRowColor = Color::FromHex("#F7F0E6");
// More than decoration: the dump recognises the player's row in the list by this colour, so it
// must stay different from kRowColor.
const Color kOwnRowColor = Color::FromHex("#FFE3A3");

// The first three places are gold, silver and bronze.
Color RankInk(int row) {
  // The row counts from zero, so rows 0 to 2 take a medal colour and row 3 is the first in plain
  // ink. A negative row would read before the array.
  static const Color medals[3] = {Color::FromHex("#C9941A"), Color::FromHex("#8C96A3"),
                                  Color::FromHex("#B8713A")};
  return row < 3 ? medals[row] : Palette::kSoftInk;
}

// A box that moves a bright segment to and fro along its width while it is shown: the list is on its way.
class LoadingBarMotion : public ComponentBase<LoadingBarMotion> {
 public:
  GameObject* segment = nullptr;
  float period = 1.4f;  // seconds for one sweep there and back

  // Each showing starts again from the left end, since phase 0 puts the segment at its leftmost
  // place.
  void OnEnable() override { phase_ = 0.0f; }
  void Update() override {
    if (!segment)
      return;
    // The phase is a fraction of one full sweep and stays below 1. A long frame does no harm: 3.5
    // seconds at a period of 1.4 adds 2.5 sweeps, of which only the half is kept. The period must
    // not be zero.
    phase_ = std::fmod(phase_ + engine().time().deltaTime / period, 1.0f);
    // The width comes from the box that holds this component, not from the track. BuildList makes
    // both 420 wide; if they differ, the segment stops short of the track's ends or runs past
    // them.
    const float travel = gameObject().rect.size.x - segment->rect.size.x;
    // Eased: the segment slows at either end as a swing does.
    const float t = 0.5f - 0.5f * std::cos(phase_ * 2.0f * 3.14159265f);
    // With a box of 420 and a segment of 130 the travel is 290. Phase 0 gives x = -145, phase 0.25
    // the middle, phase 0.5 gives +145, and the second half of the phase leads back.
    segment->rect.anchoredPosition.x = -travel * 0.5f + travel * t;
  }

 private:
  float phase_ = 0.0f;
};

// Keeps a label on one line: a text wider than maxWidth shrinks to fit, growing from its aligned edge.
Text& OneLine(Text& text, float maxWidth) {
  // The label must arrive placed by its centre. Moving the pivot to the aligned edge would shift
  // the box, so the position moves by half the width to make up for it: a name at x = 408, 380
  // wide, becomes a left edge at 218. Call this once per label, as a second call would shift it
  // again. Other alignments keep their pivot.
  text.wrap = false;
  text.fitWidth = true;
  text.fitMaxWidth = maxWidth;
  RectTransform& rect = text.gameObject().rect;
  if (text.alignment == TextAnchor::MiddleLeft) {
    rect.pivot = {0.0f, 0.5f};
    rect.anchoredPosition.x -= rect.size.x * 0.5f;
  } else if (text.alignment == TextAnchor::MiddleRight) {
    rect.pivot = {1.0f, 0.5f};
    rect.anchoredPosition.x += rect.size.x * 0.5f;
  }
  return text;
}

// Makes an empty label for text from outside, such as player names; the board's pointers to these
// labels are how they get filled. Labels whose text the game composes itself use ui::Label
// directly and so keep their markup.
Text& PlainLabel(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                 float fontSize, Color color, TextAnchor alignment, bool bold) {
  Text& text =
      ui::Label(parent, std::move(name), anchor, position, size, "", fontSize, color, alignment, bold);
  // What the server sends is shown as it came: no markup of its own is read.
  text.richText = false;
  return text;
}

Image& Picture(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
               Color tint, SpriteRef sprite) {
  Image& image = ui::Panel(parent, std::move(name), anchor, position, size, tint, std::move(sprite));
  // Pictures, and the list rows made from them, take no pointer hits, so they do not get in the
  // way of what lies behind them. The veils set this the other way for the opposite reason.
  image.raycastTarget = false;
  return image;
}

// Starts without a sprite, which the dump reports as an empty flag name. The aspect is preserved,
// so a flag of other proportions fits inside the box without being stretched.
Image& Flag(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  Image& flag = Picture(parent, std::move(name), anchor, position, size, Color::white, nullptr);
  flag.preserveAspect = true;
  return flag;
}

void BuildTabs(GameObject& panel, Leaderboard& board) {
  struct Tab {
    const char* name;
    const char* caption;
    // A pointer to member, so that the table itself says which of the board's fields receives the
    // tab's image.
    Image* Leaderboard::*image;
  };
  static constexpr Tab tabs[] = {{"PLAYERS", "Players", &Leaderboard::PlayersButtonImage},
                                 {"REGIONS", "Regions", &Leaderboard::RegionsButtonImage},
                                 {"STELLIX", "Stellix", &Leaderboard::StellixButtonImage}};
  for (int i = 0; i < 3; ++i) {
    const Tab& tab = tabs[i];
    // Dereferenced without a check: every name in the table must be one that FindLeaderboardButton
    // knows, so a renamed tab has to change in both places.
    const LeaderboardButton which = *FindLeaderboardButton(tab.name);
    // The centres fall at x = -295, 0 and 295; with buttons 280 wide that leaves gaps of 15. The
    // first tab starts in the accent colour as the chosen one.
    Button& button =
        ui::TextButton(panel, tab.name, {0.5f, 1.0f}, {-295.0f + 295.0f * i, -205.0f}, {280.0f, 104.0f},
                       tab.caption, i == 0 ? Palette::kAccent : Palette::kQuiet, Palette::kInk);
    // The tab is copied, but the board is held by reference. That holds because the button sits in
    // the tree under the object that carries the board.
    button.AddListener([&board, which](const std::string&) { board.OnButtonPressed(which); });
    board.*tab.image = button.gameObject().GetComponent<Image>();
  }
}

void BuildRows(GameObject& content, Leaderboard& board) {
  for (int i = 0; i < Leaderboard::ROW_COUNT; ++i) {
    // The centre of the row, measured down from the content's top, with 6 units of margin above
    // the first. Row 0 lies at -54 and covers -6 to -102; row 1 lies at -160 and starts at -112.
    const float y = -kRowStep * static_cast<float>(i) - kRowHeight * 0.5f - 6.0f;
    Image& row = Picture(content, "Row_" + std::to_string(i), {0.5f, 1.0f}, {0.0f, y},
                         {kListSize.x - 20.0f, kRowHeight}, kRowColor, ui::RoundedSprite());
    GameObject& box = row.gameObject();
    // Each pass adds one entry to each of the five lists, so the same index means the same row in
    // all of them. The dump relies on this when it checks only the background and then reads the
    // others.
    board.BackgroundImages.push_back(&row);
    board.RankTexts.push_back(&ui::Label(box, "RankText", {0.0f, 0.5f}, {62.0f, 0.0f}, {100.0f, 80.0f}, "",
                                         i < 3 ? 44.0f : 38.0f, RankInk(i), TextAnchor::MiddleCenter, true));
    board.FlagsImages.push_back(&Flag(box, "FlagImage", {0.0f, 0.5f}, {162.0f, 0.0f}, kRowFlagSize));
    // The name may run from x = 218 to 588 and the score, aligned to 860, back to 610 at most, so
    // the two cannot meet however long either text is.
    board.PlayerNameTexts.push_back(
        &OneLine(PlainLabel(box, "PlayerNameText", {0.0f, 0.5f}, {408.0f, 0.0f}, {380.0f, 80.0f}, 40.0f,
                            Palette::kInk, TextAnchor::MiddleLeft, false),
                 370.0f));
    // The score is the game's own format of the server's amount (its colour tags are the game's).
    board.PlayerScoreTexts.push_back(
        &OneLine(ui::Label(box, "PlayerScoreText", {1.0f, 0.5f}, {-150.0f, 0.0f}, {260.0f, 80.0f}, "", 40.0f,
                           Palette::kInk, TextAnchor::MiddleRight, true),
                 250.0f));
    // Rows start hidden, and the dump leaves hidden rows out, so an unfilled list is reported as
    // empty.
    box.SetActive(false);
  }
}

void BuildList(GameObject& panel, Leaderboard& board) {
  GameObject& viewport =
      ui::Box(panel, "LeaderboardScrollRect", {0.5f, 1.0f}, {0.0f, kListTop - kListSize.y * 0.5f}, kListSize);
  // The extra 12 units cover the 6 above the first row and, with the last row's unused gap, leave
  // 16 below the last one.
  GameObject& content = ui::Box(viewport, "Content", {0.5f, 1.0f}, {0.0f, 0.0f},
                                {kListSize.x, kRowStep * Leaderboard::ROW_COUNT + 12.0f});
  // Hung by its top edge from the viewport's top edge, so that position 0 shows the first row and
  // the tall content extends downwards.
  content.rect.pivot = {0.5f, 1.0f};
  ScrollView& scroll = viewport.AddComponent<ScrollView>();
  scroll.content = &content;
  BuildRows(content, board);
  // The first opening starts with the loading bar, as every later one does after the screen closed.
  content.SetActive(false);
  board.ContentContainer = &content;
  board.TheScrollRect = &scroll;

  // A child of the viewport and not of the content, so it can be shown while the content is
  // switched off.
  GameObject& loading = ui::Box(viewport, "LoadingBar", {0.5f, 0.5f}, {0.0f, 60.0f}, {420.0f, 130.0f});
  ui::Label(loading, "LoadingCaption", {0.5f, 1.0f}, {0.0f, -30.0f}, {420.0f, 60.0f}, "Loading ranks...",
            40.0f, Palette::kSoftInk, TextAnchor::MiddleCenter, false);
  Image& track = Picture(loading, "Track", {0.5f, 0.0f}, {0.0f, 25.0f}, {420.0f, 22.0f}, Palette::kQuiet,
                         ui::RoundedSprite());
  // Anchored at the middle of the track, because LoadingBarMotion writes offsets to either side of
  // the centre.
  Image& segment = Picture(track.gameObject(), "Segment", {0.5f, 0.5f}, {0.0f, 0.0f}, {130.0f, 22.0f},
                           Palette::kAccent, ui::RoundedSprite());
  loading.AddComponent<LoadingBarMotion>().segment = &segment.gameObject();
  // A roll above the caption turns on its own axis while the ranks load, and stops with the bar.
  Image& roll =
      Picture(loading, "LoadingSpinner", {0.5f, 1.0f}, {0.0f, 75.0f}, {110.0f, 110.0f}, Color::white,
              MakeSprite(sprite_names::Art(ProceduralArt::kRollIcon), {128.0f, 128.0f}));
  roll.gameObject().AddComponent<RotationEffect>().Speed = kLoadingSpinnerSpeed;
  board.LoadingBar = &loading;
}

void BuildOwnRow(GameObject& panel, Leaderboard& board) {
  // Anchored to the panel's bottom: it covers 80 to 220 units above it, 20 below the end of the
  // list. It is outside the viewport, so scrolling does not move it.
  Image& row = Picture(panel, "MyRow", {0.5f, 0.0f}, {0.0f, 150.0f}, {kListSize.x, 140.0f}, kOwnRowColor,
                       ui::RoundedSprite());
  GameObject& box = row.gameObject();
  board.MyFlagImage = &Flag(box, "MyFlagImage", {0.0f, 0.5f}, {82.0f, 0.0f}, {104.0f, 78.0f});
  // Only the name is a plain label here; rank and score below keep their markup. The name and the
  // rank are stacked, at 24 above and 30 below the row's middle, and share a left edge at 155.
  board.MyNameText = &OneLine(PlainLabel(box, "MyNameText", {0.0f, 0.5f}, {345.0f, 24.0f}, {380.0f, 60.0f},
                                         42.0f, Palette::kInk, TextAnchor::MiddleLeft, true),
                              370.0f);
  board.MyRankText = &OneLine(ui::Label(box, "MyRankText", {0.0f, 0.5f}, {345.0f, -30.0f}, {380.0f, 50.0f},
                                        "", 34.0f, Palette::kSoftInk, TextAnchor::MiddleLeft, true),
                              370.0f);
  board.MyScoreText = &OneLine(ui::Label(box, "MyScoreText", {1.0f, 0.5f}, {-160.0f, 0.0f}, {280.0f, 90.0f},
                                         "", 44.0f, Palette::kInk, TextAnchor::MiddleRight, true),
                               280.0f);
}

// Returns the inner panel, to which callers add their content. The popup as a whole, with veil and
// animator, is that panel's parent, and this is what callers hand to the board to show and hide.
GameObject& PopupPanel(GameObject& parent, std::string name, glm::vec2 size, std::string title,
                       const std::string& icon, Color iconTint) {
  GameObject& root = ui::Box(parent, std::move(name), {0.5f, 0.5f}, {0.0f, 0.0f}, kCanvasReferenceSize);
  Image& veil = ui::Panel(root, "Veil", {0.5f, 0.5f}, {0.0f, 0.0f}, kCanvasReferenceSize, Palette::kDim);
  // Takes the pointer hits over the whole canvas, so that the screen beneath cannot be pressed
  // while the popup is open.
  veil.raycastTarget = true;
  Image& panel =
      ui::Panel(root, "Panel", {0.5f, 0.5f}, {0.0f, 0.0f}, size, Palette::kPanel, ui::RoundedSprite());
  Picture(panel.gameObject(), "Icon", {0.5f, 1.0f}, {0.0f, -110.0f}, {130.0f, 130.0f}, iconTint,
          ui::IconSprite(icon));
  ui::Label(panel.gameObject(), "Title", {0.5f, 1.0f}, {0.0f, -240.0f}, {size.x - 120.0f, 90.0f},
            std::move(title), 60.0f, Palette::kInk, TextAnchor::MiddleCenter, true);
  root.AddComponent<Animator>(MakePopupController());
  root.SetActive(false);
  return panel.gameObject();
}

void BuildResetPopup(GameObject& screen, Leaderboard& board) {
  GameObject& panel = PopupPanel(screen, "ResetPopup", {920.0f, 1420.0f}, "A new round begins!",
                                 "laurels-trophy", Color::FromHex("#C9941A"));
  // Reaches from 310 to 1070 units below the panel's top, between the title, which ends at 285,
  // and the upper button, which starts at 1095. Longer text has to scroll within it.
  GameObject& viewport = ui::Box(panel, "ResetScrollRect", {0.5f, 1.0f}, {0.0f, -690.0f}, {800.0f, 760.0f});
  GameObject& content = ui::Box(viewport, "Content", {0.5f, 1.0f}, {0.0f, 0.0f}, {800.0f, 760.0f});
  content.rect.pivot = {0.5f, 1.0f};
  ScrollView& scroll = viewport.AddComponent<ScrollView>();
  scroll.content = &content;
  Text& offer = PlainLabel(content, "ResetText", {0.5f, 1.0f}, {0.0f, 0.0f}, {780.0f, 100.0f}, 46.0f,
                           Palette::kInk, TextAnchor::UpperCenter, true);
  Text& terms = ui::Label(
      content, "ResetTerms", {0.5f, 1.0f}, {0.0f, 0.0f}, {780.0f, 100.0f},
      "Joining starts you afresh: your paper, your all-time total and every item you bought go back to "
      "zero, and "
      "every roll you make from then on counts for the Stellix ranking of this round.",
      38.0f, Palette::kSoftInk, TextAnchor::UpperCenter);
  // Both texts start at the same spot with a nominal height of 100. With the pivot on the top
  // edge, a text's y is where it begins, and a greater height extends downwards only.
  for (Text* text : {&offer, &terms})
    text->gameObject().rect.pivot = {0.5f, 1.0f};
  // The order matters: the dump reads entry 0 as the offer.
  board.ResetTexts = {&offer, &terms};
  board.ResetScrollRect = &scroll;

  ui::TextButton(panel, "RESET", {0.5f, 0.0f}, {0.0f, 260.0f}, {700.0f, 130.0f}, "Reset and join",
                 Palette::kAccent, Palette::kAccentInk);
  Button& notNow = ui::TextButton(panel, "EXIT_RESET", {0.5f, 0.0f}, {0.0f, 110.0f}, {700.0f, 110.0f},
                                  "Not now", Palette::kQuiet, Palette::kInk);
  // Escape is tied to the declining button and not to RESET, because joining wipes the player's
  // progress.
  ui::CloseOnEscapeWith(*panel.parent(), notNow);
  board.TheResetPopup = panel.parent();
}

void BuildResetSuccessPopup(GameObject& screen, Leaderboard& board) {
  GameObject& panel = PopupPanel(screen, "ResetSuccessfullyPopup", {860.0f, 900.0f}, "You're in!",
                                 "check-mark", Color::FromHex("#2FAE5F"));
  ui::Label(panel, "ResetSuccessText", {0.5f, 0.5f}, {0.0f, -40.0f}, {740.0f, 300.0f},
            "Your progress starts afresh in the new Stellix round. Every roll you make now counts for its "
            "ranking: good luck!",
            44.0f, Palette::kInk, TextAnchor::MiddleCenter);
  Button& go = ui::TextButton(panel, "RESET_SUCCESSFULLY", {0.5f, 0.0f}, {0.0f, 120.0f}, {600.0f, 130.0f},
                              "Let's go", Palette::kAccent, Palette::kAccentInk);
  ui::CloseOnEscapeWith(*panel.parent(), go);
  board.TheResetSuccessfullyPopup = panel.parent();
}

}  // namespace

// Builds the whole screen as one tree under the canvas and fills the board's pointers on the way.
// They are plain pointers to objects in that tree, so anything removed from it later must also be
// cleared on the board.
void BuildLeaderboardScreen(GameObject& canvas, GameManager& game) {
  GameObject& root = ui::Box(canvas, "Leaderboard", {0.5f, 0.5f}, {0.0f, 0.0f}, kCanvasReferenceSize);
  Image& veil = ui::Panel(root, "Veil", {0.5f, 0.5f}, {0.0f, 0.0f}, kCanvasReferenceSize, Palette::kDim);
  veil.raycastTarget = true;
  Image& panelImage =
      ui::Panel(root, "Panel", {0.5f, 0.5f}, {0.0f, 0.0f}, kPanelSize, Palette::kPanel, ui::RoundedSprite());
  GameObject& panel = panelImage.gameObject();
  // Added before the parts are built, since each of the Build functions below writes what it makes
  // into the board.
  Leaderboard& board = root.AddComponent<Leaderboard>();
  board.TheGame = &game;
  // Both colour lists hold the ordinary colour at index 0 and the highlighted one at index 1; the
  // dump uses index 1 of the row colours.
  board.ButtonColors = {Palette::kQuiet, Palette::kAccent};
  board.ItemBackgroundColors = {kRowColor, kOwnRowColor};

  Picture(panel, "TitleIcon", {0.5f, 1.0f}, {-300.0f, -82.0f}, {84.0f, 84.0f}, Color::FromHex("#C9941A"),
          ui::IconSprite("podium-winner"));
  board.LeaderboardHeaderText =
      &ui::Label(panel, "LeaderboardHeaderText", {0.5f, 1.0f}, {20.0f, -82.0f}, {560.0f, 90.0f},
                 "Top 100:", 60.0f, Palette::kInk, TextAnchor::MiddleCenter, true);
  ui::CloseOnEscapeWith(root, ui::IconButton(panel, "LEADERBOARD_EXIT", {1.0f, 1.0f}, {-70.0f, -70.0f}, 96.0f,
                                             "cancel", Palette::kQuiet, Palette::kSoftInk));
  BuildTabs(panel, board);

  // The partner event's round: its countdown on every list, the player's identifier on the event's own.
  Picture(panel, "TimerIcon", {0.0f, 1.0f}, {70.0f, -310.0f}, {52.0f, 52.0f}, Palette::kSoftInk,
          ui::IconSprite("hourglass"));
  ui::Label(panel, "TimerCaption", {0.0f, 1.0f}, {220.0f, -310.0f}, {220.0f, 60.0f}, "Round ends in", 32.0f,
            Palette::kSoftInk, TextAnchor::MiddleLeft);
  board.TimerText = &ui::Label(panel, "TimerText", {0.0f, 1.0f}, {500.0f, -310.0f}, {340.0f, 60.0f}, "",
                               40.0f, Palette::kInk, TextAnchor::MiddleLeft, true);
  Text& id = PlainLabel(panel, "UniqueIDText", {1.0f, 1.0f}, {-250.0f, -310.0f}, {400.0f, 60.0f}, 36.0f,
                        Palette::kSoftInk, TextAnchor::MiddleRight, false);
  // Hidden until the event's own list needs it; while it is hidden the dump gives an empty
  // identifier, whatever the label holds.
  id.gameObject().SetActive(false);
  board.UniqueIDText = &id;
  Text& hidden = ui::Label(panel, "HiddenScoresNote", {0.5f, 0.0f}, {0.0f, 42.0f}, {kListSize.x, 50.0f},
                           "? = a top score kept secret until the round ends", 30.0f, Palette::kSoftInk,
                           TextAnchor::MiddleCenter);
  // When shown, it covers 17 to 67 units above the panel's bottom, just under the player's own
  // row, which starts at 80.
  hidden.gameObject().SetActive(false);
  board.HiddenScoresNote = &hidden.gameObject();

  BuildList(panel, board);
  BuildOwnRow(panel, board);
  // Over the screen, so that they cover its list and tabs.
  BuildResetPopup(root, board);
  BuildResetSuccessPopup(root, board);

  root.AddComponent<Animator>(MakePopupController());
  // Switched off only once the tree is complete, so the screen starts closed.
  root.SetActive(false);
  game.TheLeaderboard = &root;
}

namespace {

// A missing label reads as an empty string, so the dump can be taken of a board that is only
// partly filled.
std::string TextOf(const Text* text) {
  return text ? text->text() : std::string();
}

std::string SpriteName(const Image* image) {
  return image && image->sprite ? image->sprite->name : std::string();
}

// Asks about the parents too: a popup left switched on inside a closed leaderboard counts as not
// shown.
bool Shown(const GameObject* object) {
  return object && object->activeInHierarchy();
}

}  // namespace

// Adds the leaderboard's part to the dump. Without a registered DumpRegistry it does nothing, so
// callers need not check first.
void AddLeaderboardDump(Engine& engine) {
  auto* dump = engine.GetService<DumpRegistry>();
  if (!dump)
    return;
  // Runs at each dump and not now, so the game and its board are looked up afresh each time and
  // none is kept from an earlier scene. The engine is held by reference and must outlive the
  // registry's use of this function.
  dump->Add([&engine](nlohmann::json& out) {
    const GameManager* game = GameManager::Instance;
    const Leaderboard* board = game ? game->LeaderboardScreen() : nullptr;
    // Without a board the output gets no "leaderboard" entry at all, which differs from a closed
    // screen, where "open" is false.
    if (!board)
      return;
    nlohmann::json rows = nlohmann::json::array();
    for (std::size_t i = 0; i < board->BackgroundImages.size(); ++i) {
      const Image* background = board->BackgroundImages[i];
      // Looks at the row's own switch and not at its parents', so filled rows are still listed
      // while the loading bar hides the content or the screen is closed.
      if (!background || !background->gameObject().activeSelf())
        continue;
      // The player's own row is told by its background colour, not by name or rank.
      rows.push_back({{"rank", TextOf(board->RankTexts[i])},
                      {"name", TextOf(board->PlayerNameTexts[i])},
                      {"score", TextOf(board->PlayerScoreTexts[i])},
                      {"flag", SpriteName(board->FlagsImages[i])},
                      {"own", background->color == board->ItemBackgroundColors[1]}});
    }
    // In the order of the board's list numbers. The clamp below keeps a number out of range from
    // reading past the array: -1 gives "players" and 7 gives "stellix".
    const char* lists[] = {"players", "regions", "stellix"};
    // May be null or not yet initialised; the stored round then reads as -1 and the reset mark as
    // 0, the same values that are passed to GetInt as fallbacks.
    const SecureStore* store = engine.GetService<SecureStore>();
    // "open" is the screen's own switch, while the entries made with Shown also depend on the
    // parents. "resetText" is given even when its popup is hidden, so read it together with
    // "resetPopup".
    out["leaderboard"] = {
        {"open", board->gameObject().activeSelf()},
        {"list", lists[std::clamp(board->currentLeaderboardActiveType, 0, 2)]},
        {"header", TextOf(board->LeaderboardHeaderText)},
        {"timer", TextOf(board->TimerText)},
        {"uniqueId", Shown(board->UniqueIDText ? &board->UniqueIDText->gameObject() : nullptr)
                         ? TextOf(board->UniqueIDText)
                         : std::string()},
        {"loading", Shown(board->LoadingBar)},
        {"listShown", Shown(board->ContentContainer)},
        {"rows", std::move(rows)},
        {"own",
         {{"name", TextOf(board->MyNameText)},
          {"rank", TextOf(board->MyRankText)},
          {"score", TextOf(board->MyScoreText)},
          {"flag", SpriteName(board->MyFlagImage)}}},
        {"resetPopup", Shown(board->TheResetPopup)},
        {"resetText", board->ResetTexts.empty() ? std::string() : TextOf(board->ResetTexts[0])},
        {"resetSuccessPopup", Shown(board->TheResetSuccessfullyPopup)},
        {"uploadsPosted", board->uploadsPosted},
        {"listRequestsPosted", board->listRequestsPosted},
        {"countdownTextsWritten", board->countdownTextsWritten},
        {"lastEventCounterResponse", game->process().LastEventCounterResponse},
        {"storedRound",
         store && store->IsInitialized() ? store->GetInt(keys::Last_Stellix_Event_Counter, -1) : -1},
        {"resetMark", store && store->IsInitialized() ? store->GetInt(keys::RESET, 0) : 0},
    };
  });
}

}  // namespace quenvale
