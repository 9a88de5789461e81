/*
 * Moves a content box within a viewport by dragging, wheel steps, inertia and an elastic spring.
 * Drag and wheel input is turned into a movement in canvas units, corrected through OffsetToBounds
 * and applied by MoveContent. Simulate runs once a frame: during a drag it only measures the
 * content's speed, and after release it uses that speed to glide or spring back. Jumps clear
 * havePrevious_ so that they are not taken for speed.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Canvas.h"
#include "platform/runtime/Engine.h"

namespace quenvale {
namespace {

// Below this speed (canvas units per second) motion stops.
constexpr float kRestSpeed = 1.0f;
// Closer than this to the bounds, a spring-back snaps onto them.
constexpr float kSnapDistance = 0.01f;

// Starts at the parent, so an object is not below itself; null gives false.
bool IsBelow(const GameObject* object, const GameObject& ancestor) {
  for (const GameObject* o = object ? object->parent() : nullptr; o; o = o->parent()) {
    if (o == &ancestor)
      return true;
  }
  return false;
}

// Movement along one axis that brings [contentMin, contentMax] back within [viewMin, viewMax]; content no
// larger than the view rests against the view's start (startAtMax: the top edge).
float AxisOffset(float viewMin, float viewMax, float contentMin, float contentMax, bool startAtMax) {
  if (contentMax - contentMin <= viewMax - viewMin)
    return startAtMax ? viewMax - contentMax : viewMin - contentMin;
  // The content is larger than the view here, so it can leave a gap at one edge only. With a view
  // of 0..100, content at 10..160 gives -10 and content at -120..80 gives 20.
  if (contentMin > viewMin)
    return viewMin - contentMin;
  if (contentMax < viewMax)
    return viewMax - contentMax;
  return 0.0f;
}

// How far content dragged overStretch past an edge is shown past it: less and less the further it goes.
float RubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0.0f)
    return 0.0f;
  // The result approaches viewSize but stays below it: 100 past the edge of a view of 100 shows as
  // about 35.5.
  return (1.0f - 1.0f / (std::abs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize *
         (overStretch < 0.0f ? -1.0f : 1.0f);
}

// A critically damped spring from current towards target (the usual game "smooth damp").
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // Keeps the division below defined when the time is 0.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x) and stays between 0 and 1 for any positive step, so a long frame can't
  // make the spring blow up.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  if ((target - current > 0.0f) == (output > target)) {  // overshot
    output = target;
    velocity = 0.0f;
  }
  return output;
}

}  // namespace

void ScrollView::Awake() {
  // A reference to something outside this object is replaced, so a copy does not scroll the
  // original's content.
  if (content && IsBelow(content, gameObject()))
    return;
  content = gameObject().FindDeep("Content");
  if (content == &gameObject())
    content = nullptr;
  if (!content && gameObject().childCount() > 0)
    content = &gameObject().child(0);
}

// Needs content to be set; Update checks that before it calls Simulate.
glm::vec2 ScrollView::ContentPosition() const {
  return content->CanvasBox().min;
}

// Tests the box as if already moved by delta, so a caller can correct a movement before making it
// by adding the result.
glm::vec2 ScrollView::OffsetToBounds(glm::vec2 delta) const {
  if (!content || movementType == ScrollMovement::Unrestricted)
    return glm::vec2(0.0f);
  const CanvasRect view = gameObject().CanvasBox();
  CanvasRect box = content->CanvasBox();
  box.min += delta;
  box.max += delta;
  return Mask({AxisOffset(view.min.x, view.max.x, box.min.x, box.max.x, false),
               AxisOffset(view.min.y, view.max.y, box.min.y, box.max.y, true)});
}

void ScrollView::MoveContent(glm::vec2 canvasDelta) {
  // anchoredPosition is in the parent's units: at a parent scale of 2, a canvas movement of 10
  // adds 5. An axis with scale 0 is left alone, as nothing could be divided there.
  const glm::vec2 scale = ParentCanvasScaleOf(*content);
  if (scale.x != 0.0f)
    content->rect.anchoredPosition.x += canvasDelta.x / scale.x;
  if (scale.y != 0.0f)
    content->rect.anchoredPosition.y += canvasDelta.y / scale.y;
}

glm::vec2 ScrollView::normalizedPosition() const {
  if (!content)
    return {0.0f, 1.0f};
  const CanvasRect view = gameObject().CanvasBox();
  const CanvasRect box = content->CanvasBox();
  // The part of the content that does not fit. With a view of 0..100 and content at -50..150,
  // hidden is 100 and the position 0.5. The result is not clamped, so stretched content can read
  // below 0 or above 1.
  const glm::vec2 hidden = box.Size() - view.Size();
  return {hidden.x > 0.0f ? (view.min.x - box.min.x) / hidden.x : 0.0f,
          hidden.y > 0.0f ? (view.min.y - box.min.y) / hidden.y : 1.0f};
}

void ScrollView::SetNormalizedPosition(glm::vec2 position) {
  if (!content)
    return;
  const CanvasRect view = gameObject().CanvasBox();
  const CanvasRect box = content->CanvasBox();
  const glm::vec2 hidden = box.Size() - view.Size();
  glm::vec2 move{0.0f};
  // Solves normalizedPosition for the box's minimum: in a view of 0..100 with content at -50..150,
  // position 1 moves it by -50 to -100..100.
  move.x = hidden.x > 0.0f ? view.min.x - position.x * hidden.x - box.min.x : view.min.x - box.min.x;
  move.y = hidden.y > 0.0f ? view.min.y - position.y * hidden.y - box.min.y : view.max.y - box.max.y;
  MoveContent(Mask(move));
  havePrevious_ = false;
}

void ScrollView::SetVerticalNormalizedPosition(float position) {
  SetNormalizedPosition({normalizedPosition().x, position});
}

void ScrollView::ScrollToTop() {
  // Setting the position leaves velocity_ alone, so without this inertia would carry the content
  // away from the top.
  StopMovement();
  SetVerticalNormalizedPosition(1.0f);
}

void ScrollView::OnBeginDrag(glm::vec2 pointer) {
  if (!content)
    return;
  dragging_ = true;
  // Touching gliding content stops it at once.
  velocity_ = glm::vec2(0.0f);
  dragStartPointer_ = pointer;
  dragStartContent_ = content->rect.anchoredPosition;
}

void ScrollView::OnDrag(glm::vec2 pointer) {
  if (!dragging_ || !content)
    return;
  const glm::vec2 scale = ParentCanvasScaleOf(*content);
  // Worked out from the drag's start instead of the last event, so edge corrections don't add up
  // and the content follows the pointer back.
  const glm::vec2 wanted = dragStartContent_ * scale + Mask(pointer - dragStartPointer_);
  glm::vec2 move = wanted - content->rect.anchoredPosition * scale;
  const glm::vec2 offset = OffsetToBounds(move);
  if (movementType == ScrollMovement::Clamped) {
    move += offset;
  } else if (movementType == ScrollMovement::Elastic) {
    const glm::vec2 viewSize = gameObject().CanvasBox().Size();
    if (offset.x != 0.0f)
      move.x += offset.x - RubberDelta(offset.x, viewSize.x);
    if (offset.y != 0.0f)
      move.y += offset.y - RubberDelta(offset.y, viewSize.y);
  }
  MoveContent(move);
}

void ScrollView::OnEndDrag() {
  // velocity_ is kept, so Simulate carries on with the speed of the drag.
  dragging_ = false;
}

void ScrollView::OnScroll(float delta) {
  // During a drag OnDrag sets the position from the drag's start and would undo a wheel step.
  if (dragging_ || !content)
    return;
  // Up shows what lies above: the content moves down.
  glm::vec2 move =
      vertical ? glm::vec2(0.0f, -delta * scrollSensitivity) : glm::vec2(delta * scrollSensitivity, 0.0f);
  move = Mask(move);
  // Applies in full to Elastic too, so the wheel stops at the edges without stretching.
  move += OffsetToBounds(move);
  MoveContent(move);
  velocity_ = glm::vec2(0.0f);
  havePrevious_ = false;
}

void ScrollView::Update() {
  if (!content)
    return;
  const float dt = engine().time().deltaTime;
  // Simulate divides by dt, so a frame with no elapsed time is skipped.
  if (dt > 0.0f)
    Simulate(dt);
}

void ScrollView::Simulate(float dt) {
  const glm::vec2 position = ContentPosition();
  if (dragging_) {
    if (inertia && havePrevious_) {
      const glm::vec2 frameVelocity = (position - previousPosition_) / dt;
      // Smooths the speed over several frames: at dt 0.02 the new value counts for a fifth, and
      // from 0.1 it replaces the old one.
      velocity_ = glm::mix(velocity_, frameVelocity, std::min(1.0f, dt * 10.0f));
    }
  } else {
    const glm::vec2 offset = OffsetToBounds(glm::vec2(0.0f));
    glm::vec2 move{0.0f};
    // The axes are handled apart, so one may spring back while the other glides.
    for (int axis = 0; axis < 2; ++axis) {
      if (movementType == ScrollMovement::Elastic && offset[axis] != 0.0f) {
        // The spring only creeps towards its target, so the last bit is done in one step.
        if (std::abs(offset[axis]) < kSnapDistance) {
          move[axis] = offset[axis];
          velocity_[axis] = 0.0f;
        } else {
          const float current = position[axis];
          move[axis] = SmoothDamp(current, current + offset[axis], velocity_[axis], elasticity, dt) - current;
        }
      } else if (inertia) {
        // The power makes the slowdown independent of frame rate: with 0.135, half a second leaves
        // about 37 percent of the speed.
        velocity_[axis] *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_[axis]) < kRestSpeed)
          velocity_[axis] = 0.0f;
        move[axis] = velocity_[axis] * dt;
      } else {
        velocity_[axis] = 0.0f;
      }
    }
    move = Mask(move);
    if (movementType == ScrollMovement::Clamped) {
      const glm::vec2 clamp = OffsetToBounds(move);
      for (int axis = 0; axis < 2; ++axis) {
        // Hitting an edge ends the speed on that axis, or it would go on pushing against the edge.
        if (clamp[axis] != 0.0f)
          velocity_[axis] = 0.0f;
      }
      move += clamp;
    }
    if (move != glm::vec2(0.0f))
      MoveContent(move);
  }
  // Read after the movement, so the next difference holds only what moves the content between two
  // calls, such as OnDrag.
  previousPosition_ = ContentPosition();
  havePrevious_ = true;
}

void ScrollView::OnDisable() {
  // Ends the drag here as well; later OnDrag calls do nothing until a new OnBeginDrag.
  dragging_ = false;
  velocity_ = glm::vec2(0.0f);
  havePrevious_ = false;
}

}  // namespace quenvale
