#pragma once

#include <map>

#include <SDL.h>
#include <glm/glm.hpp>

#include "platform/runtime/Input.h"

namespace quenvale {

// How SDL's coordinates relate to the engine's screen pixels (origin bottom-left, y up).
struct ScreenMapping {
  glm::vec2 windowSize{1.0f};  // the window in SDL's window units, in which mouse events come
  glm::vec2 outputSize{1.0f};  // the renderer's output in pixels: the engine's screen size

  // A mouse position (window units, origin top-left).
  glm::vec2 WindowToScreen(glm::vec2 windowPoint) const;
  // A touch position (0..1 over the window, origin top-left).
  glm::vec2 NormalizedToScreen(glm::vec2 normalized) const;
};

// Turns SDL's mouse, touch, keyboard, text and wheel events into the engine's input.
//
// The left mouse button is finger 0: a press begins a touch at the pointer, motion while it is held moves
// it, the release ends it, so one click is exactly one tap. Real touches get the lowest finger id free at
// the time. The events SDL makes up for one kind from the other (mouse from touch, touch from mouse) are
// ignored, so nothing is counted twice.
class SdlInputMapper {
 public:
  explicit SdlInputMapper(Input& input) : input_(input) {}

  void SetMapping(const ScreenMapping& mapping) { mapping_ = mapping; }
  const ScreenMapping& mapping() const { return mapping_; }

  // Feeds one event; true when it was an input event (fed or deliberately dropped).
  bool Handle(const SDL_Event& event);
  // Ends every finger that is down, e.g. when the window loses focus, so no press stays held.
  void CancelAll();

  int fingersDown() const { return static_cast<int>(touchFingers_.size()) + (mouseDown_ ? 1 : 0); }

 private:
  static constexpr int kMouseFinger = 0;

  void HandleKey(const SDL_KeyboardEvent& key);
  int FreeFingerId() const;

  Input& input_;
  ScreenMapping mapping_;
  bool mouseDown_ = false;
  std::map<SDL_FingerID, int> touchFingers_;  // SDL finger -> engine finger id
};

}  // namespace quenvale
