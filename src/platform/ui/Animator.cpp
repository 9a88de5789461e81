/*
 * Runs a state machine over an object and writes keyframed values into it and the objects below
 * it. Each Tick binds the controller, advances the state's time, takes at most one transition and
 * then writes the pose, so a newly entered state shows its first pose in the same frame. The
 * setters store parameters in values_, which the transition conditions read. The private
 * transition and pose steps rely on Tick having bound a controller with at least one state.
 * settled_ stops the writing once a clip that does not loop has reached its end.
 */
#include "platform/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace quenvale {
namespace {

// Frame times are summed floats: a clip whose end is reached within this counts as ended.
constexpr float kTimeTolerance = 1e-5f;

// Calls fn(color) for the colour of each graphic component of object.
template <class Fn>
void ForEachGraphicColor(GameObject& object, Fn&& fn) {
  // The component is passed along with its colour because ApplyGroupAlpha remembers starting
  // alphas by component.
  for (const auto& component : object.components()) {
    Component* c = component.get();
    if (auto* image = dynamic_cast<Image*>(c))
      fn(*c, image->color);
    else if (auto* text = dynamic_cast<Text*>(c))
      fn(*c, text->color);
    else if (auto* sprite = dynamic_cast<SpriteRenderer*>(c))
      fn(*c, sprite->color);
  }
}

}  // namespace

// --- data ----------------------------------------------------------------------------------------------

glm::vec4 AnimationTrack::Sample(float t) const {
  // front() and back() below need at least one key; a track without keys yields zeros, which Apply
  // writes like any other value.
  if (keys.empty())
    return glm::vec4(0.0f);
  if (t <= keys.front().time)
    return keys.front().value;
  if (t >= keys.back().time)
    return keys.back().value;
  // First key after t; keys are few, so a linear search is the quick one.
  std::size_t next = 1;
  // With t strictly between the first and last key times there are at least two keys, and the last
  // one stops the search at the latest.
  while (keys[next].time <= t)
    ++next;
  const Keyframe& a = keys[next - 1];
  const Keyframe& b = keys[next];
  // Holds the earlier key. With 1 at 0 s and 0 at 1 s the object stays active up to 1 s, while
  // blending would cross Apply's 0.5 threshold halfway.
  if (property == AnimatedProperty::Active)
    return a.value;
  const float span = b.time - a.time;
  // Keys of 10 at 1 s and 20 at 3 s give, at 1.5 s, a fraction of 0.5 / 2 = 0.25 and so 12.5.
  return span > 0.0f ? glm::mix(a.value, b.value, (t - a.time) / span) : b.value;
}

int AnimatorController::StateIndex(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name)
      return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::ParameterIndex(std::string_view name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == name)
      return static_cast<int>(i);
  }
  return -1;
}

// --- parameters ----------------------------------------------------------------------------------------

void Animator::EnsureBound() const {
  // Compares addresses, so assigning the same controller again resets nothing. bound_ owns nothing
  // and is dereferenced only after this check has matched it to the controller held by the shared
  // pointer.
  if (bound_ == controller.get())
    return;
  bound_ = controller.get();
  values_.clear();
  if (bound_) {
    // Filled in the controller's order: values_[i] belongs to parameters[i], and Slot and Holds
    // index both with one number.
    for (const AnimatorParameter& parameter : bound_->parameters)
      values_.push_back(parameter.defaultValue);
  }
  state_ = 0;
  stateTime_ = 0.0f;
  settled_ = false;
}

void Animator::Warn(std::string_view name, const char* problem) const {
  if (std::find(warned_.begin(), warned_.end(), name) != warned_.end())
    return;
  // Remembered by name alone and before the scene is looked up, so a second problem with the same
  // name, or a first one met without a scene, is not logged later.
  warned_.emplace_back(name);
  if (const Scene* scene = gameObject().scene())
    scene->engine().log().Warn("Animator on '" + gameObject().name() + "': parameter '" + std::string(name) +
                               "' " + problem);
}

const int* Animator::Slot(std::string_view name, AnimatorParameterType type) const {
  EnsureBound();
  const int index = bound_ ? bound_->ParameterIndex(name) : -1;
  if (index < 0) {
    Warn(name, "does not exist");
    return nullptr;
  }
  if (bound_->parameters[index].type != type) {
    Warn(name, "has another type");
    return nullptr;
  }
  // Points into values_, which a rebind refills, so callers use the pointer at once and do not
  // keep it.
  return &values_[index];
}

int* Animator::Slot(std::string_view name, AnimatorParameterType type) {
  // as_const selects the const overload; without it this function would call itself without end.
  return const_cast<int*>(std::as_const(*this).Slot(name, type));
}

void Animator::SetTrigger(std::string_view name) {
  if (int* slot = Slot(name, AnimatorParameterType::Trigger))
    *slot = 1;
}

void Animator::ResetTrigger(std::string_view name) {
  if (int* slot = Slot(name, AnimatorParameterType::Trigger))
    *slot = 0;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (int* slot = Slot(name, AnimatorParameterType::Bool))
    *slot = value ? 1 : 0;
}

bool Animator::GetBool(std::string_view name) const {
  const int* slot = Slot(name, AnimatorParameterType::Bool);
  return slot && *slot != 0;
}

void Animator::SetInteger(std::string_view name, int value) {
  if (int* slot = Slot(name, AnimatorParameterType::Int))
    *slot = value;
}

int Animator::GetInteger(std::string_view name) const {
  const int* slot = Slot(name, AnimatorParameterType::Int);
  return slot ? *slot : 0;
}

void Animator::Rebind() {
  // Clearing the pointer makes EnsureBound see a change and run its full reset even though the
  // controller is the same.
  bound_ = nullptr;
  EnsureBound();
}

// --- states --------------------------------------------------------------------------------------------

const std::string& Animator::currentStateName() const {
  static const std::string kNone;
  EnsureBound();
  if (!bound_ || bound_->states.empty())
    return kNone;
  return bound_->states[state_].name;
}

float Animator::normalizedTime() const {
  EnsureBound();
  if (!bound_ || bound_->states.empty())
    return 0.0f;
  const ClipRef& clip = bound_->states[state_].clip;
  // Counting as finished lets an exit time of 1 or less pass at once in a state that has nothing
  // to play.
  if (!clip || clip->duration <= 0.0f)
    return 1.0f;
  // stateTime_ is not wrapped for loops: 2.5 s into a 1 s clip gives 2.5, so an exit time of 2
  // waits for two full rounds.
  return stateTime_ / clip->duration;
}

void Animator::Tick(float dt) {
  EnsureBound();
  if (!bound_ || bound_->states.empty())
    return;
  // Time is added before the transition check so exit times see this frame. If a transition is
  // taken, Enter sets the time back to 0 and the overshoot is not carried over.
  stateTime_ += dt * speed * bound_->states[state_].speed;
  TryTransition();
  ApplyPose();
}

void Animator::Update() {
  Tick(engine().time().deltaTime);
}

void Animator::OnDisable() {
  if (keepStateOnDisable || !bound_)
    return;
  state_ = 0;
  stateTime_ = 0.0f;
  // Cleared so that a finished clip writes its pose again when the object comes back.
  settled_ = false;
}

bool Animator::Holds(const AnimatorTransition& transition) const {
  if (transition.hasExitTime && normalizedTime() + kTimeTolerance < transition.exitTime)
    return false;
  for (const AnimatorCondition& condition : transition.conditions) {
    const int index = bound_->ParameterIndex(condition.parameter);
    // An unknown parameter blocks the transition. TryTransition depends on this when it indexes
    // values_ by trigger name without a check of its own.
    if (index < 0)
      return false;
    const int value = values_[index];
    switch (condition.mode) {
      case ConditionMode::Trigger:
        if (value == 0)
          return false;
        break;
      case ConditionMode::BoolEquals:
        if ((value != 0) != (condition.value != 0))
          return false;
        break;
      case ConditionMode::IntEquals:
        if (value != condition.value)
          return false;
        break;
    }
  }
  return true;
}

bool Animator::TryTransition() {
  const std::string& current = bound_->states[state_].name;
  for (int pass = 0; pass < 2; ++pass) {
    const bool anyState = pass == 0;
    for (const AnimatorTransition& transition : bound_->transitions) {
      // The first pass keeps only transitions with an empty from, the second only those that name
      // a state.
      if (transition.from.empty() != anyState)
        continue;
      if (!anyState && transition.from != current)
        continue;
      const int to = bound_->StateIndex(transition.to);
      // Without the self check, an any-state transition on a bool that stays true would restart
      // its state every frame and hold the clip at its start. A state's own transition back to
      // itself is not limited by this.
      if (to < 0 || (anyState && to == state_ && !transition.canTransitionToSelf))
        continue;
      if (!Holds(transition))
        continue;
      // Triggers are used up only after every condition held, so one waiting on another condition
      // or an exit time stays set.
      for (const AnimatorCondition& condition : transition.conditions) {
        if (condition.mode == ConditionMode::Trigger)
          values_[bound_->ParameterIndex(condition.parameter)] = 0;
      }
      Enter(to);
      return true;
    }
  }
  return false;
}

void Animator::Enter(int state) {
  state_ = state;
  stateTime_ = 0.0f;
  settled_ = false;
}

// --- pose ----------------------------------------------------------------------------------------------

void Animator::ApplyPose() {
  const AnimatorState& state = bound_->states[state_];
  // Held by value: a track that deactivates this object resets the state while the clip is being written.
  const ClipRef clip = state.clip;
  if (!clip || settled_)
    return;
  float t = stateTime_;
  if (state.loop && clip->duration > 0.0f) {
    // Wraps only the sampling time: 2.5 s in a 1 s clip samples at 0.5 s. A looping clip of zero
    // length takes the branch below, since fmod by zero gives NaN.
    t = std::fmod(stateTime_, clip->duration);
  } else if (t + kTimeTolerance >= clip->duration) {
    t = clip->duration;
    // Set before the tracks are written: if one of them deactivates this object, the reset in
    // OnDisable must come last, or the default state would start out as settled.
    settled_ = true;
  }
  for (const AnimationTrack& track : clip->tracks)
    Apply(track, t);
}

void Animator::Apply(const AnimationTrack& track, float t) {
  // The path is looked up on every write, so a child that is added or renamed later is picked up,
  // and a missing one is skipped.
  GameObject* target = track.path.empty() ? &gameObject() : gameObject().Find(track.path);
  if (!target)
    return;
  const glm::vec4 value = track.Sample(t);
  switch (track.property) {
    case AnimatedProperty::LocalScale:
      target->transform.localScale = glm::vec3(value);
      break;
    case AnimatedProperty::RectScale:
      target->rect.scale = glm::vec2(value);
      break;
    case AnimatedProperty::AnchoredPosition:
      target->rect.anchoredPosition = glm::vec2(value);
      break;
    case AnimatedProperty::Alpha:
      ForEachGraphicColor(*target, [&](Component&, Color& color) { color.a = value.x; });
      break;
    case AnimatedProperty::Color:
      ForEachGraphicColor(*target, [&](Component&, Color& color) { color = Color(value); });
      break;
    case AnimatedProperty::GroupAlpha:
      ApplyGroupAlpha(*target, value.x);
      break;
    case AnimatedProperty::RotationZ:
      target->transform.localRotation = glm::angleAxis(glm::radians(value.x), glm::vec3(0.0f, 0.0f, 1.0f));
      break;
    case AnimatedProperty::Active: {
      const bool active = value.x >= 0.5f;
      if (target->activeSelf() != active)
        target->SetActive(active);
      break;
    }
  }
}

void Animator::ApplyGroupAlpha(GameObject& root, float alpha) {
  ForEachGraphicColor(root, [&](Component& graphic, Color& color) {
    // try_emplace stores the alpha on first touch only, so fades do not compound: a start of 0.8
    // gives 0.4 at 0.5 and then 0.2 at 0.25, not 0.1. An alpha set elsewhere later is overwritten
    // from the remembered one.
    const float base = baseAlphas_.try_emplace(&graphic, color.a).first->second;
    color.a = base * alpha;
  });
  for (std::size_t i = 0; i < root.childCount(); ++i)
    ApplyGroupAlpha(root.child(i), alpha);
}

}  // namespace quenvale
