/*
 * Builds ready-made animator controllers in code: popups, flashes, fades, pulses, clip switches
 * and toggles. Each factory declares its parameters, then its states with their clips, then the
 * transitions that tie them together by name. Nothing here checks those names, so a state or
 * parameter that is renamed must be changed in each transition that mentions it, and in the code
 * that sets the parameter. The small helpers at the top only pack values into the animator's
 * structures.
 */
#include "scene/AnimatorPresets.h"

#include <memory>
#include <utility>

namespace quenvale {
namespace {

// Keyframe values are vec4 whatever the property: a scalar such as an alpha sits in x, a 2D value
// in x and y, and the rest is zero.
glm::vec4 V(float x) {
  return glm::vec4(x, 0.0f, 0.0f, 0.0f);
}
glm::vec4 V(glm::vec2 v) {
  return glm::vec4(v, 0.0f, 0.0f);
}

// The path selects the object that the track animates. Most presets leave it empty; the toggle
// passes its knob's path.
AnimationTrack Track(AnimatedProperty property, std::vector<Keyframe> keys, std::string path = {}) {
  return AnimationTrack{std::move(path), property, std::move(keys)};
}

ClipRef Clip(float duration, std::vector<AnimationTrack> tracks) {
  return std::make_shared<const AnimationClip>(AnimationClip{duration, std::move(tracks)});
}

AnimatorParameter Parameter(std::string name, AnimatorParameterType type, int defaultValue = 0) {
  return AnimatorParameter{std::move(name), type, defaultValue};
}

// Builds a transition with a single condition. An empty `from` ties it to no particular source
// state. The value is what BoolEquals and IntEquals compare with, so 0 stands for false.
AnimatorTransition On(std::string from, std::string to, ConditionMode mode, std::string parameter,
                      int value = 1) {
  AnimatorTransition transition;
  transition.from = std::move(from);
  transition.to = std::move(to);
  transition.conditions.push_back(AnimatorCondition{mode, std::move(parameter), value});
  return transition;
}

// Has no condition: it is taken when the source clip has played through, since an exit time of 1
// is the whole clip length.
AnimatorTransition AtEnd(std::string from, std::string to) {
  AnimatorTransition transition;
  transition.from = std::move(from);
  transition.to = std::move(to);
  transition.hasExitTime = true;
  transition.exitTime = 1.0f;
  return transition;
}

}  // namespace

// Show grows the popup from 0.8 to full size while it fades in, and Hide runs the same way
// backwards. Hide also drives Active to 0 at its last key, so the object goes off only after the
// fade. Neither Show nor Shown has an Active track, so showing the popup again needs the object to
// be switched on elsewhere.
AnimatorControllerRef MakePopupController(float duration) {
  auto controller = std::make_shared<AnimatorController>();
  controller->parameters = {Parameter("Show", AnimatorParameterType::Trigger),
                            Parameter("Hide", AnimatorParameterType::Trigger)};
  const glm::vec2 small{0.8f, 0.8f};
  const glm::vec2 full{1.0f, 1.0f};
  controller->states = {
      AnimatorState{"Shown", Clip(0.0f, {Track(AnimatedProperty::RectScale, {{0.0f, V(full)}}),
                                         Track(AnimatedProperty::GroupAlpha, {{0.0f, V(1.0f)}})})},
      AnimatorState{
          "Show",
          Clip(duration, {Track(AnimatedProperty::RectScale, {{0.0f, V(small)}, {duration, V(full)}}),
                          Track(AnimatedProperty::GroupAlpha, {{0.0f, V(0.0f)}, {duration, V(1.0f)}})})},
      AnimatorState{
          "Hide", Clip(duration, {Track(AnimatedProperty::RectScale, {{0.0f, V(full)}, {duration, V(small)}}),
                                  Track(AnimatedProperty::GroupAlpha, {{0.0f, V(1.0f)}, {duration, V(0.0f)}}),
                                  Track(AnimatedProperty::Active, {{0.0f, V(1.0f)}, {duration, V(0.0f)}})})},
  };
  // Allowed to re-enter itself, so a second Show trigger restarts the opening.
  AnimatorTransition show = On("", "Show", ConditionMode::Trigger, "Show");
  show.canTransitionToSelf = true;
  controller->transitions = {show, On("", "Hide", ConditionMode::Trigger, "Hide")};
  return controller;
}

// Rises to the peak in the first 40% of the time and fades over the rest: with a duration of 0.5 s
// the peak comes at 0.2 s. Idle then holds the alpha at 0.
AnimatorControllerRef MakeFlashController(float peakAlpha, float duration) {
  auto controller = std::make_shared<AnimatorController>();
  controller->parameters = {Parameter("Flash", AnimatorParameterType::Trigger)};
  controller->states = {
      AnimatorState{"Idle", Clip(0.0f, {Track(AnimatedProperty::Alpha, {{0.0f, V(0.0f)}})})},
      AnimatorState{
          "Flash",
          Clip(duration, {Track(AnimatedProperty::Alpha,
                                {{0.0f, V(0.0f)}, {duration * 0.4f, V(peakAlpha)}, {duration, V(0.0f)}})})},
  };
  AnimatorTransition flash = On("", "Flash", ConditionMode::Trigger, "Flash");
  // A new trigger during a flash starts it over instead of waiting for the end.
  flash.canTransitionToSelf = true;
  controller->transitions = {flash, AtEnd("Flash", "Idle")};
  return controller;
}

// A bool drives the fade both ways, with Hiding as the step between Visible and Hidden. Setting it
// back to true during Hiding returns to Visible without passing through Hidden, and that clip
// starts at alpha 0.
AnimatorControllerRef MakeVisibleController(float duration) {
  auto controller = std::make_shared<AnimatorController>();
  controller->parameters = {Parameter("Visible", AnimatorParameterType::Bool)};
  controller->states = {
      AnimatorState{"Hidden", Clip(0.0f, {Track(AnimatedProperty::GroupAlpha, {{0.0f, V(0.0f)}})})},
      AnimatorState{"Visible", Clip(duration, {Track(AnimatedProperty::GroupAlpha,
                                                     {{0.0f, V(0.0f)}, {duration, V(1.0f)}})})},
      AnimatorState{"Hiding", Clip(duration, {Track(AnimatedProperty::GroupAlpha,
                                                    {{0.0f, V(1.0f)}, {duration, V(0.0f)}})})},
  };
  controller->transitions = {
      On("Hidden", "Visible", ConditionMode::BoolEquals, "Visible", 1),
      On("Hiding", "Visible", ConditionMode::BoolEquals, "Visible", 1),
      On("Visible", "Hiding", ConditionMode::BoolEquals, "Visible", 0),
      AtEnd("Hiding", "Hidden"),
  };
  return controller;
}

// The caller names the trigger. Idle has no clip, so it animates nothing; the scale is back at 1
// because the last key of Pulse puts it there. With a peak of 1.2 and a duration of 0.5 s, the
// scale reaches 1.2 at 0.2 s.
AnimatorControllerRef MakePulseController(const std::string& trigger, float peakScale, float duration) {
  auto controller = std::make_shared<AnimatorController>();
  controller->parameters = {Parameter(trigger, AnimatorParameterType::Trigger)};
  const glm::vec2 rest{1.0f, 1.0f};
  controller->states = {
      AnimatorState{"Idle", nullptr},
      AnimatorState{
          "Pulse",
          Clip(duration,
               {Track(AnimatedProperty::RectScale,
                      {{0.0f, V(rest)}, {duration * 0.4f, V(glm::vec2(peakScale))}, {duration, V(rest)}})})},
  };
  AnimatorTransition pulse = On("", "Pulse", ConditionMode::Trigger, trigger);
  pulse.canTransitionToSelf = true;
  controller->transitions = {pulse, AtEnd("Pulse", "Idle")};
  return controller;
}

AnimatorControllerRef MakeStateController(std::vector<ClipRef> clips, bool loop,
                                          const std::string& parameter) {
  auto controller = std::make_shared<AnimatorController>();
  controller->parameters = {Parameter(parameter, AnimatorParameterType::Int)};
  // The index ties everything together: clip 2 becomes "State2", entered when the parameter equals
  // 2. The order of the clips is therefore part of the contract with the code that sets the
  // parameter, and a value outside 0 to size - 1 matches no transition. An empty list gives a
  // controller without states.
  for (std::size_t i = 0; i < clips.size(); ++i) {
    const std::string name = "State" + std::to_string(i);
    controller->states.push_back(AnimatorState{name, std::move(clips[i]), loop});
    controller->transitions.push_back(On("", name, ConditionMode::IntEquals, parameter, static_cast<int>(i)));
  }
  return controller;
}

// On and SwitchingOff slide the knob between the two positions, and Off is a zero-length clip that
// pins it at the off position. Turning the toggle on again during SwitchingOff goes straight to
// On, whose slide starts from the off position.
AnimatorControllerRef MakeToggleController(const std::string& knobPath, glm::vec2 offPosition,
                                           glm::vec2 onPosition, float duration) {
  auto controller = std::make_shared<AnimatorController>();
  controller->parameters = {Parameter("isOn", AnimatorParameterType::Bool)};
  // Both directions share this clip builder, so they take the same time and address the same knob.
  const auto slide = [&](glm::vec2 from, glm::vec2 to) {
    return Clip(duration,
                {Track(AnimatedProperty::AnchoredPosition, {{0.0f, V(from)}, {duration, V(to)}}, knobPath)});
  };
  controller->states = {
      AnimatorState{
          "Off", Clip(0.0f, {Track(AnimatedProperty::AnchoredPosition, {{0.0f, V(offPosition)}}, knobPath)})},
      AnimatorState{"On", slide(offPosition, onPosition)},
      AnimatorState{"SwitchingOff", slide(onPosition, offPosition)},
  };
  controller->transitions = {On("Off", "On", ConditionMode::BoolEquals, "isOn", 1),
                             On("On", "SwitchingOff", ConditionMode::BoolEquals, "isOn", 0),
                             On("SwitchingOff", "On", ConditionMode::BoolEquals, "isOn", 1),
                             AtEnd("SwitchingOff", "Off")};
  return controller;
}

}  // namespace quenvale
