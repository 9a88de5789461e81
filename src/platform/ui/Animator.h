#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"

namespace quenvale {

class GameObject;

// --- animation data ---------------------------------------------------------------------------------

// What a track animates on its target object. Values are glm::vec4; each property reads the components
// it needs.
enum class AnimatedProperty {
  LocalScale,        // xyz: transform.localScale
  RectScale,         // xy: rect.scale (scales the box and everything below it)
  AnchoredPosition,  // xy: rect.anchoredPosition
  Alpha,             // x: colour alpha of the object's Image, Text and SpriteRenderer
  Color,             // xyzw: colour of the object's Image, Text and SpriteRenderer
  GroupAlpha,        // x: every Image, Text and SpriteRenderer in the object's subtree, as a fraction of
                     //    the alpha each had when this animator first touched it (fades a whole popup)
  RotationZ,         // x: degrees about the z axis (replaces the local rotation)
  Active,            // x >= 0.5: the object's active flag; steps instead of blending
};

struct Keyframe {
  float time = 0.0f;
  glm::vec4 value{0.0f};
};

struct AnimationTrack {
  std::string path;  // "" = the animated object, else a "/"-path of names below it
  AnimatedProperty property = AnimatedProperty::LocalScale;
  std::vector<Keyframe> keys;  // in time order

  // The value at time t: linear between keys, held before the first and after the last (Active steps:
  // the last key at or before t).
  glm::vec4 Sample(float t) const;
};

struct AnimationClip {
  float duration = 0.0f;
  std::vector<AnimationTrack> tracks;
};
using ClipRef = std::shared_ptr<const AnimationClip>;

// --- the state machine ------------------------------------------------------------------------------

struct AnimatorState {
  std::string name;
  ClipRef clip;  // nullptr: a state that animates nothing
  bool loop = false;
  float speed = 1.0f;
};

enum class ConditionMode { Trigger, BoolEquals, IntEquals };

struct AnimatorCondition {
  ConditionMode mode = ConditionMode::Trigger;
  std::string parameter;
  int value = 1;  // the bool (0/1) or integer to compare with; unused for triggers
};

struct AnimatorTransition {
  std::string from;  // "" = from any state
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool hasExitTime = false;                   // also wait until the state's normalized time reaches exitTime
  float exitTime = 1.0f;
  bool canTransitionToSelf = false;  // for any-state transitions: may restart the state it is in
};

enum class AnimatorParameterType { Trigger, Bool, Int };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Trigger;
  int defaultValue = 0;
};

// Shared, immutable once built. The first state is the default state. Any-state transitions are checked
// before the current state's own, each group in list order; the first that holds is taken (one per frame).
struct AnimatorController {
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;

  int StateIndex(std::string_view name) const;      // -1 when absent
  int ParameterIndex(std::string_view name) const;  // -1 when absent
};
using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

// Plays an AnimatorController on its object. Each Update advances the current state by the frame time,
// takes at most one transition (a trigger is used up by the transition that takes it; a trigger no
// transition takes stays set) and writes the current clip's values. A clip that does not loop writes its
// last values once it has ended and then leaves the properties alone, so game code may change them.
//
// Going inactive returns the animator to its default state (like the engines the game was made for;
// keepStateOnDisable turns that off); parameters are kept, so a bool-driven state is re-entered when the
// object comes back. Rebind() returns to the default state and resets every parameter to its default.
// A parameter name the controller does not have is ignored, with one warning per name.
class Animator : public ComponentBase<Animator> {
 public:
  Animator() = default;
  explicit Animator(AnimatorControllerRef controller) : controller(std::move(controller)) {}

  AnimatorControllerRef controller;  // replacing it binds the new one (default state, default parameters)
  float speed = 1.0f;
  bool keepStateOnDisable = false;

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void Rebind();

  // "" without a controller.
  const std::string& currentStateName() const;
  bool IsInState(std::string_view name) const { return currentStateName() == name; }
  // Time in the current state in clip lengths (past 1 for a looping state that went round; 1 for a state
  // without a clip or of zero length).
  float normalizedTime() const;

  // Advances dt seconds (times speed) and writes the pose; Update calls it with the frame time.
  void Tick(float dt);

  void Update() override;
  void OnDisable() override;

 private:
  // Binds the controller if it changed. Const readers bind too, so the state fields are mutable.
  void EnsureBound() const;
  // The parameter's slot if it exists with that type, else nullptr (and a warning).
  int* Slot(std::string_view name, AnimatorParameterType type);
  const int* Slot(std::string_view name, AnimatorParameterType type) const;
  bool TryTransition();
  bool Holds(const AnimatorTransition& transition) const;
  void Enter(int state);
  void ApplyPose();
  void Apply(const AnimationTrack& track, float t);
  void ApplyGroupAlpha(GameObject& root, float alpha);
  void Warn(std::string_view name, const char* problem) const;

  mutable const AnimatorController* bound_ = nullptr;
  mutable std::vector<int> values_;
  mutable int state_ = 0;
  mutable float stateTime_ = 0.0f;
  mutable bool settled_ = false;  // a finished clip has written its last pose
  // Alphas the group fades started from, by graphic (keys are never dereferenced).
  std::unordered_map<const Component*, float> baseAlphas_;
  mutable std::vector<std::string> warned_;
};

}  // namespace quenvale
