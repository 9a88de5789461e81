#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Trackable.h"

namespace quenvale {

class Scene;

// Layout box of a UI object, in canvas units (the canvas has a fixed reference size, scaled to the
// screen by the front end). The box's pivot sits at anchor (a point of the parent box, 0..1 on each axis)
// plus anchoredPosition; size is the box's extent; scale multiplies it and everything below it.
// Canvas y grows upwards, as in the camera's screen space.
struct RectTransform {
  glm::vec2 anchor{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f, 0.0f};
  glm::vec2 size{100.0f, 100.0f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 scale{1.0f, 1.0f};
};

// 3D transform of a scene object relative to its parent.
struct Transform {
  glm::vec3 localPosition{0.0f};
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale{1.0f};
};

// Axis-aligned rectangle in canvas units.
struct CanvasRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec2 Center() const { return (min + max) * 0.5f; }
  glm::vec2 Size() const { return max - min; }
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// A node of a scene: a name, an active flag, children in sibling order, a layout box, a 3D transform and
// components. Objects are owned by their parent (roots by their scene). Destroying, re-parenting and
// re-ordering during a frame are safe: loops over children that are running see a stable list, and
// destruction happens at the end of the frame. Its Trackable token tells holders of a WeakRef it is gone.
class GameObject : public Trackable {
 public:
  explicit GameObject(std::string name);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // --- activity ---------------------------------------------------------------------------------------
  bool activeSelf() const { return activeSelf_; }
  // Active itself, all its ancestors active, and inside a loaded, activated scene.
  bool activeInHierarchy() const;
  // Calls OnEnable/OnDisable on the components whose hierarchy activity changes (Awake first, once).
  void SetActive(bool active);

  // --- hierarchy --------------------------------------------------------------------------------------
  GameObject* parent() const { return parent_; }
  Scene* scene() const;
  std::size_t childCount() const { return children_.size(); }
  GameObject& child(std::size_t index) const { return *children_.at(index); }
  // Finds a descendant by a "/"-separated path of names ("Shop/Content/Row"), or nullptr.
  GameObject* Find(std::string_view path) const;
  // Depth-first search for a descendant (or this object) with that name, or nullptr.
  GameObject* FindDeep(std::string_view name);

  GameObject& CreateChild(std::string name);
  // Moves this object under newParent, at the end of its children. Throws std::invalid_argument when
  // newParent is this object or one of its descendants.
  void SetParent(GameObject& newParent);
  int siblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling();
  void SetAsLastSibling();
  // Destroyed at the end of the current frame (at once when no frame or callback is running): its
  // components get OnDisable, then are deleted with the object and its descendants. Until then it still
  // counts as active but receives no more Start or Update.
  void Destroy();
  bool destroyRequested() const { return pendingDestroy_; }

  // Deep copy of original (children and components) as the last child of parent; the copy is active if
  // the original is. Its components wake as new ones do.
  static GameObject& Instantiate(const GameObject& original, GameObject& parent);
  // The same, as the last root of scene.
  static GameObject& Instantiate(const GameObject& original, Scene& scene);

  // --- components -------------------------------------------------------------------------------------
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()))
        return t;
    }
    return nullptr;
  }
  // This object first, then its descendants depth-first; inactive ones too when includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy())
      return nullptr;
    if (auto* t = GetComponent<T>())
      return t;
    for (const auto& child : children_) {
      if (auto* t = child->GetComponentInChildren<T>(includeInactive))
        return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Changes whenever any scene's structure may have changed: objects made, moved, re-ordered or deleted,
  // components added, scenes loaded or unloaded. Lists kept in hierarchy order (the frame's components,
  // the UI's raycast targets) compare it to know they must be rebuilt; activity changes do not count.
  static std::uint64_t hierarchyVersion();

  // --- 2D layout and 3D transform -----------------------------------------------------------------------
  RectTransform rect;
  Transform transform;

  // The layout box in canvas units, resolved through the parents' boxes (the root's parent is the canvas,
  // (0,0)-kCanvasReferenceSize). With S the product of the ancestors' scales:
  //   position = parentBox.min + anchor * parentBox.size + anchoredPosition * S
  //   box      = position - pivot * size * S * scale  ..  position + (1 - pivot) * size * S * scale
  // so scaling an object scales everything below it around its pivot.
  CanvasRect CanvasBox() const;
  // Translation * rotation * scale, composed with the parents'.
  glm::mat4 LocalToWorld() const;
  glm::vec3 WorldPosition() const;
  glm::quat WorldRotation() const;
  void SetWorldPosition(glm::vec3 position);

 private:
  friend class Scene;
  friend class Engine;
  void Attach(std::unique_ptr<Component> component);
  // Brings every component of this subtree in line with its object's activity: Awake (once) and OnEnable
  // when it became active, OnDisable (and its tasks stopped) when it became inactive. Callbacks may change
  // the hierarchy; each component is checked against the state at the moment it is visited.
  void Reconcile(Engine* engine);
  void ReconcileComponent(Component& component, Engine* engine);
  Engine* FindEngine() const;
  // This object or an ancestor was asked to be destroyed.
  bool InDestroyedBranch() const;
  // Some object still alive, in any engine, was asked to be destroyed: without one, no object is in a
  // destroyed branch.
  static bool AnyDestroyRequested();
  // The list that owns this object (its parent's children or its scene's roots), or nullptr.
  std::vector<std::unique_ptr<GameObject>>* Siblings() const;
  std::unique_ptr<GameObject> TakeFromOwner();
  static std::unique_ptr<GameObject> CloneTree(const GameObject& original);
  static void NoteHierarchyChange();

  std::string name_;
  bool activeSelf_ = true;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;  // set on roots; children ask their parent
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool pendingDestroy_ = false;
  bool destroying_ = false;  // being torn down at the safe point: inactive from then on
};

}  // namespace quenvale
