/*
 * Keeps a tree of owned objects and tells their components when they wake, turn on or turn off.
 * Calls that affect activity, such as SetActive, SetParent and Instantiate, change the tree or the
 * flag first and then reconcile: each component's enabled_ flag is compared with
 * activeInHierarchy, and hooks run only for a difference. Structural changes raise a process-wide
 * version number, so lists built from the tree can be refreshed. Destroy on an object in a scene
 * only marks it and asks the engine for a safe point. Layout boxes and 3D transforms are computed
 * by walking up the parents on each call, with no cache.
 */
#include "platform/runtime/GameObject.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/CanvasSize.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Scene.h"

namespace quenvale {

namespace {
// Shared by every engine in the process: a change anywhere only makes the others rebuild once more.
std::atomic<std::uint64_t> gHierarchyVersion{0};
// Objects alive that were asked to be destroyed.
std::atomic<std::int64_t> gDoomedObjects{0};
}  // namespace

bool GameObject::AnyDestroyRequested() {
  return gDoomedObjects.load(std::memory_order_relaxed) > 0;
}

std::uint64_t GameObject::hierarchyVersion() {
  return gHierarchyVersion.load(std::memory_order_relaxed);
}

// Relaxed ordering is enough because the number publishes no other data.
void GameObject::NoteHierarchyChange() {
  gHierarchyVersion.fetch_add(1, std::memory_order_relaxed);
}

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
  NoteHierarchyChange();
  // Balances the increment in Destroy, which happens at most once per object because
  // pendingDestroy_ is never cleared.
  if (pendingDestroy_)
    gDoomedObjects.fetch_sub(1, std::memory_order_relaxed);
  // Children first, while this object (their parent) is still whole.
  children_.clear();
  components_.clear();
}

// --- activity ---------------------------------------------------------------------------------------------

bool GameObject::activeInHierarchy() const {
  for (const GameObject* object = this;; object = object->parent_) {
    if (!object->activeSelf_ || object->destroying_)
      return false;
    // Only the root knows its scene, so the answer for a whole branch hangs on it: a tree outside
    // every scene is inactive even with all its flags set.
    if (!object->parent_)
      return object->scene_ && object->scene_->isLoaded();
  }
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active)
    return;
  activeSelf_ = active;
  // Under an inactive ancestor this calls no hook, since activity is worked out from the whole
  // chain and has not changed.
  Reconcile(FindEngine());
}

// enabled_ holds the state the component was last told about. Each flag is set before its hook is
// called, so a hook that changes activity and re-enters here finds the new state and does not run
// the same hook twice.
void GameObject::ReconcileComponent(Component& component, Engine* engine) {
  const bool active = activeInHierarchy();
  if (active && !component.enabled_ && engine) {
    if (!component.awoken_) {
      component.awoken_ = true;
      engine->Call(component, &Component::Awake, "Awake");
      // Awake may have switched the object off, or off and on again, in which case a nested call
      // already ran OnEnable. Going on would enable an inactive component or call OnEnable a
      // second time.
      if (!activeInHierarchy() || component.enabled_)
        return;  // Awake changed things; they are settled
    }
    component.enabled_ = true;
    if (!component.started_)
      engine->NoteEnabled();
    engine->Call(component, &Component::OnEnable, "OnEnable");
  } else if (!active && component.enabled_) {
    component.enabled_ = false;
    if (engine) {
      // Tasks are stopped before the hook, so one started inside OnDisable is not covered by this
      // call.
      engine->tasks().StopOwner(component);
      engine->Call(component, &Component::OnDisable, "OnDisable");
    }
  }
}

void GameObject::Reconcile(Engine* engine) {
  if (!engine) {
    // Outside every scene nothing is active: only flags can be out of date.
    for (auto& component : components_)
      component->enabled_ = false;
    for (auto& child : children_)
      child->Reconcile(nullptr);
    return;
  }
  Engine::BusyScope busy(*engine);
  // Indices, because callbacks may add components; a snapshot of children, because they may re-order or
  // re-parent them (destruction waits while the engine is busy).
  for (std::size_t i = 0; i < components_.size(); ++i)
    ReconcileComponent(*components_[i], engine);
  std::vector<GameObject*> children;
  children.reserve(children_.size());
  for (auto& child : children_)
    children.push_back(child.get());
  // A child moved elsewhere by a callback is still visited, but judged by its new place. Children
  // added meanwhile are not in the snapshot; Instantiate and SetParent reconcile those themselves.
  for (GameObject* child : children)
    child->Reconcile(engine);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& ref = *component;
  ref.owner_ = this;
  components_.push_back(std::move(component));
  NoteHierarchyChange();
  // On an inactive object the component just stays in the list, asleep, until a later Reconcile
  // finds the object active.
  if (Engine* engine = FindEngine(); engine && activeInHierarchy()) {
    Engine::BusyScope busy(*engine);
    ReconcileComponent(ref, engine);
  }
}

// --- hierarchy
// ----------------------------------------------------------------------------------------------

Scene* GameObject::scene() const {
  const GameObject* root = this;
  while (root->parent_)
    root = root->parent_;
  return root->scene_;
}

Engine* GameObject::FindEngine() const {
  Scene* s = scene();
  return s ? &s->engine() : nullptr;
}

// Needed beside activeInHierarchy, which ignores pendingDestroy_: a marked object still counts as
// active until its teardown begins.
bool GameObject::InDestroyedBranch() const {
  for (const GameObject* object = this; object; object = object->parent_) {
    if (object->pendingDestroy_ || object->destroying_)
      return true;
  }
  return false;
}

// Takes the first child that matches each name and never backtracks: with two siblings called
// "Shop", only the first is searched for the rest of the path.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* current = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Empty segments are skipped, so "/Shop//Row" finds the same object as "Shop/Row".
    if (name.empty())
      continue;
    const GameObject* next = nullptr;
    for (const auto& child : current->children_) {
      if (child->name_ == name) {
        next = child.get();
        break;
      }
    }
    if (!next)
      return nullptr;
    current = next;
  }
  // Still at the start means the path held no names; that gives nullptr, not this object.
  return current == this ? nullptr : const_cast<GameObject*>(current);
}

GameObject* GameObject::FindDeep(std::string_view name) {
  if (name_ == name)
    return this;
  for (auto& child : children_) {
    if (GameObject* found = child->FindDeep(name))
      return found;
  }
  return nullptr;
}

// No Reconcile is needed, as the new object has no components to wake.
GameObject& GameObject::CreateChild(std::string name) {
  auto child = std::make_unique<GameObject>(std::move(name));
  child->parent_ = this;
  children_.push_back(std::move(child));
  NoteHierarchyChange();
  return *children_.back();
}

std::vector<std::unique_ptr<GameObject>>* GameObject::Siblings() const {
  if (parent_)
    return &parent_->children_;
  if (scene_)
    return &scene_->roots_;
  return nullptr;
}

// Hands ownership to the caller, who must store the result: dropping it deletes this object and
// its subtree. Both links are cleared, so FindEngine returns nullptr until the object has a new
// home.
std::unique_ptr<GameObject> GameObject::TakeFromOwner() {
  auto* siblings = Siblings();
  if (!siblings)
    return nullptr;
  auto it =
      std::find_if(siblings->begin(), siblings->end(), [this](const auto& s) { return s.get() == this; });
  std::unique_ptr<GameObject> self = std::move(*it);
  siblings->erase(it);
  parent_ = nullptr;
  scene_ = nullptr;
  NoteHierarchyChange();
  return self;
}

void GameObject::SetParent(GameObject& newParent) {
  // Walking up from newParent meets this object exactly when the move would close a loop, which
  // would leave the branch owning itself.
  for (const GameObject* ancestor = &newParent; ancestor; ancestor = ancestor->parent_) {
    if (ancestor == this)
      throw std::invalid_argument("cannot move '" + name_ + "' under itself");
  }
  if (parent_ == &newParent) {
    SetAsLastSibling();
    return;
  }
  // Must be read before the object is detached. If the new parent is outside every scene, this
  // engine is the one that can still deliver OnDisable.
  Engine* before = FindEngine();
  std::unique_ptr<GameObject> self = TakeFromOwner();
  if (!self)
    throw std::logic_error("'" + name_ + "' has no owner to move it from");
  parent_ = &newParent;
  newParent.children_.push_back(std::move(self));
  NoteHierarchyChange();
  Engine* after = FindEngine();
  Reconcile(after ? after : before);
}

int GameObject::siblingIndex() const {
  const auto* siblings = Siblings();
  if (!siblings)
    return 0;
  auto it =
      std::find_if(siblings->begin(), siblings->end(), [this](const auto& s) { return s.get() == this; });
  return static_cast<int>(it - siblings->begin());
}

void GameObject::SetSiblingIndex(int index) {
  auto* siblings = Siblings();
  if (!siblings)
    return;
  const int from = siblingIndex();
  // The index is the final position, and values out of range go to the nearest end.
  const int to = std::clamp(index, 0, static_cast<int>(siblings->size()) - 1);
  auto first = siblings->begin();
  if (from < to) {
    // Moves one entry and keeps the order of the others: in A B C D, moving 0 to 2 gives B C A D,
    // while the other branch, moving 3 to 1, gives A D B C.
    std::rotate(first + from, first + from + 1, first + to + 1);
    NoteHierarchyChange();
  } else if (to < from) {
    std::rotate(first + to, first + from, first + from + 1);
    NoteHierarchyChange();
  }
}

void GameObject::SetAsFirstSibling() {
  SetSiblingIndex(0);
}

void GameObject::SetAsLastSibling() {
  if (const auto* siblings = Siblings())
    SetSiblingIndex(static_cast<int>(siblings->size()) - 1);
}

void GameObject::Destroy() {
  if (pendingDestroy_)
    return;
  // Counted before the branch because the destructor subtracts for either path.
  gDoomedObjects.fetch_add(1, std::memory_order_relaxed);
  Engine* engine = FindEngine();
  if (!engine) {
    // Not in a scene: nothing can be running on it, so it goes now (a free-standing root stays with
    // whoever owns it).
    pendingDestroy_ = true;
    // This deletes the object itself, so no member may be touched afterwards.
    if (parent_)
      TakeFromOwner().reset();
    return;
  }
  pendingDestroy_ = true;
  engine->NoteDestroyRequest();
  // With nothing running, the safe point comes at once and may delete this object, so it has to be
  // the last step.
  engine->RequestSafePoint();
}

// Builds the copy outside any scene and calls no lifecycle hook. Activity flags, layout and
// transform are copied, but a pending destroy is not. If a component cannot be cloned, the
// exception releases the partial copy.
std::unique_ptr<GameObject> GameObject::CloneTree(const GameObject& original) {
  auto copy = std::make_unique<GameObject>(original.name_);
  copy->activeSelf_ = original.activeSelf_;
  copy->rect = original.rect;
  copy->transform = original.transform;
  for (const auto& component : original.components_) {
    std::unique_ptr<Component> clone = component->Clone();
    if (!clone)
      throw std::logic_error("a component of '" + original.name_ + "' could not be cloned");
    clone->owner_ = copy.get();
    copy->components_.push_back(std::move(clone));
  }
  for (const auto& child : original.children_) {
    std::unique_ptr<GameObject> childCopy = CloneTree(*child);
    childCopy->parent_ = copy.get();
    copy->children_.push_back(std::move(childCopy));
  }
  return copy;
}

GameObject& GameObject::Instantiate(const GameObject& original, GameObject& parent) {
  // The whole copy exists before any of its components wakes, so Awake can find its children.
  std::unique_ptr<GameObject> copy = CloneTree(original);
  GameObject& ref = *copy;
  ref.parent_ = &parent;
  // The copy joins the tree only when complete, so an object can be instantiated under itself
  // without the copy containing itself.
  parent.children_.push_back(std::move(copy));
  NoteHierarchyChange();
  ref.Reconcile(ref.FindEngine());
  return ref;
}

GameObject& GameObject::Instantiate(const GameObject& original, Scene& scene) {
  std::unique_ptr<GameObject> copy = CloneTree(original);
  GameObject& ref = *copy;
  ref.scene_ = &scene;
  scene.roots_.push_back(std::move(copy));
  NoteHierarchyChange();
  // In a scene that is not loaded yet, this wakes nothing.
  ref.Reconcile(&scene.engine());
  return ref;
}

// --- layout and transform
// -------------------------------------------------------------------------------------

namespace {

struct ResolvedBox {
  CanvasRect box;
  glm::vec2 scale;  // product of the scales down to and including the object
};

ResolvedBox Resolve(const GameObject& object) {
  const ResolvedBox parent =
      object.parent() ? Resolve(*object.parent())
                      : ResolvedBox{CanvasRect{glm::vec2(0.0f), kCanvasReferenceSize}, glm::vec2(1.0f)};
  const RectTransform& r = object.rect;
  const glm::vec2 scale = parent.scale * r.scale;
  // The offset uses the parent's scale, not the object's own, so scaling an object leaves its
  // pivot in place. On one axis, with a parent box 0 to 200 at scale 2, anchor 0.5, offset 10,
  // size 50, pivot 0.5 and own scale 1: position is 100 + 20 = 120, extent 100, box 70 to 170.
  const glm::vec2 position =
      parent.box.min + r.anchor * parent.box.Size() + r.anchoredPosition * parent.scale;
  const glm::vec2 extent = r.size * scale;
  const glm::vec2 a = position - r.pivot * extent;
  const glm::vec2 b = position + (glm::vec2(1.0f) - r.pivot) * extent;
  // A negative scale mirrors the box; keep min below max so Contains works.
  return {CanvasRect{glm::min(a, b), glm::max(a, b)}, scale};
}

}  // namespace

CanvasRect GameObject::CanvasBox() const {
  return Resolve(*this).box;
}

glm::mat4 GameObject::LocalToWorld() const {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), transform.localPosition) *
                    glm::mat4_cast(transform.localRotation) *
                    glm::scale(glm::mat4(1.0f), transform.localScale);
  return parent_ ? parent_->LocalToWorld() * local : local;
}

glm::vec3 GameObject::WorldPosition() const {
  // The fourth column of the matrix holds the translation.
  return glm::vec3(LocalToWorld()[3]);
}

glm::quat GameObject::WorldRotation() const {
  // Multiplies the rotations alone instead of extracting one from the matrix, so scales have no
  // influence.
  return parent_ ? parent_->WorldRotation() * transform.localRotation : transform.localRotation;
}

// Converts the point into the parent's space: under an unrotated parent at x = 10 with scale 2,
// world x = 16 becomes local x = 3. The parent's matrix must be invertible, so no ancestor may
// have a zero scale on an axis.
void GameObject::SetWorldPosition(glm::vec3 position) {
  transform.localPosition =
      parent_ ? glm::vec3(glm::inverse(parent_->LocalToWorld()) * glm::vec4(position, 1.0f)) : position;
}

}  // namespace quenvale
