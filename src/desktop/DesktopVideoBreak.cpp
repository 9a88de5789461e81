/*
 * Plays the desktop's rewarded video as a timed card. Show builds the object tree once, hands the
 * moving parts to the component and poses them for time zero. After that, Update adds each frame's
 * time and either ends the break or lets Animate pose the parts again from elapsed_ alone. The
 * close button, the early close and the end of the time all meet in Finish, which reports to
 * DesktopAds and destroys the root; the destructor reports a break that goes away without Finish.
 */
#include "desktop/DesktopVideoBreak.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "desktop/DesktopServices.h"
#include "platform/render/CanvasSize.h"
#include "platform/render/Color.h"
#include "platform/render/Sprite.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CloseOnEscape.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace quenvale {

namespace {

// Pictures the front end draws in code: the rounded face of panels and buttons, and the cross.
SpriteRef Rounded() {
  // Made on the first call and shared by every later card.
  static const SpriteRef sprite = MakeSprite("art:rounded-rect", {96.0f, 96.0f});
  return sprite;
}
SpriteRef CrossIcon() {
  static const SpriteRef sprite = MakeSprite("icon:cancel", {512.0f, 512.0f});
  return sprite;
}

GameObject& Box(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  GameObject& box = parent.CreateChild(std::move(name));
  box.rect.anchor = anchor;
  box.rect.anchoredPosition = position;
  box.rect.size = size;
  return box;
}

// Pictures ignore touches unless the caller turns raycastTarget back on, as Show does for the
// close button's face; otherwise the icon on that face could take the press meant for the button.
Image& Picture(GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
               Color color, SpriteRef sprite = nullptr) {
  Image& image =
      Box(parent, std::move(name), anchor, position, size).AddComponent<Image>(std::move(sprite), color);
  image.raycastTarget = false;
  return image;
}

Text& Label(GameObject& parent, std::string name, glm::vec2 position, glm::vec2 size, std::string text,
            float fontSize, Color color, bool bold) {
  Text& label =
      Box(parent, std::move(name), {0.5f, 0.5f}, position, size).AddComponent<Text>(std::move(text));
  label.fontSize = fontSize;
  label.color = color;
  label.alignment = TextAnchor::MiddleCenter;
  label.bold = bold;
  return label;
}

const Color kVeil = Color::FromHex("#1B1420F2");
const Color kCard = Color::FromHex("#3FA7D6");
const Color kCardInk = Color::FromHex("#FFFFFF");
const Color kTrack = Color::FromHex("#FFFFFF40");
const Color kBar = Color::FromHex("#FFE45C");
const Color kClose = Color::FromHex("#FFFFFF33");

}  // namespace

// Keeps a pointer to ads, which must outlive the break because even the destructor may call it. A
// closeEarlyAfter below 0 turns the timed early close off.
DesktopVideoBreak* DesktopVideoBreak::Show(Engine& engine, DesktopAds& ads, float seconds,
                                           float closeEarlyAfter) {
  Scene* scene = nullptr;
  // There is no break in the loop, so the last loaded scene wins.
  for (const auto& candidate : engine.sceneManager().scenes()) {
    if (candidate->isLoaded())
      scene = candidate.get();
  }
  if (!scene)
    return nullptr;

  GameObject& root = scene->CreateRoot("RewardedVideoBreak");
  root.rect.size = kCanvasReferenceSize;
  // The veil takes every touch: nothing behind the video can be tapped while it runs.
  Image& veil = root.AddComponent<Image>(nullptr, kVeil);
  veil.raycastTarget = true;

  GameObject& card =
      Picture(root, "Card", {0.5f, 0.5f}, {0.0f, 60.0f}, {900.0f, 1240.0f}, kCard, Rounded()).gameObject();
  Label(card, "Sponsor", {0.0f, 540.0f}, {800.0f, 60.0f}, "A short break from our sponsor", 40.0f,
        kCardInk.WithAlpha(0.8f), false);
  Text& title =
      Label(card, "Title", {0.0f, 440.0f}, {820.0f, 110.0f}, "Your reward is coming!", 70.0f, kCardInk, true);
  Image& shadow = Picture(card, "RollShadow", {0.5f, 0.5f}, {0.0f, -110.0f}, {220.0f, 34.0f},
                          Color::FromHex("#00000030"), Rounded());
  // A roll of paper: its body, the rim of its top and the hole of its core.
  Image& roll = Picture(card, "Roll", {0.5f, 0.5f}, {0.0f, 60.0f}, {240.0f, 290.0f}, Color::white, Rounded());
  // Rim, core and sheet are children of the roll, so they hop and squash with it; the shadow is
  // the card's child and stays on the ground.
  Picture(roll.gameObject(), "Rim", {0.5f, 1.0f}, {0.0f, -40.0f}, {240.0f, 80.0f}, Color::FromHex("#EDE4D6"),
          Rounded());
  Picture(roll.gameObject(), "Core", {0.5f, 1.0f}, {0.0f, -40.0f}, {80.0f, 36.0f}, Color::FromHex("#A8927C"),
          Rounded());
  Picture(roll.gameObject(), "Sheet", {0.5f, 0.0f}, {60.0f, 40.0f}, {70.0f, 120.0f},
          Color::FromHex("#F6F1EA"), Rounded());
  Picture(card, "ProgressTrack", {0.5f, 0.5f}, {0.0f, -300.0f}, {700.0f, 36.0f}, kTrack, Rounded());
  // Has the track's place and size, so the fill amount alone shows the progress.
  Image& progress =
      Picture(card, "Progress", {0.5f, 0.5f}, {0.0f, -300.0f}, {700.0f, 36.0f}, kBar, Rounded());
  progress.fillMethod = FillMethod::Horizontal;
  progress.SetFillAmount(0.0f);
  Text& countdown = Label(card, "Countdown", {0.0f, -420.0f}, {820.0f, 90.0f}, "", 56.0f, kCardInk, true);
  Label(card, "Hint", {0.0f, -520.0f}, {820.0f, 60.0f}, "Closing early gives no reward", 36.0f,
        kCardInk.WithAlpha(0.7f), false);

  Image& closeFace =
      Picture(card, "VIDEO_CLOSE", {1.0f, 1.0f}, {-70.0f, -70.0f}, {96.0f, 96.0f}, kClose, Rounded());
  closeFace.raycastTarget = true;
  Picture(closeFace.gameObject(), "Icon", {0.5f, 0.5f}, {0.0f, 0.0f}, {60.0f, 60.0f}, kCardInk, CrossIcon());
  Button& close = closeFace.gameObject().AddComponent<Button>();
  root.AddComponent<CloseOnEscape>().closeButton = &close;

  DesktopVideoBreak& video = root.AddComponent<DesktopVideoBreak>();
  video.ads_ = &ads;
  // A negative length becomes 0, and such a break ends as watched in its first Update.
  video.seconds_ = std::max(seconds, 0.0f);
  video.closeEarlyAfter_ = closeEarlyAfter;
  video.roll_ = &roll;
  video.shadow_ = &shadow;
  video.progress_ = &progress;
  video.countdown_ = &countdown;
  video.title_ = &title;
  // The captured reference stays good because the button sits under the same root as the component
  // and goes with it.
  close.AddListener([&video](const std::string&) { video.Finish(false); });
  // Fills the empty countdown before the first Update; a 5 s break starts with "Reward in 5 s".
  video.Animate();
  return &video;
}

DesktopVideoBreak::~DesktopVideoBreak() {
  // A scene unloaded under a running video ends it without a reward, as a phone's closed app does.
  if (!finished_ && ads_)
    ads_->OnVideoBreakEnded(*this, false, false);
}

void DesktopVideoBreak::Update() {
  if (finished_)
    return;
  elapsed_ += engine().time().deltaTime;
  // The early close counts only before the full length. With 1.5 of 5 s, the first frame at or
  // past 1.5 s ends it unwatched, but one long frame from 1.4 to 5.2 s ends it as watched.
  if (closeEarlyAfter_ >= 0.0f && elapsed_ >= closeEarlyAfter_ && elapsed_ < seconds_) {
    Finish(false);
    return;
  }
  if (elapsed_ >= seconds_) {
    Finish(true);
    // Finish may have deleted this object, so Update must return without reaching Animate.
    return;
  }
  Animate();
}

void DesktopVideoBreak::Animate() {
  // The roll hops twice a second and squashes as it lands; its shadow shrinks while it is up.
  const float phase = std::fmod(elapsed_ * 2.0f, 1.0f);
  // Half a sine wave per hop: 0 on the ground, 1 at the top. At 0.25 s the phase is 0.5, which
  // puts the roll at y = 60 + 150 = 210.
  const float hop = std::sin(phase * 3.14159265f);
  if (roll_) {
    GameObject& object = roll_->gameObject();
    object.rect.anchoredPosition.y = 60.0f + 150.0f * hop;
    // Only the lowest part of the hop squashes: at hop 0 the height is 0.85 and the width 1.15,
    // and from hop 0.15 up both are 1.
    const float squash = hop < 0.15f ? 1.0f - (0.15f - hop) : 1.0f;
    object.rect.scale = {2.0f - squash, squash};
  }
  if (shadow_)
    shadow_->gameObject().rect.scale = glm::vec2(1.0f - 0.4f * hop);
  // The title's alpha swings between 0.5 and 1.
  if (title_)
    title_->color.a = 0.75f + 0.25f * std::cos(elapsed_ * 4.0f);
  // A length of 0 shows a full bar instead of dividing by zero.
  if (progress_)
    progress_->SetFillAmount(seconds_ > 0.0f ? elapsed_ / seconds_ : 1.0f);
  if (countdown_) {
    // Rounded up, so 0.8 s left still reads 1 and 0 appears only when no time is left.
    const int left = static_cast<int>(std::ceil(std::max(seconds_ - elapsed_, 0.0f)));
    countdown_->SetText("Reward in " + std::to_string(left) + " s");
  }
}

void DesktopVideoBreak::Finish(bool watched) {
  if (finished_)
    return;
  // Set before the report and Destroy, so that neither a second Finish during them nor the
  // destructor reports the same break again.
  finished_ = true;
  // The stand-in hears of the end first; then the card goes. Outside a frame Destroy deletes this
  // component at once, so nothing may touch it afterwards.
  if (ads_)
    ads_->OnVideoBreakEnded(*this, watched, true);
  gameObject().Destroy();
}

}  // namespace quenvale
