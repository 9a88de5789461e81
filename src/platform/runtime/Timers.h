#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Time.h"
#include "platform/runtime/Trackable.h"

namespace quenvale {

class Engine;

// Names one delayed call; 0 names none. Handles are never reused.
struct TimerHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(TimerHandle, TimerHandle) = default;
};

// The engine's queue of delayed calls (Component::Invoke goes through it).
//
// A call runs in the engine's delayed-call step of the first frame whose time is at or past its due time,
// and never in the frame that scheduled it (the FrameWait rule). Every call has an owner and runs only while
// the owner's token lives: a destroyed component's calls are dropped. As with a disabled behaviour in most
// engines, a call still runs while its object is inactive in the hierarchy; cancel it in OnDisable when that
// matters. Due calls of one frame run in order of due time, then of scheduling.
class TimerQueue {
 public:
  explicit TimerQueue(Engine& engine) : engine_(engine) {}
  TimerQueue(const TimerQueue&) = delete;
  TimerQueue& operator=(const TimerQueue&) = delete;

  // origin names the caller in the log line written when the call throws.
  TimerHandle Add(std::function<void()> fn, float delaySeconds, const Trackable& owner, std::string origin);
  void Cancel(TimerHandle handle);
  // Cancels every call tied to this owner.
  void CancelOwner(const Trackable& owner);
  bool IsPending(TimerHandle handle) const;
  std::size_t pendingCount() const;

  // Engine steps: run the calls that are due; drop finished and cancelled entries (at a safe point).
  void RunDue();
  void Collect();

 private:
  struct Entry {
    std::uint64_t id = 0;
    FrameWait wait;
    WeakRef<const Trackable> owner;
    std::function<void()> fn;
    std::string origin;
    bool finished = false;  // ran or cancelled
  };
  bool OwnerAlive(const Entry& entry) const;

  Engine& engine_;
  std::vector<Entry> entries_;
  std::uint64_t nextId_ = 1;
};

}  // namespace quenvale
