// The live rank under the counter: the server's rank text, the pill behind it that grows with the text,
// and the three arrows for a better, a worse and an unchanged position.

#include <memory>
#include <utility>

#include "core/GameManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scene/AnimatorPresets.h"
#include "scene/GameScene.h"
#include "scene/UiFactory.h"

namespace quenvale {
namespace {

using ui::Palette;

// The controller sizes the background box as a square from 22 (no text) to 210 (the widest text); the
// pill drawn behind the text follows that side, so it grows and shrinks with the box.
constexpr float kPillWidthPerSide = 922.0f / (210.0f - 22.0f);
constexpr float kPillPadding = 150.0f;  // room for the arrow on the left and a margin on the right
constexpr float kPillHeight = 76.0f;    // fits between the counter's plate and the top of the roll

class LiveRankLayout : public ComponentBase<LiveRankLayout> {
 public:
  GameObject* background = nullptr;
  GameObject* pill = nullptr;
  GameObject* arrows = nullptr;

  void Update() override {
    if (!background || !pill || !arrows)
      return;
    const float width = (background->rect.size.x - 22.0f) * kPillWidthPerSide + kPillPadding;
    pill->rect.size = {width, kPillHeight};
    arrows->rect.anchoredPosition = {-width * 0.5f + 52.0f, 0.0f};
  }
};

ClipRef ArrowClip(const std::string& arrow, AnimatedProperty property, std::vector<Keyframe> keys) {
  return std::make_shared<const AnimationClip>(
      AnimationClip{keys.back().time, {AnimationTrack{arrow, property, std::move(keys)}}});
}

}  // namespace

void BuildLiveRank(GameObject& canvas, GameManager& game) {
  GameObject& root = ui::Box(canvas, "LiveRank", {0.5f, 1.0f}, {0.0f, -476.0f}, {1000.0f, kPillHeight});
  game.refs().liveRank.LiveRankAnimator = &root.AddComponent<Animator>(MakeVisibleController());

  GameObject& background = ui::Box(root, "LiveRankBackground", {0.5f, 0.5f}, {0.0f, 0.0f}, {22.0f, 22.0f});
  Image& pill = ui::Panel(background, "Pill", {0.5f, 0.5f}, {0.0f, 0.0f}, {kPillPadding, kPillHeight},
                          Palette::kPanel, ui::RoundedSprite());
  pill.raycastTarget = false;
  game.refs().liveRank.LiveRankBackgroundRectTransform = &background;

  Text& text = ui::Label(root, "LiveRankText", {0.5f, 0.5f}, {30.0f, 0.0f}, {0.0f, 64.0f}, "", 40.0f,
                         Palette::kInk, TextAnchor::MiddleCenter, true);
  // The server writes this text; whatever it holds is shown as written.
  text.richText = false;
  text.wrap = false;
  text.fitWidth = true;
  game.refs().liveRank.LiveRankText = &text;
  game.refs().liveRank.LiveRankRectTransform = &text.gameObject();

  // Children 0, 1 and 2: better, worse, unchanged; none shows before the first answer that moves them.
  GameObject& arrows = ui::Box(root, "LiveRankArrows", {0.5f, 0.5f}, {0.0f, 0.0f}, {60.0f, 60.0f});
  const struct {
    const char* name;
    const char* icon;
    Color color;
  } kArrows[] = {{"Better", "upgrade", Color::FromHex("#2FA84F")},
                 {"Worse", "plain-arrow", Color::FromHex("#D64545")},
                 {"Same", "play-button", Color::FromHex("#8A8A8A")}};
  for (const auto& arrow : kArrows) {
    Image& image = ui::Panel(arrows, arrow.name, {0.5f, 0.5f}, {0.0f, 0.0f}, {50.0f, 50.0f}, arrow.color,
                             ui::IconSprite(arrow.icon));
    image.raycastTarget = false;
    image.gameObject().SetActive(false);
  }
  // "State" picks the arrow's motion: rising, sinking, or a calm pulse.
  game.refs().liveRank.LiveRankArrowAnimator = &arrows.AddComponent<Animator>(MakeStateController({
      ArrowClip(
          "Better", AnimatedProperty::AnchoredPosition,
          {{0.0f, glm::vec4(0.0f)}, {0.6f, glm::vec4(0.0f, 6.0f, 0.0f, 0.0f)}, {1.2f, glm::vec4(0.0f)}}),
      ArrowClip(
          "Worse", AnimatedProperty::AnchoredPosition,
          {{0.0f, glm::vec4(0.0f)}, {0.6f, glm::vec4(0.0f, -6.0f, 0.0f, 0.0f)}, {1.2f, glm::vec4(0.0f)}}),
      ArrowClip("Same", AnimatedProperty::RectScale,
                {{0.0f, glm::vec4(1.0f, 1.0f, 0.0f, 0.0f)},
                 {0.8f, glm::vec4(1.1f, 1.1f, 0.0f, 0.0f)},
                 {1.6f, glm::vec4(1.0f, 1.0f, 0.0f, 0.0f)}}),
  }));
  game.refs().liveRank.LiveRankArrowTransform = &arrows;

  auto& layout = root.AddComponent<LiveRankLayout>();
  layout.background = &background;
  layout.pill = &pill.gameObject();
  layout.arrows = &arrows;
}

}  // namespace quenvale
