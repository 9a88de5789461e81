/*
 * Moves a focus between buttons by keyboard, presses the focused one and lays a ring over it.
 * Update first drops a focus that no longer holds, then acts on at most one key, then places the
 * ring. Step and MoveToward ask Reachable for a fresh list at each key press, so they follow
 * whatever the scenes show at that moment. The state kept between frames is the weak reference
 * focused_, which changes through Focus.
 */
#include "platform/ui/KeyboardFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiEvents.h"

namespace quenvale {
namespace {

bool IsWithin(const GameObject* object, const GameObject& ancestor) {
  // The walk starts at the object itself, and a null object (a raycast that hit nothing) is within
  // nothing.
  for (; object; object = object->parent()) {
    if (object == &ancestor)
      return true;
  }
  return false;
}

// The nearest scroll view at or above an object, or nullptr.
ScrollView* EnclosingScrollView(const GameObject& object) {
  for (const GameObject* at = object.parent(); at; at = at->parent()) {
    if (auto* scroll = at->GetComponent<ScrollView>())
      return scroll;
  }
  return nullptr;
}

// A touch at the centre of target's box would reach it: nothing drawn over it takes the touch first.
bool TouchReaches(const UiEvents& ui, const GameObject& target) {
  return IsWithin(ui.Raycast(target.CanvasBox().Center()), target);
}

void Collect(GameObject& object, const UiEvents& ui, std::vector<Button*>& found) {
  if (!object.activeInHierarchy())
    return;
  if (auto* button = object.GetComponent<Button>(); button && button->interactable) {
    const ScrollView* scroll = EnclosingScrollView(object);
    // A button scrolled out of the viewport could not be hit at its own centre, so the centre of
    // the viewport is tested in its place; otherwise the keys could never reach it to scroll it
    // in.
    if (scroll ? TouchReaches(ui, scroll->gameObject()) : TouchReaches(ui, object))
      found.push_back(button);
  }
  for (std::size_t i = 0; i < object.childCount(); ++i)
    Collect(object.child(i), ui, found);
}

// Moves a scroll view's content the least that shows box whole (as far as the content allows).
void ScrollIntoView(ScrollView& scroll, const CanvasRect& box) {
  if (!scroll.content)
    return;
  const CanvasRect view = scroll.gameObject().CanvasBox();
  const CanvasRect content = scroll.content->CanvasBox();
  // The height that does not fit the viewport. Returning when it is not positive also guards the
  // division below.
  const float hidden = content.Size().y - view.Size().y;
  if (hidden <= 0.0f)
    return;
  float shift = 0.0f;  // upwards movement of the content
  // The top edge is tested first, so a box reaching past both edges is aligned by its top.
  if (box.max.y > view.max.y)
    shift = view.max.y - box.max.y;
  else if (box.min.y < view.min.y)
    shift = view.min.y - box.min.y;
  if (shift == 0.0f)
    return;
  // Leftover inertia would carry the content away from the position set next.
  scroll.StopMovement();
  // Position 1 shows the top, and moving the content up lowers it. With a view from 0 to 400,
  // content from -600 to 400 and a box whose bottom is at -100, hidden is 600 and shift 100,
  // giving (600 - 100) / 600, about 0.83.
  scroll.SetVerticalNormalizedPosition(std::clamp((view.min.y - content.min.y - shift) / hidden, 0.0f, 1.0f));
}

}  // namespace

std::vector<Button*> KeyboardFocus::Reachable() const {
  std::vector<Button*> found;
  const UiEvents* ui = UiEvents::Current(engine());
  if (!ui)
    return found;
  for (const auto& scene : engine().sceneManager().scenes()) {
    for (std::size_t i = 0; i < scene->rootCount(); ++i)
      Collect(scene->root(i), *ui, found);
  }
  // Reading order: rows from the top (a row is a band of 40 canvas units), then from the left.
  std::stable_sort(found.begin(), found.end(), [](const Button* a, const Button* b) {
    const glm::vec2 pa = a->gameObject().CanvasBox().Center();
    const glm::vec2 pb = b->gameObject().CanvasBox().Center();
    if (std::abs(pa.y - pb.y) > 40.0f)
      return pa.y > pb.y;
    return pa.x < pb.x;
  });
  return found;
}

void KeyboardFocus::Update() {
  const Input& input = engine().input();
  const UiEvents* ui = UiEvents::Current(engine());
  bool touched = false;
  for (int i = 0; i < input.touchCount(); ++i)
    touched = touched || input.GetTouch(i).phase == TouchPhase::Began;
  if (touched || (ui && ui->focusedField())) {
    Focus(nullptr);
    return;
  }
  // Done before the keys are read, so Enter cannot press a button that was switched off since it
  // took the focus.
  if (Button* button = focused();
      button && (!button->interactable || !button->gameObject().activeInHierarchy()))
    Focus(nullptr);

  if (input.GetKeyDown(Key::Tab))
    Step(1);
  else if (input.GetKeyDown(Key::ShiftTab))
    Step(-1);
  else if (input.GetKeyDown(Key::Right))
    MoveToward({1.0f, 0.0f});
  else if (input.GetKeyDown(Key::Left))
    MoveToward({-1.0f, 0.0f});
  else if (input.GetKeyDown(Key::Up))
    MoveToward({0.0f, 1.0f});
  else if (input.GetKeyDown(Key::Down))
    MoveToward({0.0f, -1.0f});
  else if (input.GetKeyDown(Key::Enter) && focused())
    focused()->Press();
  // Comes after the keys, so the ring takes the box of the newly focused button.
  ShowRing();
}

void KeyboardFocus::Step(int by) {
  const std::vector<Button*> reachable = Reachable();
  if (reachable.empty()) {
    Focus(nullptr);
    return;
  }
  const auto at = std::find(reachable.begin(), reachable.end(), focused());
  const auto n = static_cast<long>(reachable.size());
  // Without a reachable focus, stepping forward starts at the first button and backward at the
  // last. Adding n keeps the remainder from going negative: with 5 buttons, a step of -1 from
  // index 0 gives 4.
  long index = at == reachable.end() ? (by > 0 ? 0 : n - 1) : ((at - reachable.begin()) + by + n) % n;
  Focus(reachable[static_cast<std::size_t>(index)]);
}

void KeyboardFocus::MoveToward(glm::vec2 direction) {
  const std::vector<Button*> reachable = Reachable();
  Button* current = focused();
  // A focused button that can no longer be reached, as under a popup, gives no starting point, so
  // the first in reading order is taken.
  if (!current || std::find(reachable.begin(), reachable.end(), current) == reachable.end()) {
    Focus(reachable.empty() ? nullptr : reachable.front());
    return;
  }
  // The nearest button ahead (within about 63 degrees of the direction), where a step across the
  // direction counts twice a step along it.
  const glm::vec2 from = current->gameObject().CanvasBox().Center();
  Button* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Button* button : reachable) {
    const glm::vec2 offset = button->gameObject().CanvasBox().Center() - from;
    const float along = glm::dot(offset, direction);
    if (button == current || along <= 1.0f)
      continue;
    // Distance to the side of the line through from; direction has length 1, so both measures are
    // in canvas units.
    const float across = std::abs(offset.x * direction.y - offset.y * direction.x);
    if (across > 2.0f * along)
      continue;  // more beside than ahead
    // Going right, an offset of (100, 20) scores 140 and beats (150, 0) with 150. On a tie the
    // earlier button in reading order stays.
    if (const float score = along + 2.0f * across; score < bestScore) {
      bestScore = score;
      best = button;
    }
  }
  if (best)
    Focus(best);
}

void KeyboardFocus::Focus(Button* button) {
  focused_ = WeakRef<Button>(button);
  if (!button)
    return;
  if (ScrollView* scroll = EnclosingScrollView(button->gameObject()))
    ScrollIntoView(*scroll, button->gameObject().CanvasBox());
}

void KeyboardFocus::ShowRing() {
  if (!ring)
    return;
  Button* button = focused();
  if (ring->activeSelf() != (button != nullptr))
    ring->SetActive(button != nullptr);
  if (!button)
    return;
  const CanvasRect box = button->gameObject().CanvasBox();
  // With anchor and pivot at zero the ring is placed from its parent's bottom-left corner, so that
  // corner is subtracted. For a box from (100, 200) to (300, 260), a parent at the origin and
  // margin 8, the position is (92, 192) and the size 216 by 76.
  const glm::vec2 origin = ring->parent() ? ring->parent()->CanvasBox().min : glm::vec2(0.0f);
  ring->rect.anchor = {0.0f, 0.0f};
  ring->rect.pivot = {0.0f, 0.0f};
  ring->rect.scale = {1.0f, 1.0f};
  ring->rect.anchoredPosition = box.min - origin - glm::vec2(ringMargin);
  ring->rect.size = box.Size() + glm::vec2(2.0f * ringMargin);
}

}  // namespace quenvale
