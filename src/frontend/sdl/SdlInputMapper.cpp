/*
 * Turns SDL mouse, touch and key events into calls on input_, with positions in output pixels, y
 * up. Mouse and touch share one set of finger ids: the mouse holds kMouseFinger while mouseDown_
 * is set, and touchFingers_ keeps the id of each SDL finger from its down event to its up event.
 * Moves and releases are passed on only for a press recorded there, so after CancelAll a late up
 * event releases nothing.
 */
#include "frontend/sdl/SdlInputMapper.h"

#include <SDL_touch.h>

namespace quenvale {

glm::vec2 ScreenMapping::WindowToScreen(glm::vec2 windowPoint) const {
  // Window units can be coarser than output pixels: with an 800x600 window and a 1600x1200 output,
  // (100, 50) scales to (200, 100) and flips to (200, 1100). The lower bound of 1 avoids dividing
  // by zero for an empty window.
  const glm::vec2 scale = outputSize / glm::max(windowSize, glm::vec2(1.0f));
  const glm::vec2 pixels = windowPoint * scale;
  return {pixels.x, outputSize.y - pixels.y};
}

glm::vec2 ScreenMapping::NormalizedToScreen(glm::vec2 normalized) const {
  return {normalized.x * outputSize.x, (1.0f - normalized.y) * outputSize.y};
}

// True also covers events of a handled kind that are dropped, such as another mouse button or a
// repeated finger down.
bool SdlInputMapper::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& button = event.button;
      // SDL can echo a touch as a mouse event; taking both would press two fingers for one touch.
      if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT)
        return true;
      const glm::vec2 position =
          mapping_.WindowToScreen({static_cast<float>(button.x), static_cast<float>(button.y)});
      input_.SetPointer(position);
      if (event.type == SDL_MOUSEBUTTONDOWN && !mouseDown_) {
        mouseDown_ = true;
        input_.PressFinger(kMouseFinger, position);
      } else if (event.type == SDL_MOUSEBUTTONUP && mouseDown_) {
        mouseDown_ = false;
        input_.ReleaseFinger(kMouseFinger);
      }
      return true;
    }
    case SDL_MOUSEMOTION: {
      if (event.motion.which == SDL_TOUCH_MOUSEID)
        return true;
      const glm::vec2 position =
          mapping_.WindowToScreen({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
      input_.SetPointer(position);
      if (mouseDown_)
        input_.MoveFinger(kMouseFinger, position);
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID)
        return true;
      float delta = event.wheel.preciseY;
      // A flipped wheel reports the opposite sign, so negating it gives both settings the same
      // direction.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
        delta = -delta;
      if (delta != 0.0f)
        input_.Scroll(delta);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& finger = event.tfinger;
      if (finger.touchId == SDL_MOUSE_TOUCHID)
        return true;
      const glm::vec2 position = mapping_.NormalizedToScreen({finger.x, finger.y});
      auto it = touchFingers_.find(finger.fingerId);
      if (event.type == SDL_FINGERDOWN) {
        if (it != touchFingers_.end())
          return true;
        // Chosen before the finger is recorded, and kept until its up event erases the entry.
        const int id = FreeFingerId();
        touchFingers_.emplace(finger.fingerId, id);
        input_.SetPointer(position);
        input_.PressFinger(id, position);
      } else if (it != touchFingers_.end()) {
        input_.SetPointer(position);
        if (event.type == SDL_FINGERUP) {
          input_.ReleaseFinger(it->second);
          touchFingers_.erase(it);
        } else {
          input_.MoveFinger(it->second, position);
        }
      }
      return true;
    }
    case SDL_KEYDOWN:
      HandleKey(event.key);
      return true;
    case SDL_TEXTINPUT:
      input_.TypeText(event.text.text);
      return true;
    default:
      return false;
  }
}

void SdlInputMapper::HandleKey(const SDL_KeyboardEvent& key) {
  switch (key.keysym.sym) {
    // Held keys repeat; these act once per press. Escape is the desktop's key (it closes the topmost popup);
    // the phone's back key keeps its own rule.
    case SDLK_ESCAPE:
      if (!key.repeat)
        input_.PressKey(Key::Escape);
      break;
    case SDLK_AC_BACK:
      if (!key.repeat)
        input_.PressBack();
      break;
    case SDLK_BACKSPACE:
      // Repeats pass here, so holding the key goes on deleting.
      input_.PressKey(Key::Backspace);
      break;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      if (!key.repeat)
        input_.PressKey(Key::Enter);
      break;
    default:
      break;
  }
}

void SdlInputMapper::CancelAll() {
  if (mouseDown_) {
    mouseDown_ = false;
    input_.CancelFinger(kMouseFinger);
  }
  for (const auto& [sdlFinger, id] : touchFingers_)
    input_.CancelFinger(id);
  touchFingers_.clear();
}

int SdlInputMapper::FreeFingerId() const {
  // The lowest id not in use: with touches on 0 and 1, the next gets 2, and 0 again once that one
  // lifts.
  for (int id = 0;; ++id) {
    bool used = mouseDown_ && id == kMouseFinger;
    for (const auto& [sdlFinger, taken] : touchFingers_)
      used = used || taken == id;
    if (!used)
      return id;
  }
}

}  // namespace quenvale
