/*
 * Feeds go into pending buffers, and BeginFrame turns them into the state that the read methods
 * report until EndFrame clears the one-frame parts. Finger events may stay queued over several
 * frames, while keys, text, scroll and the back key are taken whole at the next BeginFrame. The
 * two steps must alternate: BeginFrame resets every listed touch to Stationary, so an ended touch
 * that EndFrame had not removed would look held down again.
 */
#include "platform/runtime/Input.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace quenvale {

namespace {

bool Contains(const std::vector<int>& ids, int id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

const Touch& Input::GetTouch(int index) const {
  if (index < 0 || index >= touchCount())
    throw std::out_of_range("no touch at index " + std::to_string(index));
  return touches_[static_cast<std::size_t>(index)];
}

bool Input::GetKeyDown(Key key) const {
  return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

int Input::KeyPressCount(Key key) const {
  return static_cast<int>(std::count(keys_.begin(), keys_.end(), key));
}

void Input::PressFinger(int fingerId, glm::vec2 position) {
  queue_.push_back({EventKind::Press, fingerId, position});
}
void Input::MoveFinger(int fingerId, glm::vec2 position) {
  queue_.push_back({EventKind::Move, fingerId, position});
}
void Input::ReleaseFinger(int fingerId) {
  queue_.push_back({EventKind::Release, fingerId, {}});
}
void Input::CancelFinger(int fingerId) {
  queue_.push_back({EventKind::Cancel, fingerId, {}});
}
// The -1 is a filler: BeginFrame handles pointer events before it looks at the finger id.
void Input::SetPointer(glm::vec2 position) {
  queue_.push_back({EventKind::Pointer, -1, position});
}
void Input::PressBack() {
  pendingBack_ = true;
}
void Input::TypeText(const std::string& utf8) {
  pendingText_ += utf8;
}
void Input::PressKey(Key key) {
  pendingKeys_.push_back(key);
}
void Input::Scroll(float delta) {
  pendingScroll_ += delta;
}

// The result points into touches_, so adding or erasing a touch can invalidate it.
Touch* Input::FindTouch(int fingerId) {
  auto it =
      std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
  return it == touches_.end() ? nullptr : &*it;
}

void Input::BeginFrame() {
  for (Touch& touch : touches_) {
    touch.phase = TouchPhase::Stationary;
    touch.deltaPosition = glm::vec2(0.0f);
  }
  // Press, Move and Release of one finger fed together take three frames: the press settles the
  // finger and the other two wait; next frame the move applies and the release waits; the third
  // frame ends the touch.
  std::vector<int> changed;  // fingers whose phase this frame is settled (began, ended or cancelled)
  std::vector<int> moved;    // fingers that moved this frame: later moves merge, anything else waits
  std::deque<Event> later;
  for (const Event& event : queue_) {
    if (event.kind == EventKind::Pointer) {
      pointer_ = event.position;
      continue;
    }
    const int id = event.fingerId;
    // Once one event of a finger waits, all its later events wait too, so their order is kept.
    if (Contains(changed, id) || (Contains(moved, id) && event.kind != EventKind::Move)) {
      // Needed for a finger so far only in moved: without it, a move queued behind the waiting
      // event would overtake it.
      changed.push_back(id);
      later.push_back(event);
      continue;
    }
    Touch* touch = FindTouch(id);
    switch (event.kind) {
      case EventKind::Press:
        if (!touch) {
          touches_.push_back({id, TouchPhase::Began, event.position, glm::vec2(0.0f)});
          pointer_ = event.position;
          changed.push_back(id);
          break;
        }
        [[fallthrough]];  // the finger is already down: a second press only moves it
      case EventKind::Move:
        if (touch) {
          // Merged moves add up: from x = 10 to 12 and then 15 gives 2 + 3 = 5.
          touch->deltaPosition += event.position - touch->position;
          touch->position = event.position;
          touch->phase = TouchPhase::Moved;
          pointer_ = event.position;
          moved.push_back(id);
        }
        break;
      case EventKind::Release:
      case EventKind::Cancel:
        if (touch) {
          touch->phase = event.kind == EventKind::Release ? TouchPhase::Ended : TouchPhase::Canceled;
          changed.push_back(id);
        }
        break;
      case EventKind::Pointer:
        break;
    }
  }
  queue_.swap(later);

  backDown_ = std::exchange(pendingBack_, false);
  text_ = std::move(pendingText_);
  // A moved-from string has an unspecified value, so it is emptied explicitly.
  pendingText_.clear();
  keys_ = std::move(pendingKeys_);
  pendingKeys_.clear();
  scroll_ = std::exchange(pendingScroll_, 0.0f);
}

// The pending buffers are left alone, so input fed during the frame survives into the next.
void Input::EndFrame() {
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  backDown_ = false;
  text_.clear();
  keys_.clear();
  scroll_ = 0.0f;
}

}  // namespace quenvale
