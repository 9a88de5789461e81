#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace quenvale {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  glm::vec2 position{0.0f};       // screen pixels, origin bottom-left, y up
  glm::vec2 deltaPosition{0.0f};  // movement since the previous frame
};

enum class Key { Backspace, Enter, Escape };

// Touches, pointer, keys and typed text of the current frame.
//
// Front ends and drivers feed events at any time; they queue and take effect when the next frame begins.
// Each finger changes phase at most once per frame, so a press and a release fed between two frames give
// Began in one frame and Ended in the next: no tap is lost or counted twice. Moves of one finger between
// two frames merge into one Moved phase. Touches are listed in the order their fingers went down; an ended
// or cancelled touch is listed in its last frame and gone in the next.
class Input {
 public:
  // --- read side --------------------------------------------------------------------------------------
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // Throws std::out_of_range for an index outside 0..touchCount()-1.
  const Touch& GetTouch(int index) const;
  // The pointer: where the last finger or mouse event put it.
  glm::vec2 mousePosition() const { return pointer_; }
  // The back key (Android) was pressed this frame.
  bool GetBackKeyDown() const { return backDown_; }
  // UTF-8 text typed this frame.
  const std::string& textInput() const { return text_; }
  bool GetKeyDown(Key key) const;
  // How often the key was pressed this frame (a held key's repeats count, several Backspaces may arrive
  // between two frames).
  int KeyPressCount(Key key) const;
  // Scroll wheel movement this frame (positive = up).
  float scrollDelta() const { return scroll_; }

  // --- feed side --------------------------------------------------------------------------------------
  void PressFinger(int fingerId, glm::vec2 position);
  void MoveFinger(int fingerId, glm::vec2 position);
  void ReleaseFinger(int fingerId);
  void CancelFinger(int fingerId);
  void SetPointer(glm::vec2 position);
  void PressBack();
  void TypeText(const std::string& utf8);
  void PressKey(Key key);
  void Scroll(float delta);
  // True while fed events wait for a frame (a press and release fed together need two frames).
  bool HasQueuedEvents() const { return !queue_.empty(); }

  // --- engine steps -------------------------------------------------------------------------------------
  // Queued events become this frame's touch phases, keys, text and scroll.
  void BeginFrame();
  // Ended and cancelled touches are removed; the per-frame keys, text and scroll are cleared.
  void EndFrame();

 private:
  enum class EventKind { Press, Move, Release, Cancel, Pointer };
  struct Event {
    EventKind kind;
    int fingerId;
    glm::vec2 position;
  };
  Touch* FindTouch(int fingerId);
  // Applies one finger event; false when the finger already changed phase this frame.
  bool Apply(const Event& event, std::vector<int>& changed);

  std::deque<Event> queue_;
  std::vector<Touch> touches_;
  glm::vec2 pointer_{0.0f};

  bool backDown_ = false;
  std::string text_;
  std::vector<Key> keys_;
  float scroll_ = 0.0f;

  bool pendingBack_ = false;
  std::string pendingText_;
  std::vector<Key> pendingKeys_;
  float pendingScroll_ = 0.0f;
};

}  // namespace quenvale
