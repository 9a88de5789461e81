#pragma once

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"

namespace quenvale {

enum class ScrollMovement {
  Unrestricted,  // the content may leave the viewport
  Elastic,       // dragged past an edge it stretches, and springs back when let go
  Clamped,       // it stops at the edges
};

// A scrolling list: the object's own box is the viewport (it also clips touches to what lies in it), and
// `content` is a child whose box is moved by dragging, by the mouse wheel and by inertia. The content's
// size is its box: the owner sizes it (e.g. from Text::preferredHeight) and may do so at any time.
//
// Positions are worked out from the boxes, so the content may be anchored as the scene likes. Content no
// larger than the viewport rests with its top (vertical) or left (horizontal) edge on the viewport's.
class ScrollView : public ComponentBase<ScrollView> {
 public:
  // The moving child; when unset (or not below this object, as in a copy) Awake takes the descendant
  // named "Content", else the first child.
  GameObject* content = nullptr;
  bool vertical = true;
  bool horizontal = false;
  ScrollMovement movementType = ScrollMovement::Elastic;
  float elasticity = 0.1f;  // seconds the spring takes, roughly
  bool inertia = true;
  float decelerationRate = 0.135f;  // fraction of the speed left after one second
  float scrollSensitivity = 60.0f;  // canvas units per wheel step

  // 0..1 per axis: x 0 = left edge shown, y 1 = top edge shown. Content no larger than the viewport reads
  // as x 0, y 1.
  glm::vec2 normalizedPosition() const;
  void SetNormalizedPosition(glm::vec2 position);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float position);
  void ScrollToTop();
  // Ends the inertia and any spring-back motion (the content stays where it is).
  void StopMovement() { velocity_ = glm::vec2(0.0f); }
  glm::vec2 velocity() const { return velocity_; }
  bool dragging() const { return dragging_; }

  // --- driven by the UI event system (points in canvas units) ---------------------------------------
  void OnBeginDrag(glm::vec2 pointer);
  void OnDrag(glm::vec2 pointer);
  void OnEndDrag();
  // Wheel steps, positive = up (towards the top of the content).
  void OnScroll(float delta);

  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  glm::vec2 Mask(glm::vec2 v) const { return {horizontal ? v.x : 0.0f, vertical ? v.y : 0.0f}; }
  // Canvas movement that would bring the content, moved by delta, back within the bounds (masked).
  glm::vec2 OffsetToBounds(glm::vec2 delta) const;
  void MoveContent(glm::vec2 canvasDelta);
  glm::vec2 ContentPosition() const;  // bottom-left of the content box in canvas units
  void Simulate(float dt);

  glm::vec2 velocity_{0.0f};
  bool dragging_ = false;
  glm::vec2 dragStartPointer_{0.0f};
  glm::vec2 dragStartContent_{0.0f};  // content's anchoredPosition when the drag began
  glm::vec2 previousPosition_{0.0f};
  bool havePrevious_ = false;
};

}  // namespace quenvale
