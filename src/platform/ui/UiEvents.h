#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Trackable.h"

namespace quenvale {

class Button;
class Engine;
class GameObject;
class InputField;
class ScrollView;
struct Touch;

struct PointerEvent {
  int fingerId = 0;
  glm::vec2 canvasPosition{0.0f};
  glm::vec2 screenPosition{0.0f};
};

// Implemented by components that want clicks on their object's box (a label with links, for instance):
// the UI event system calls OnPointerClick for a touch that began and ended on the object. The object
// becomes a raycast target by having such a component (whose Trackable token the event system watches).
class IPointerClickHandler {
 public:
  virtual void OnPointerClick(const PointerEvent& event) = 0;

 protected:
  virtual ~IPointerClickHandler() = default;
};

// The UI event system: one per scene that has UI, reachable through Current(engine). When several exist
// (two scenes loaded at once) the first to wake routes the touches of every scene and the others stand by
// until it is destroyed. Each frame, before any Update, it turns touches into UI events:
//   - a touch that begins finds the top-most raycast target under it (see Raycast) and presses the
//     nearest button or click handler at or above it;
//   - the touch clicks that target when it ends over the same target, unless it was cancelled or turned
//     into a drag; a click on a button calls Button::Press;
//   - a touch that moves dragThreshold pixels drags the nearest scroll view at or above where it began
//     (which cancels its click); the mouse wheel scrolls the scroll view under the pointer;
//   - a touch that begins on an input field focuses it, and one that begins anywhere else ends the edit
//     of the focused field.
// Game code reads IsPointerOverUi to ignore touches that hit the UI. Click handlers run contained: one
// that throws is logged and the frame goes on.
class UiEvents : public ComponentBase<UiEvents> {
 public:
  UiEvents() = default;
  UiEvents(const UiEvents& other);
  ~UiEvents() override;

  // Screen pixels a touch moves before it becomes a drag.
  float dragThreshold = 10.0f;

  // The engine's active UI event system, or nullptr.
  static UiEvents* Current(const Engine& engine);

  // The top-most raycast target under a canvas point, or nullptr. Targets are objects active in the
  // hierarchy of a loaded scene with an Image or Text marked raycastTarget, a Button, ScrollView,
  // InputField or click handler, whose box holds the point. Later objects in depth-first hierarchy order
  // (children after their parent, later siblings, later roots and scenes) are drawn on top and win. A
  // scroll view's box clips what lies below it.
  GameObject* Raycast(glm::vec2 canvasPoint) const;
  // The touch of that finger (this frame, including one that ended this frame) lies over a UI target.
  bool IsPointerOverUi(int fingerId) const;
  // The pointer (last touch or mouse position) lies over a UI target now.
  bool IsPointerOverGameObject() const;

  // The button under the pointer while no finger is down (hover), or nullptr.
  Button* hoveredButton() const { return hovered_.get(); }
  InputField* focusedField() const { return focused_.get(); }
  // Ends the focused field's edit unless it is field; InputField calls these.
  void SetFocus(InputField* field);
  void ClearFocus(InputField* field);

  void Awake() override;

 private:
  struct Pointer {
    int fingerId = 0;
    glm::vec2 pressScreen{0.0f};
    WeakRef<GameObject> target;     // click target
    WeakRef<Component> targetLife;  // its button or click handler
    WeakRef<Button> button;         // the target's button, if any
    WeakRef<ScrollView> scroll;
    bool dragging = false;
    bool overUi = false;
    bool ended = false;  // kept until the next frame for IsPointerOverUi
    bool seen = false;   // listed among this frame's touches
  };
  struct ClickTarget {
    GameObject* object = nullptr;
    Component* receiver = nullptr;  // the button or click handler
    Button* button = nullptr;
  };

  void ProcessFrame();
  void Began(const Touch& touch, glm::vec2 point);
  void Moved(Pointer& pointer, const Touch& touch, glm::vec2 point);
  void Ended(Pointer& pointer, glm::vec2 point, bool completed);
  void Click(const Pointer& pointer, glm::vec2 point);
  void Wheel();
  void Hover();
  Pointer* Find(int fingerId);
  ClickTarget ClickTargetAt(GameObject* hit) const;

  // The objects a raycast looks at, in depth-first hierarchy order: those that may be targets and their
  // ancestors (an inactive or clipping ancestor hides what lies below it). Rebuilt when the hierarchy
  // changes; activity and raycastTarget flags are read when the raycast runs.
  struct RaycastEntry {
    GameObject* object = nullptr;
    std::size_t end = 0;        // index just past its descendants
    bool clips = false;         // has a scroll view
    bool always = false;        // has a button, scroll view, input field or click handler
    std::size_t firstFlag = 0;  // its images' and texts' raycastTarget flags in raycastFlags_
    std::size_t flagCount = 0;
  };
  void RefreshRaycastList() const;
  void AddToRaycastList(GameObject& object) const;

  mutable std::vector<RaycastEntry> raycastList_;
  mutable std::vector<const bool*> raycastFlags_;
  mutable std::uint64_t raycastListVersion_ = 0;
  mutable bool raycastListValid_ = false;

  Engine* engine_ = nullptr;
  std::uint64_t hookId_ = 0;
  std::vector<Pointer> pointers_;
  WeakRef<Button> hovered_;
  WeakRef<InputField> focused_;
};

}  // namespace quenvale
