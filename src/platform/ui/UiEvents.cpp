/*
 * Turns the frame's touches and mouse state into presses, drags, clicks, scrolling, hover and
 * input focus. Awake registers ProcessFrame as a pre-update hook, which sends each touch to Began,
 * Moved or Ended and then handles the wheel and hover. These find what lies under a point with
 * Raycast, which reads a flat list of objects that is rebuilt only when the hierarchy version
 * changes. A Pointer record carries one finger's state from frame to frame through weak
 * references, so objects may be destroyed in the middle of a touch. Only the instance registered
 * as the engine's UiEvents service routes input.
 */
#include "platform/ui/UiEvents.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

#include "platform/render/Canvas.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"

namespace quenvale {
namespace {

// What a kind of component makes of its object for a raycast.
struct RaycastRole {
  enum Flag { None, ImageFlag, TextFlag } flag = None;  // a target while its raycastTarget is set
  bool always = false;                                  // a button, scroll view, input field or click handler
  bool clips = false;                                   // a scroll view
};

RaycastRole RoleOf(const Component& component) {
  const Component* c = &component;
  RaycastRole role;
  role.clips = dynamic_cast<const ScrollView*>(c) != nullptr;
  // The image and text casts come first, so a component that is one of these follows its
  // raycastTarget flag even if it also handles clicks.
  if (dynamic_cast<const Image*>(c)) {
    role.flag = RaycastRole::ImageFlag;
  } else if (dynamic_cast<const Text*>(c)) {
    role.flag = RaycastRole::TextFlag;
  } else {
    role.always = dynamic_cast<const Button*>(c) || role.clips || dynamic_cast<const InputField*>(c) ||
                  dynamic_cast<const IPointerClickHandler*>(c);
  }
  return role;
}

// The role of a component's kind, worked out once per kind: a cast that fails compares type names.
// Keyed by the address of the type's type_info, of which a kind may have more than one (each one gets the
// same answer).
const RaycastRole& CachedRoleOf(const Component& component) {
  // One map per thread needs no lock, and the returned reference stays valid because an
  // unordered_map does not move its elements when it grows.
  thread_local std::unordered_map<const std::type_info*, RaycastRole> roles;
  const std::type_info* kind = &typeid(component);
  auto it = roles.find(kind);
  if (it == roles.end())
    it = roles.emplace(kind, RoleOf(component)).first;
  return it->second;
}

// The nearest component of type T on hit or one of its ancestors.
template <class T>
T* FindUp(GameObject* hit) {
  for (GameObject* o = hit; o; o = o->parent()) {
    if (T* found = o->GetComponent<T>())
      return found;
  }
  return nullptr;
}

}  // namespace

// The engine pointer, hook id, pointers and focus keep their defaults in the copy. It registers a
// hook of its own in Awake, and if it never wakes, its destructor leaves the original's hook
// alone.
UiEvents::UiEvents(const UiEvents& other)
    : ComponentBase<UiEvents>(other), dragThreshold(other.dragThreshold) {}

UiEvents::~UiEvents() {
  if (!engine_)
    return;
  // The hook captured this, so it must be gone before the object is.
  engine_->RemovePreUpdateHook(hookId_);
  // A system that was standing by leaves the active one registered. Once the active one clears the
  // service, another claims it in its next ProcessFrame.
  if (engine_->GetService<UiEvents>() == this)
    engine_->SetService<UiEvents>(nullptr);
}

UiEvents* UiEvents::Current(const Engine& engine) {
  return engine.GetService<UiEvents>();
}

void UiEvents::Awake() {
  engine_ = &engine();
  hookId_ = engine_->AddPreUpdateHook([this] { ProcessFrame(); });
  if (!Current(*engine_))
    engine_->SetService<UiEvents>(this);
}

// Walks the list front to back and lets each later hit replace the earlier one, so the last match
// is the one on top. Skipping to entry.end passes over a whole subtree: if entry 2 is inactive and
// its end is 6, the walk goes on at 6 and entries 3 to 5 are not tested.
GameObject* UiEvents::Raycast(glm::vec2 canvasPoint) const {
  GameObject* best = nullptr;
  if (!engine_)
    return best;
  RefreshRaycastList();
  for (std::size_t i = 0; i < raycastList_.size();) {
    const RaycastEntry& entry = raycastList_[i];
    // The object's own flag is enough, because an inactive ancestor comes earlier in the list and
    // has already skipped this entry.
    if (!entry.object->activeSelf()) {
      i = entry.end;
      continue;
    }
    bool target = entry.always;
    for (std::size_t f = 0; f < entry.flagCount && !target; ++f)
      target = *raycastFlags_[entry.firstFlag + f];
    // A scroll view is a target itself, and what lies below it counts only inside its viewport.
    if (entry.clips || target) {
      // When the box of an object that doesn't clip misses the point, the walk still goes on to
      // its children, which may reach outside their parent's box.
      if (entry.object->CanvasBox().Contains(canvasPoint)) {
        best = entry.object;
      } else if (entry.clips) {
        i = entry.end;
        continue;
      }
    }
    ++i;
  }
  return best;
}

void UiEvents::RefreshRaycastList() const {
  // The list holds raw pointers to objects and to their components' flags, so it relies on this
  // version changing whenever either comes or goes.
  const std::uint64_t version = GameObject::hierarchyVersion();
  if (raycastListValid_ && raycastListVersion_ == version)
    return;
  raycastList_.clear();
  raycastFlags_.clear();
  for (const auto& scene : engine_->sceneManager().scenes()) {
    if (!scene->isLoaded())
      continue;
    for (std::size_t i = 0; i < scene->rootCount(); ++i)
      AddToRaycastList(scene->root(i));
  }
  raycastListVersion_ = version;
  raycastListValid_ = true;
}

// Appends the object and then its descendants, depth first. The object's own flags are pushed
// before the recursion, which keeps them in one contiguous range of raycastFlags_.
void UiEvents::AddToRaycastList(GameObject& object) const {
  const std::size_t index = raycastList_.size();
  RaycastEntry entry;
  entry.object = &object;
  entry.firstFlag = raycastFlags_.size();
  bool counts = false;  // some component of the object may make it a target
  for (const auto& component : object.components()) {
    const RaycastRole& role = CachedRoleOf(*component);
    entry.clips = entry.clips || role.clips;
    entry.always = entry.always || role.always;
    if (role.flag == RaycastRole::ImageFlag)
      raycastFlags_.push_back(&static_cast<const Image&>(*component).raycastTarget);
    else if (role.flag == RaycastRole::TextFlag)
      raycastFlags_.push_back(&static_cast<const Text&>(*component).raycastTarget);
    counts = counts || role.always || role.flag != RaycastRole::None;
  }
  entry.flagCount = raycastFlags_.size() - entry.firstFlag;
  raycastList_.push_back(entry);
  for (std::size_t i = 0; i < object.childCount(); ++i)
    AddToRaycastList(object.child(i));
  // An object with no possible target at or below it never changes a raycast.
  if (!counts && raycastList_.size() == index + 1) {
    // No flags need removing here: an object that doesn't count has pushed none.
    raycastList_.pop_back();
    return;
  }
  // The end is known only after the children are added, and it is written through the index
  // because their push_backs may have moved the entries. An object at index 2 with two kept leaves
  // at 3 and 4 gets end 5.
  raycastList_[index].end = raycastList_.size();
}

bool UiEvents::IsPointerOverUi(int fingerId) const {
  for (const Pointer& pointer : pointers_) {
    if (pointer.fingerId == fingerId)
      return pointer.overUi;
  }
  return false;
}

bool UiEvents::IsPointerOverGameObject() const {
  if (!engine_)
    return false;
  return Raycast(Canvas::For(*engine_).ScreenToCanvas(engine_->input().mousePosition())) != nullptr;
}

void UiEvents::SetFocus(InputField* field) {
  InputField* current = focused_.get();
  if (current == field)
    return;
  // The new field is stored before the old one is unfocused, so a ClearFocus for the old field
  // during Unfocus no longer matches and can't wipe the new focus.
  focused_ = WeakRef<InputField>(field);
  if (current)
    current->Unfocus();
}

void UiEvents::ClearFocus(InputField* field) {
  if (focused_.refersTo(field))
    focused_.reset();
}

UiEvents::Pointer* UiEvents::Find(int fingerId) {
  for (Pointer& pointer : pointers_) {
    if (pointer.fingerId == fingerId)
      return &pointer;
  }
  return nullptr;
}

// The nearest object with a receiver wins, and on a single object a button goes before any click
// handler. A hit on a label inside a button thus resolves to the button's object.
UiEvents::ClickTarget UiEvents::ClickTargetAt(GameObject* hit) const {
  for (GameObject* o = hit; o; o = o->parent()) {
    if (Button* button = o->GetComponent<Button>())
      return ClickTarget{o, button, button};
    for (const auto& component : o->components()) {
      if (dynamic_cast<IPointerClickHandler*>(component.get()))
        return ClickTarget{o, component.get(), nullptr};
    }
  }
  return {};
}

void UiEvents::ProcessFrame() {
  std::erase_if(pointers_, [](const Pointer& pointer) { return pointer.ended; });
  // One system routes the touches: with two scenes loaded, the second stands by until the first is gone.
  if (!Current(*engine_) && gameObject().activeInHierarchy())
    engine_->SetService<UiEvents>(this);
  // Buttons held by a system that may not route are released and its pointers dropped. A finger
  // still down is then ignored until it begins a new touch, as Find has no record of it.
  if (Current(*engine_) != this || !gameObject().activeInHierarchy()) {
    for (Pointer& pointer : pointers_) {
      if (Button* button = pointer.button.get())
        button->SetPressed(false);
    }
    pointers_.clear();
    return;
  }
  const Input& input = engine_->input();
  const Canvas canvas = Canvas::For(*engine_);
  // Began, Moved and Ended touches set this again below, and what stays false has vanished from
  // the input.
  for (Pointer& pointer : pointers_)
    pointer.seen = false;
  for (int i = 0; i < input.touchCount(); ++i) {
    const Touch& touch = input.GetTouch(i);
    const glm::vec2 point = canvas.ScreenToCanvas(touch.position);
    if (touch.phase == TouchPhase::Began) {
      Began(touch, point);
      continue;
    }
    Pointer* pointer = Find(touch.fingerId);
    if (!pointer)
      continue;  // went down before this system woke
    pointer->seen = true;
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled)
      Ended(*pointer, point, touch.phase == TouchPhase::Ended);
    else
      Moved(*pointer, touch, point);
  }
  // A finger that vanished without an end releases what it held.
  for (Pointer& pointer : pointers_) {
    if (pointer.seen)
      continue;
    if (Button* button = pointer.button.get())
      button->SetPressed(false);
    if (ScrollView* scroll = pointer.scroll.get(); scroll && pointer.dragging)
      scroll->OnEndDrag();
  }
  // Pointers that ended this frame were seen, so they survive until the erase at the start of the
  // next one.
  std::erase_if(pointers_, [](const Pointer& pointer) { return !pointer.seen; });
  Wheel();
  Hover();
}

void UiEvents::Began(const Touch& touch, glm::vec2 point) {
  // Find returns the first record with a finger's id, so a leftover one would hide the new touch.
  std::erase_if(pointers_, [&](const Pointer& p) { return p.fingerId == touch.fingerId; });
  GameObject* hit = Raycast(point);
  Pointer pointer;
  pointer.fingerId = touch.fingerId;
  pointer.pressScreen = touch.position;
  pointer.overUi = hit != nullptr;
  pointer.seen = true;
  const ClickTarget target = ClickTargetAt(hit);
  pointer.target = WeakRef<GameObject>(target.object);
  // Watched apart from the object, so that removing the component during the touch cancels the
  // click even though the object lives on.
  pointer.targetLife = WeakRef<Component>(target.receiver);
  pointer.button = WeakRef<Button>(target.button);
  if (target.button)
    target.button->SetPressed(true);
  pointer.scroll = WeakRef<ScrollView>(FindUp<ScrollView>(hit));
  pointers_.push_back(pointer);

  InputField* field = FindUp<InputField>(hit);
  if (InputField* focused = focused_.get(); focused && focused != field)
    focused->Unfocus();
  if (field)
    field->Focus();
}

void UiEvents::Moved(Pointer& pointer, const Touch& touch, glm::vec2 point) {
  GameObject* hit = Raycast(point);
  pointer.overUi = hit != nullptr;
  ScrollView* scroll = pointer.scroll.get();
  // Measured in screen pixels, not canvas units. With a threshold of 10, a press at (100, 100)
  // that moves to (106, 108) has gone exactly 10 and starts the drag; OnDrag then follows in the
  // same call.
  if (!pointer.dragging && scroll && glm::distance(touch.position, pointer.pressScreen) >= dragThreshold) {
    pointer.dragging = true;
    scroll->OnBeginDrag(point);
    // A drag is not a click.
    if (Button* button = pointer.button.get())
      button->SetPressed(false);
    pointer.button.reset();
    pointer.targetLife.reset();
    pointer.target.reset();
  }
  // dragging stays set even if the scroll view is destroyed, so such a touch doesn't turn back
  // into a click.
  if (pointer.dragging) {
    if (scroll)
      scroll->OnDrag(point);
    return;
  }
  // The pressed look lasts while the finger stays on the button.
  if (Button* button = pointer.button.get())
    button->SetPressed(pointer.target.refersTo(ClickTargetAt(hit).object));
}

void UiEvents::Ended(Pointer& pointer, glm::vec2 point, bool completed) {
  pointer.ended = true;
  GameObject* hit = Raycast(point);
  pointer.overUi = hit != nullptr;
  if (pointer.dragging) {
    if (ScrollView* scroll = pointer.scroll.get())
      scroll->OnEndDrag();
    return;
  }
  if (Button* button = pointer.button.get())
    button->SetPressed(false);
  // Press and release may hit different children as long as both resolve to the same object. The
  // targetLife test also rules out a press that found no target, and Click relies on this
  // condition because it dereferences target untested.
  if (completed && pointer.targetLife.get() && pointer.target.refersTo(ClickTargetAt(hit).object))
    Click(pointer, point);
}

void UiEvents::Click(const Pointer& pointer, glm::vec2 point) {
  GameObject& target = *pointer.target.get();
  if (!target.activeInHierarchy())
    return;
  PointerEvent event{pointer.fingerId, point, Canvas::For(*engine_).CanvasToScreen(point)};
  // Collected first: a click may change the object's components or destroy it.
  std::vector<WeakRef<Component>> receivers;
  // Every button and handler on the object is collected, not just the one ClickTargetAt chose.
  for (const auto& component : target.components()) {
    if (dynamic_cast<Button*>(component.get()) || dynamic_cast<IPointerClickHandler*>(component.get()))
      receivers.emplace_back(component.get());
  }
  for (const WeakRef<Component>& receiver : receivers) {
    // Looked up again for each receiver, since an earlier one may have destroyed it.
    Component* alive = receiver.get();
    if (!alive)
      continue;
    // A component that is both a button and a click handler gets Press only.
    if (auto* button = dynamic_cast<Button*>(alive)) {
      engine_->RunContained([&] { button->Press(); },
                            [&] { return "click on button '" + button->name() + "'"; });
    } else if (auto* handler = dynamic_cast<IPointerClickHandler*>(alive)) {
      engine_->RunContained([&] { handler->OnPointerClick(event); },
                            [&] { return "click on '" + target.name() + "'"; });
    }
  }
}

void UiEvents::Wheel() {
  const Input& input = engine_->input();
  if (input.scrollDelta() == 0.0f)
    return;
  const glm::vec2 point = Canvas::For(*engine_).ScreenToCanvas(input.mousePosition());
  if (ScrollView* scroll = FindUp<ScrollView>(Raycast(point)))
    scroll->OnScroll(input.scrollDelta());
}

// With a finger down, now stays null and the highlight goes away. SetHighlighted is called only
// when the button changes, and a hovered button that was destroyed reads as null, so nothing is
// called on it.
void UiEvents::Hover() {
  const Input& input = engine_->input();
  Button* now = nullptr;
  if (input.touchCount() == 0) {
    const glm::vec2 point = Canvas::For(*engine_).ScreenToCanvas(input.mousePosition());
    now = ClickTargetAt(Raycast(point)).button;
  }
  Button* before = hovered_.get();
  if (now == before)
    return;
  if (before)
    before->SetHighlighted(false);
  if (now)
    now->SetHighlighted(true);
  hovered_ = WeakRef<Button>(now);
}

}  // namespace quenvale
