#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"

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
// destruction happens at the end of the frame.
class GameObject {
 public:
  explicit GameObject(std::string name);
  ~GameObject();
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
  // Moves this object under newParent, at the end of its children.
  void SetParent(GameObject& newParent);
  int siblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling();
  void SetAsLastSibling();
  // Destroyed at the end of the current frame (at once when no frame is running).
  void Destroy();

  // Deep copy of original (children and components) as the last child of parent; the copy is active if
  // the original is. Its components wake as new ones do.
  static GameObject& Instantiate(const GameObject& original, GameObject& parent);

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
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  // This object first, then its descendants depth-first; inactive ones too when includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : children_) {
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // --- 2D layout and 3D transform -----------------------------------------------------------------------
  RectTransform rect;
  Transform transform;

  // The layout box in canvas units, resolved through the parents' boxes (the root's parent is the canvas).
  CanvasRect CanvasBox() const;
  glm::mat4 LocalToWorld() const;
  glm::vec3 WorldPosition() const;
  glm::quat WorldRotation() const;
  void SetWorldPosition(glm::vec3 position);

 private:
  friend class Scene;
  friend class Engine;
  void Attach(std::unique_ptr<Component> component);
  void PropagateActivity(bool wasActive);

  std::string name_;
  bool activeSelf_ = true;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;  // set on roots; children ask their parent
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool pendingDestroy_ = false;
};

}  // namespace quenvale
