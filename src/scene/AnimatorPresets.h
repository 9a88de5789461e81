#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/Animator.h"

namespace quenvale {

// The controllers the game's scene uses, by the parameter names the game sets. Each is built fresh;
// share one among many animators freely.

// A popup: default state "Shown" (full size, opaque). Trigger "Show" plays "Show" (0.2 s: box scale
// 0.8 -> 1 and the whole popup fading in); trigger "Hide" plays "Hide" (0.2 s: back to 0.8 and faded out),
// whose last key deactivates the popup's object.
AnimatorControllerRef MakePopupController(float duration = 0.2f);

// A flash overlay: default state "Idle" (the object's image transparent). Trigger "Flash" plays "Flash",
// alpha 0 -> peakAlpha -> 0 over duration, restarting if it is already flashing, then returns to "Idle".
AnimatorControllerRef MakeFlashController(float peakAlpha = 0.6f, float duration = 0.25f);

// A widget faded by the bool "Visible": default "Hidden" (transparent); true fades it in ("Visible"),
// false fades it out ("Hiding", then "Hidden").
AnimatorControllerRef MakeVisibleController(float duration = 0.25f);

// A short pulse of the box scale (1 -> peakScale -> 1) on a trigger, e.g. "Show" on a counter that changed.
// States "Idle" (default) and "Pulse".
AnimatorControllerRef MakePulseController(const std::string& trigger = "Show", float peakScale = 1.15f,
                                          float duration = 0.3f);

// One state per value of the integer "State": states "State0", "State1", ... play clips[i] (looping when
// loop), entered whenever "State" equals i. The default is "State0".
AnimatorControllerRef MakeStateController(std::vector<ClipRef> clips, bool loop = true,
                                          const std::string& parameter = "State");

// An on/off switch driven by the bool "isOn": default "Off" (the child at knobPath at offPosition); true
// plays "On" (it slides to onPosition over duration), false plays "SwitchingOff" (back), then "Off".
AnimatorControllerRef MakeToggleController(const std::string& knobPath, glm::vec2 offPosition,
                                           glm::vec2 onPosition, float duration = 0.15f);

}  // namespace quenvale
