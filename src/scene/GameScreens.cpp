// The screens and popups of the game scene: layout, texts and wiring.

#include <string>

#include "Config.h"
#include "art/ProceduralArt.h"
#include "art/SpriteNames.h"
#include "core/GameManager.h"
#include "effects/SwitchController.h"
#include "numbers/MyUtils.h"
#include "platform/render/CanvasSize.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "scene/AnimatorPresets.h"
#include "scene/GameScene.h"
#include "scene/UiFactory.h"
#include "screens/OpenHyperLinks.h"
#include "server/FlagCatalog.h"

namespace quenvale {
namespace {

using ui::Palette;

// A popup: a dim veil over the whole screen and a panel in the middle, inactive until opened.
struct Popup {
  // The object switched on and off as a whole; the builders below hand it to GameManager, which
  // opens and closes the popup through it.
  GameObject* root;
  // Parent for the popup's own content. Positions given to that content are relative to the panel,
  // not to the canvas.
  GameObject* panel;
};

// Builds veil, panel and title under one root and returns pointers into the scene tree; Popup owns
// neither object. The title box keeps 80 units free on both sides, so a panel 920 wide gets a
// title 760 wide. With animated set, the root also carries an Animator with the popup controller,
// as the settings and the number table do.
Popup MakePopup(GameObject& canvas, std::string name, glm::vec2 panelSize, std::string title, bool animated) {
  GameObject& root = ui::Box(canvas, std::move(name), {0.5f, 0.5f}, {0.0f, 0.0f}, kCanvasReferenceSize);
  Image& veil = ui::Panel(root, "Veil", {0.5f, 0.5f}, {0.0f, 0.0f}, kCanvasReferenceSize, Palette::kDim);
  veil.raycastTarget = true;  // nothing behind a popup takes a tap
  Image& panel =
      ui::Panel(root, "Panel", {0.5f, 0.5f}, {0.0f, 0.0f}, panelSize, Palette::kPanel, ui::RoundedSprite());
  ui::Label(panel.gameObject(), "Title", {0.5f, 1.0f}, {0.0f, -80.0f}, {panelSize.x - 160.0f, 90.0f},
            std::move(title), 64.0f, Palette::kInk, TextAnchor::MiddleCenter, true);
  if (animated)
    root.AddComponent<Animator>(MakePopupController());
  // Switched off once the frame is complete. Whatever a builder adds after this call therefore
  // goes under an inactive root, and nothing shows until the controller opens the popup.
  root.SetActive(false);
  return {&root, &panel.gameObject()};
}

// The cross in the panel's corner, which Escape presses too.
void AddCloseButton(const Popup& popup, const std::string& name) {
  // The name matters beyond the scene tree: the wiring pass picks the action by button name and
  // throws for one it does not know. Placing the cross under the panel also puts it within reach
  // of a pass that starts at the panel.
  Button& close = ui::IconButton(*popup.panel, name, {1.0f, 1.0f}, {-70.0f, -70.0f}, 96.0f, "cancel",
                                 Palette::kQuiet, Palette::kSoftInk);
  ui::CloseOnEscapeWith(*popup.root, close);
}

// Returns rich text markup, not plain text: the link tag carries the address and the colour and
// underline make it look tappable. It works only in a Text that has an OpenHyperLinks beside it,
// as the consent pages do. Link below uses the same colour, so change both together.
std::string PrivacyLink(const std::string& caption) {
  return "<link=\"" + std::string(config::kPrivacyPolicyUrl) + "\"><color=#1F7FB8><u>" + caption +
         "</u></color></link>";
}

// Our own consent texts. They say plainly what each answer changes and link to the privacy policy.
std::string AdsConsentText() {
  // The neighbouring literals are joined at compile time, so the first plus already has the
  // std::string from PrivacyLink on its right. A blank line in the markup separates the
  // paragraphs. This is page 0 of the consent popup.
  return "Quenvale is free to play. Rewarded videos are how we keep it that way: you choose to watch one "
         "for a booster, a bonus drop or doubled offline earnings, and nothing ever plays by itself.\n\n"
         "May our ad partner use an advertising identifier of this device to show you ads that fit your "
         "interests? If you say no, you still get every reward; the ads are just less personal.\n\n"
         "You can change your mind at any time under Settings. Details are in our " +
         PrivacyLink("privacy policy") + ".";
}

// The general form of PrivacyLink, for any address. Both arguments go into the markup unchanged,
// so a quote in the address would end the link attribute early.
std::string Link(const std::string& url, const std::string& caption) {
  return "<link=\"" + url + "\"><color=#1F7FB8><u>" + caption + "</u></color></link>";
}

std::string CreditsText() {
  // One block per source: a bold heading, the work, its origin and its licence. The CC BY licences
  // ask for credit, a link to the licence and a note of changes, which is why the sentence about
  // resizing and tinting belongs here; keep these parts when rewording, and update the block when
  // an asset source changes.
  return "<b>Icons</b>\nThe shop's and the screens' icons come from " +
         Link("https://game-icons.net", "Game Icons") + " by GameIcons (" +
         Link("https://github.com/game-icons/icons", "github.com/game-icons/icons") + "), licensed under " +
         Link("https://creativecommons.org/licenses/by/3.0/", "CC BY 3.0") +
         ". They are shown resized and tinted.\n\n"
         "<b>Word lists</b>\nPlayer names are checked against the List of Dirty, Naughty, Obscene, and "
         "Otherwise Bad Words (the naughty-words package, " +
         Link("https://github.com/LDNOOBW/List-of-Dirty-Naughty-Obscene-and-Otherwise-Bad-Words", "LDNOOBW") +
         "), licensed under " + Link("https://creativecommons.org/licenses/by/4.0/", "CC BY 4.0") +
         ".\n\n"
         "<b>Fonts</b>\nNoto Sans, by the Noto project, licensed under the " +
         Link("https://openfontlicense.org", "SIL Open Font License 1.1") +
         ".\n\n"
         "<b>Flags</b>\nThe country flags are the pictures of the flags package (" +
         Link("https://github.com/linuxmint/flags", "github.com/linuxmint/flags") +
         "), dedicated to the public domain.\n\n"
         "<b>Everything else</b>\nThe rolls, backgrounds, confetti and sounds are drawn and synthesised by "
         "the game itself.";
}

std::string AnalyticsConsentText() {
  // Page 1 of the consent popup, shown in place of the ads text. It promises that paper, name and
  // rank go to the game server whatever the answer is, so a change in what is shared has to be
  // reflected here.
  return "Quenvale counts how it is played, for example how long a session lasts and which boosters are "
         "used, so that we can balance the game and fix what goes wrong.\n\n"
         "May we also share these counts with our analytics and social partners? Your paper, your name "
         "and your rank stay with our own game server either way.\n\n"
         "You can change this in Settings at any time. Read more in our " +
         PrivacyLink("privacy policy") + ".";
}

// A settings toggle: its picture is the track (off or on), over which a round knob slides. The knob is
// moved by the toggle's animator, which its switch drives; the switch starts off, as the animator does, and
// the settings screen turns it to the stored state.
constexpr glm::vec2 kToggleSize{160.0f, 96.0f};
// Measured to the knob's centre, not its edge. The track is 160 wide, so its half is 80; a knob 50
// wide centred at 39.7 ends at 64.7, which leaves 15.3 units of track beyond it. A change to the
// track or knob size needs a new value here.
constexpr float kKnobTravel = 39.7f;  // from the middle to either end of the track
constexpr float kKnobSize = 50.0f;

// Adds the sliding part to a track that already has its picture and button. The switch and the
// animator sit on the track object, while the knob is a child that the animator moves.
void AddToggleKnob(GameObject& toggle) {
  // The object name and the start position are repeated in the MakeToggleController call below.
  // The name must match, because the controller is given its target as text, and the position is
  // the off end, so the knob does not jump when the animator takes over.
  GameObject& knob = ui::Box(toggle, "Knob", {0.5f, 0.5f}, {-kKnobTravel, 0.0f}, {kKnobSize, kKnobSize});
  const SpriteRef circle = MakeSprite(sprite_names::Art(ProceduralArt::kCircle), {128.0f, 128.0f});
  // The shadow is 54 across and sits 3 lower than the face, which is 50 across. It therefore shows
  // 5 units below the knob and 2 at either side, while its top stays hidden 1 unit under the face.
  Image& shadow = ui::Panel(knob, "Shadow", {0.5f, 0.5f}, {0.0f, -3.0f}, glm::vec2(kKnobSize + 4.0f),
                            Color(0.0f, 0.0f, 0.0f, 0.2f), circle);
  Image& face =
      ui::Panel(knob, "Face", {0.5f, 0.5f}, {0.0f, 0.0f}, glm::vec2(kKnobSize), Color::white, circle);
  // The button is on the track, so neither circle may take the tap; otherwise pressing right on
  // the knob would hit a picture instead of the toggle.
  shadow.raycastTarget = false;
  face.raycastTarget = false;
  Animator& animator =
      toggle.AddComponent<Animator>(MakeToggleController("Knob", {-kKnobTravel, 0.0f}, {kKnobTravel, 0.0f}));
  // The knob stays where it was while the screen is closed, so reopening does not replay its slide.
  animator.keepStateOnDisable = true;
  toggle.AddComponent<SwitchController>().isOn = false;
}

}  // namespace

// Lays out the panel in two groups: toggles, flag and name hang from the top edge, the save and
// privacy buttons stand on the bottom edge. They nearly meet: in a panel 1780 high the refusal
// text ends 1083 below the top and the kept-save button begins at 1090. Making the panel lower, or
// adding a row, needs the offsets of both groups checked.
void BuildSettingsScreen(GameObject& canvas, GameManager& game, const std::filesystem::path& flagFolder) {
  const Popup popup = MakePopup(canvas, "Settings", {920.0f, 1780.0f}, "Settings", true);
  GameObject& panel = *popup.panel;
  AddCloseButton(popup, "SETTINGS_EXIT");

  // Index 0 is the off track and index 1 the on track. The list must be filled before the first
  // toggleRow call, since that lambda reads index 1.
  game.SettingsButtonSprites = {MakeSprite(sprite_names::Art(ProceduralArt::kToggleOff), kToggleSize),
                                MakeSprite(sprite_names::Art(ProceduralArt::kToggleOn), kToggleSize)};

  // Builds one row of icon, caption and toggle and returns the track's image, which the controller
  // keeps. The rows are 130 high and placed 140 apart, leaving a gap of 10. The lambda captures by
  // reference and is used only within this function.
  auto toggleRow = [&](const std::string& name, const std::string& caption, const std::string& icon,
                       float y) {
    GameObject& row = ui::Box(panel, name + "Row", {0.5f, 1.0f}, {0.0f, y}, {780.0f, 130.0f});
    Image& glyph = ui::Panel(row, "Icon", {0.0f, 0.5f}, {50.0f, 0.0f}, {84.0f, 84.0f}, Palette::kInk,
                             ui::IconSprite(icon));
    glyph.raycastTarget = false;
    ui::Label(row, "Caption", {0.0f, 0.5f}, {330.0f, 0.0f}, {420.0f, 100.0f}, caption, 52.0f, Palette::kInk,
              TextAnchor::MiddleLeft);
    // The track gets the bare name, such as SOUNDS, and the row gets the name with Row added. The
    // button goes on the track, so the bare name is the one the dispatcher must know.
    Image& toggle = ui::Panel(row, name, {1.0f, 0.5f}, {-90.0f, 0.0f}, kToggleSize, Color::white,
                              game.SettingsButtonSprites[1]);
    GameObject& box = toggle.gameObject();
    box.AddComponent<Button>();
    AddToggleKnob(box);
    return &toggle;
  };
  game.SoundImage = toggleRow("SOUNDS", "Sound", "speaker", -230.0f);
  game.HapticImage = toggleRow("HAPTIC", "Vibration", "vibrating-smartphone", -370.0f);

  // The flag, stepped with two arrows; the unknown-country flag is only ever shown, never stepped onto.
  ui::Label(panel, "FlagCaption", {0.5f, 1.0f}, {0.0f, -500.0f}, {780.0f, 70.0f}, "Your country", 46.0f,
            Palette::kSoftInk, TextAnchor::MiddleCenter);
  // Made without a picture, which the controller supplies from FlagsSprites. The aspect is
  // preserved because flags differ in proportion, and a narrow or wide one would otherwise be
  // stretched to the 4:3 box.
  Image& flag = ui::Panel(panel, "FlagImage", {0.5f, 1.0f}, {0.0f, -660.0f}, {320.0f, 240.0f}, Color::white);
  flag.preserveAspect = true;
  flag.raycastTarget = false;
  game.FlagImage = &flag;
  game.FlagNameText = &ui::Label(panel, "FlagName", {0.5f, 1.0f}, {0.0f, -810.0f}, {560.0f, 60.0f}, "", 40.0f,
                                 Palette::kInk, TextAnchor::MiddleCenter, true);
  ui::IconButton(panel, "SKIP_LEFT", {0.5f, 1.0f}, {-290.0f, -660.0f}, 110.0f, "previous-button",
                 Palette::kQuiet, Palette::kInk);
  ui::IconButton(panel, "SKIP_RIGHT", {0.5f, 1.0f}, {290.0f, -660.0f}, 110.0f, "next-button", Palette::kQuiet,
                 Palette::kInk);
  // The sprites keep the catalogue's order, so a position in FlagsSprites is the position in the
  // catalogue. The loop appends without clearing, so building the screen twice on one GameManager
  // would list the flags twice.
  for (const FlagPicture& picture : FlagCatalog::Build(flagFolder)) {
    game.FlagsSprites.push_back(
        MakeSprite(picture.name, {320.0f, 240.0f}, 100.0f, sprite_names::File(picture.file.string())));
  }

  // The name: a real text field; the edit ends on Enter or when it loses focus.
  ui::Label(panel, "NameCaption", {0.5f, 1.0f}, {0.0f, -885.0f}, {780.0f, 70.0f}, "Your name", 46.0f,
            Palette::kSoftInk, TextAnchor::MiddleCenter);
  Image& field = ui::Panel(panel, "NameInputField", {0.5f, 1.0f}, {0.0f, -980.0f}, {640.0f, 110.0f},
                           Palette::kQuiet, ui::RoundedSprite());
  Text& typed = ui::Label(field.gameObject(), "Text", {0.5f, 0.5f}, {0.0f, 0.0f}, {580.0f, 100.0f}, "", 52.0f,
                          Palette::kInk, TextAnchor::MiddleCenter);
  // A long text shrinks to the field rather than running out of it.
  typed.wrap = false;
  // The field is 640 wide and the text may take 580 of it, which leaves 30 units free on both
  // sides. The limit equals the label's own width above, so the two change together.
  typed.fitWidth = true;
  typed.fitMaxWidth = 580.0f;
  // Empty until there is something to say about a name. It has its own line under the field, so
  // showing a message moves nothing else.
  game.NameRefusalText = &ui::Label(panel, "NameRefusalText", {0.5f, 1.0f}, {0.0f, -1060.0f}, {820.0f, 46.0f},
                                    "", 32.0f, Color::FromHex("#C8323C"), TextAnchor::MiddleCenter, true);
  InputField& input = field.gameObject().AddComponent<InputField>();
  // No character limit: a cut would turn a name that is too long into an accepted shorter one, and would
  // shorten a longer stored name just by showing it. The name rules reject what is too long.
  input.onEndEdit = [&game](const std::string&) { game.OnPlayerNameChanged(); };
  // The callback above drops the text it receives and calls OnPlayerNameChanged without arguments,
  // so this pointer is the controller's way to the field. The callback holds the controller by
  // reference, which means the GameManager must outlive the input field.
  game.NameInputField = &input;

  // Saves kept aside at an earlier start that this machine can open again; shown only when there are.
  Button& kept = ui::TextButton(panel, "KEPT_SAVE", {0.5f, 0.0f}, {0.0f, 640.0f}, {820.0f, 100.0f}, "",
                                Palette::kQuiet, Palette::kInk);
  game.KeptSaveButton = &kept.gameObject();
  // Relies on ui::TextButton making the caption the button's first child. If that order changes,
  // this picks up another object or a null Text. The caption is built empty and is the
  // controller's to fill.
  game.KeptSaveText = kept.gameObject().child(0).GetComponent<Text>();
  kept.gameObject().SetActive(false);

  // The whole save as a text to take to another device, and back.
  ui::Label(panel, "SaveCaption", {0.5f, 0.0f}, {0.0f, 520.0f}, {780.0f, 70.0f}, "Your save", 46.0f,
            Palette::kSoftInk, TextAnchor::MiddleCenter);
  // The pair shares the 780 width of the caption above: centres at 200 either side of the middle
  // and a width of 380 leave 20 units between the buttons.
  ui::TextButton(panel, "EXPORT_SAVE", {0.5f, 0.0f}, {-200.0f, 410.0f}, {380.0f, 120.0f}, "Export",
                 Palette::kQuiet, Palette::kInk);
  ui::TextButton(panel, "IMPORT_SAVE", {0.5f, 0.0f}, {200.0f, 410.0f}, {380.0f, 120.0f}, "Import",
                 Palette::kQuiet, Palette::kInk);
  // One line of feedback shared by export and import, between those buttons and the privacy row.
  // It is 120 high to leave room for a wrapped message.
  game.SaveTransferMessage =
      &ui::Label(panel, "SaveTransferMessage", {0.5f, 0.0f}, {0.0f, 270.0f}, {820.0f, 120.0f}, "", 36.0f,
                 Palette::kSoftInk, TextAnchor::MiddleCenter);

  ui::TextButton(panel, "GDPR", {0.5f, 0.0f}, {-215.0f, 110.0f}, {420.0f, 110.0f}, "Privacy choices",
                 Palette::kQuiet, Palette::kInk);
  ui::TextButton(panel, "CREDITS", {0.5f, 0.0f}, {215.0f, 110.0f}, {420.0f, 110.0f}, "Credits",
                 Palette::kQuiet, Palette::kInk);

  game.Settings = popup.root;
  // Has to come last: the pass wires the buttons it finds under the panel, so a button created
  // after it would stay without an action. The toggles, the flag arrows and the cross are all
  // under the panel and are covered.
  WireSettingsButtons(panel, game);
}

// The text sits in a content object that slides inside a fixed viewport. The viewport is 1300 high
// and the content 1700, so there are 400 units to scroll. That height is a constant, given to both
// the content and the label, so a longer credits text needs both raised.
void BuildCreditsPopup(GameObject& canvas, GameManager& game) {
  const Popup popup = MakePopup(canvas, "CreditsPopup", {940.0f, 1560.0f}, "Credits", false);
  GameObject& panel = *popup.panel;
  AddCloseButton(popup, "CREDITS_EXIT");
  GameObject& viewport =
      ui::Box(panel, "CreditsScrollRect", {0.5f, 1.0f}, {0.0f, -790.0f}, {820.0f, 1300.0f});
  GameObject& content = ui::Box(viewport, "Content", {0.5f, 1.0f}, {0.0f, 0.0f}, {820.0f, 1700.0f});
  // With the pivot on the top edge, position zero puts the top of the content at the top of the
  // viewport, so the popup opens on the first line. A centred pivot would place half of the
  // content above the visible area.
  content.rect.pivot = {0.5f, 1.0f};
  viewport.AddComponent<ScrollView>().content = &content;
  Text& text = ui::Label(content, "CreditsText", {0.5f, 1.0f}, {0.0f, 0.0f}, {800.0f, 1700.0f}, CreditsText(),
                         36.0f, Palette::kInk, TextAnchor::UpperLeft);
  text.gameObject().rect.pivot = {0.5f, 1.0f};
  // Links can only be tapped if the text itself takes taps. OpenHyperLinks is then given both the
  // text that holds the links and the controller.
  text.raycastTarget = true;
  OpenHyperLinks& links = text.gameObject().AddComponent<OpenHyperLinks>();
  links.theText = &text;
  links.TheGame = &game;
  game.CreditsPopup = popup.root;
  WireSettingsButtons(panel, game);
}

// Asks for confirmation before an imported save replaces the current one. The preview is built
// empty for the controller to fill, so the player can see what the save holds before choosing.
void BuildImportPopup(GameObject& canvas, GameManager& game) {
  const Popup popup = MakePopup(canvas, "ImportPopup", {900.0f, 1000.0f}, "Import a save", false);
  GameObject& panel = *popup.panel;
  game.ImportPreviewText = &ui::Label(panel, "ImportPreviewText", {0.5f, 1.0f}, {0.0f, -340.0f},
                                      {760.0f, 320.0f}, "", 46.0f, Palette::kInk, TextAnchor::MiddleLeft);
  ui::Label(panel, "ImportNote", {0.5f, 1.0f}, {0.0f, -580.0f}, {760.0f, 120.0f},
            "This replaces your progress on this device. A copy of your current save is kept.", 38.0f,
            Palette::kSoftInk, TextAnchor::MiddleCenter);
  ui::TextButton(panel, "IMPORT_REPLACE", {0.5f, 0.0f}, {0.0f, 250.0f}, {640.0f, 130.0f}, "Replace my save",
                 Palette::kAccent, Palette::kAccentInk);
  Button& cancel = ui::TextButton(panel, "IMPORT_CANCEL", {0.5f, 0.0f}, {0.0f, 100.0f}, {640.0f, 110.0f},
                                  "Cancel", Palette::kQuiet, Palette::kInk);
  // Escape presses Cancel, so the key can never lead to replacing the save.
  ui::CloseOnEscapeWith(*popup.root, cancel);
  game.ImportPopup = popup.root;
  WireSettingsButtons(panel, game);
}

void BuildConsentPopup(GameObject& canvas, GameManager& game) {
  // Not one of the blur screens: start-up sets the blur itself while the popup shows at the first start.
  GameObject& root = ui::Box(canvas, "GDPR", {0.5f, 0.5f}, {0.0f, 0.0f}, kCanvasReferenceSize);
  // A dim layer separate from the veil, so the controller can switch it on by itself through
  // GDPRBackground. It starts hidden.
  Image& background =
      ui::Panel(root, "GDPRBackground", {0.5f, 0.5f}, {0.0f, 0.0f}, kCanvasReferenceSize, Palette::kDim);
  background.gameObject().SetActive(false);
  // Fully transparent, yet it still takes taps. This keeps the screen behind the popup out of
  // reach even while the dim background is off.
  Image& veil = ui::Panel(root, "Veil", {0.5f, 0.5f}, {0.0f, 0.0f}, kCanvasReferenceSize, Color::clear);
  veil.raycastTarget = true;
  Image& panel = ui::Panel(root, "Panel", {0.5f, 0.5f}, {0.0f, 0.0f}, {940.0f, 1400.0f}, Palette::kPanel,
                           ui::RoundedSprite());
  GameObject& box = panel.gameObject();
  ui::Label(box, "Title", {0.5f, 1.0f}, {0.0f, -90.0f}, {760.0f, 100.0f}, "Before you start", 64.0f,
            Palette::kInk, TextAnchor::MiddleCenter, true);

  // The scrolling text: the viewport clips, the content holds both pages (one shows at a time).
  GameObject& viewport = ui::Box(box, "GDPRScrollRect", {0.5f, 1.0f}, {0.0f, -590.0f}, {820.0f, 820.0f});
  // The content is 1200 high in a viewport of 820, leaving 380 units to scroll. The controller
  // gets the content as well as the ScrollView, so it can reach the scroll position when the page
  // changes.
  GameObject& content = ui::Box(viewport, "Content", {0.5f, 1.0f}, {0.0f, 0.0f}, {820.0f, 1200.0f});
  content.rect.pivot = {0.5f, 1.0f};
  ScrollView& scroll = viewport.AddComponent<ScrollView>();
  scroll.content = &content;
  // The page number ties three things together: this array, the object name chosen in the loop and
  // the slot in GDPRTexts. Page 0 is ads and page 1 is analytics; changing the order means
  // changing all of them.
  const std::string pages[2] = {AdsConsentText(), AnalyticsConsentText()};
  for (int page = 0; page < 2; ++page) {
    Text& text =
        ui::Label(content, page == 0 ? "AdsConsentText" : "AnalyticsConsentText", {0.5f, 1.0f}, {0.0f, 0.0f},
                  {800.0f, 1200.0f}, pages[page], 44.0f, Palette::kInk, TextAnchor::UpperLeft);
    text.gameObject().rect.pivot = {0.5f, 1.0f};
    text.raycastTarget = true;
    OpenHyperLinks& links = text.gameObject().AddComponent<OpenHyperLinks>();
    links.theText = &text;
    links.TheGame = &game;
    game.GDPRTexts[page] = &text.gameObject();
  }
  // Both pages lie at the same spot in the content, so one must be off or the texts would overlap.
  // The popup starts on the ads page.
  game.GDPRTexts[1]->SetActive(false);

  ui::TextButton(box, "GDPR_AGREE", {0.5f, 0.0f}, {0.0f, 250.0f}, {760.0f, 130.0f}, "Yes, that's fine",
                 Palette::kAccent, Palette::kAccentInk);
  ui::TextButton(box, "GDPR_DISAGREE", {0.5f, 0.0f}, {0.0f, 100.0f}, {760.0f, 110.0f}, "No, thanks",
                 Palette::kQuiet, Palette::kInk);
  Button& exit = ui::IconButton(box, "GDPR_EXIT", {1.0f, 1.0f}, {-70.0f, -70.0f}, 96.0f, "cancel",
                                Palette::kQuiet, Palette::kSoftInk);
  exit.gameObject().SetActive(false);
  // Only while its close button shows: the first start's popup must be answered.
  ui::CloseOnEscapeWith(root, exit);

  // The animator sits on the root, so GDPRAnimator also leads to the object that shows the popup;
  // no separate root pointer is handed over. Note that the privacy button in the settings is named
  // GDPR too, so a search by that name alone is ambiguous.
  Animator& animator = root.AddComponent<Animator>(MakePopupController());
  root.SetActive(false);

  game.GDPRAnimator = &animator;
  game.GDPRBackground = &background.gameObject();
  game.GDPRExitButton = &exit.gameObject();
  game.GDPRContentRectTransform = &content;
  game.GDPRScrollRect = &scroll;
}

void BuildOrderOfNumberPopup(GameObject& canvas, GameManager& game) {
  const Popup popup = MakePopup(canvas, "OrderOfNumberPopup", {920.0f, 1280.0f}, "Big numbers", true);
  GameObject& panel = *popup.panel;
  AddCloseButton(popup, "Exit_OrderOfNumber");

  // Generated from the same table the counter's format uses, so the two can never disagree.
  std::string table;
  for (const NumberUnit& unit : MyUtils::NamedUnits()) {
    // digitsFrom counts digits, while the table shows a power of ten, and a number of n digits
    // starts at 10^(n-1). A unit that begins at 7 digits is thus listed as from 10^6.
    table += "<b>" + std::string(unit.longName) + "</b>  (" + std::string(unit.shortName) + ")  from 10^" +
             std::to_string(unit.digitsFrom - 1) + "\n";
  }
  // Lists the first four letter codes as samples, three powers of ten apart. If the codes began at
  // 16 digits, the rows would read 10^15, 10^18, 10^21 and 10^24.
  for (int k = 0; k < 4; ++k) {
    table += "<color=#D61FB2>" + MyUtils::getEnding(k) + "</color>  from 10^" +
             std::to_string(MyUtils::kLetterCodeDigitsFrom - 1 + 3 * k) + "\n";
  }
  table += "... and so on: every letter code is a thousand times the one before (z, then aa, ab, ...).";
  // The table does not scroll. Its box runs from 140 to 1240 below the top of a panel 1280 high,
  // so there is little room for more lines, and a new named unit adds one.
  ui::Label(panel, "UnitTable", {0.5f, 1.0f}, {0.0f, -690.0f}, {780.0f, 1100.0f}, table, 44.0f, Palette::kInk,
            TextAnchor::UpperLeft);
  game.OrderOfNumberPopup = popup.root;
}

void BuildOfflineEarningPopup(GameObject& canvas, GameManager& game) {
  // What the server's answer computed while the game was closed, with the two claims.
  const Popup offline = MakePopup(canvas, "OfflineEarning", {900.0f, 900.0f}, "Welcome back!", false);
  // Built empty; the controller writes the collected amount here before the popup is of use to the
  // player.
  game.CollectedText = &ui::Label(*offline.panel, "CollectedText", {0.5f, 0.5f}, {0.0f, 110.0f},
                                  {780.0f, 260.0f}, "", 54.0f, Palette::kInk, TextAnchor::MiddleCenter, true);
  Button& claim = ui::TextButton(*offline.panel, "CLAIM_X1", {0.5f, 0.0f}, {0.0f, 120.0f}, {600.0f, 120.0f},
                                 "Claim", Palette::kAccent, Palette::kAccentInk);
  // Closing it any other way would leave the earnings unclaimed.
  ui::CloseOnEscapeWith(*offline.root, claim);
  game.OfflineEarning = offline.root;
}

void BuildRequireUpdatePopup(GameObject& canvas, GameManager& game) {
  const Popup popup = MakePopup(canvas, "RequireUpdatePopup", {900.0f, 800.0f}, "Update needed", false);
  ui::Label(*popup.panel, "Message", {0.5f, 0.5f}, {0.0f, 40.0f}, {760.0f, 300.0f},
            "A new version of Quenvale is out. Please update to keep your paper counting.", 46.0f,
            Palette::kInk, TextAnchor::MiddleCenter);
  Button& update = ui::TextButton(*popup.panel, "UPDATE_NOW", {0.5f, 0.0f}, {0.0f, 120.0f}, {600.0f, 120.0f},
                                  "Update now", Palette::kAccent, Palette::kAccentInk);
  // Wired directly to the controller instead of by name through a dispatcher. The popup has
  // neither a cross nor an Escape binding, so this button is the one action it offers.
  update.AddListener([&game](const std::string&) { game.OnUpdateNowButtonPressed(); });
  game.RequireUpdatePopup = popup.root;
}

void BuildQuitPopup(GameObject& canvas, GameManager& game) {
  const Popup popup = MakePopup(canvas, "QuitPopup", {860.0f, 760.0f}, "Quit Quenvale?", false);
  ui::Label(*popup.panel, "Message", {0.5f, 0.5f}, {0.0f, 60.0f}, {740.0f, 200.0f},
            "Your paper is saved. The helpers keep rolling while you are away.", 44.0f, Palette::kInk,
            TextAnchor::MiddleCenter);
  ui::TextButton(*popup.panel, "QUIT", {0.5f, 0.0f}, {0.0f, 250.0f}, {640.0f, 130.0f}, "Quit",
                 Palette::kAccent, Palette::kAccentInk);
  Button& stay = ui::TextButton(*popup.panel, "QUIT_EXIT", {0.5f, 0.0f}, {0.0f, 100.0f}, {640.0f, 110.0f},
                                "Keep playing", Palette::kQuiet, Palette::kInk);
  // Escape presses Keep playing, so pressing the key again on this popup returns to the game
  // instead of quitting.
  ui::CloseOnEscapeWith(*popup.root, stay);
  game.QuitPopup = popup.root;
}

}  // namespace quenvale
