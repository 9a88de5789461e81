#include "screens/OpenHyperLinks.h"

#include <glm/glm.hpp>

#include "core/GameManager.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Text.h"

namespace quenvale {
namespace {

// A touch that travelled further than this (canvas units) was a scroll, not a click.
constexpr float kClickSlop = 24.0f;

}  // namespace

void OpenHyperLinks::Start() {
  if (!theText)
    theText = gameObject().GetComponent<Text>();
}

void OpenHyperLinks::Update() {
  const Input& input = engine().input();
  const Canvas canvas = Canvas::For(engine());
  for (int i = 0; i < input.touchCount(); ++i) {
    const Touch& touch = input.GetTouch(i);
    if (touch.phase == TouchPhase::Began && pressedFinger_ < 0) {
      pressedFinger_ = touch.fingerId;
      pressedAt_ = canvas.ScreenToCanvas(touch.position);
    } else if (touch.fingerId == pressedFinger_ &&
               (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled)) {
      const bool click = touch.phase == TouchPhase::Ended &&
                         glm::distance(canvas.ScreenToCanvas(touch.position), pressedAt_) <= kClickSlop;
      pressedFinger_ = -1;
      if (click)
        OnPointerClick(touch.position);
    }
  }
}

bool OpenHyperLinks::OnPointerClick(glm::vec2 screenPosition) {
  if (!theText)
    return false;
  const glm::vec2 point = Canvas::For(engine()).ScreenToCanvas(screenPosition);
  const std::optional<std::string> link = theText->FindLinkAt(point);
  if (!link || link->empty())
    return false;
  GameManager* game = GameManager::Instance;
  if (game)
    game->pausedThroughGDPR = true;
  GameManager::DoHaptic(HapticType::Light);
  if (IUrlOpener* opener = engine().GetService<IUrlOpener>())
    opener->OpenUrl(*link);
  return true;
}

}  // namespace quenvale
