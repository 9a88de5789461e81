/*
 * Runs callbacks after a delay in frame time. Add queues an entry with its due time and a weak
 * reference to its owner, RunDue runs what is due, and Collect erases what ran, was cancelled or
 * lost its owner. RunDue holds indices into the list, so entries may be added or cancelled during
 * its pass but not erased.
 */
#include "platform/runtime/Timers.h"

#include <algorithm>

#include "platform/runtime/Engine.h"

namespace quenvale {

TimerHandle TimerQueue::Add(std::function<void()> fn, float delaySeconds, const Trackable& owner,
                            std::string origin) {
  if (!fn)
    return {};
  Entry entry;
  entry.id = nextId_++;
  // A zero or negative delay is due at once by time, yet still waits for the next frame.
  entry.wait = FrameWait(engine_.time(), delaySeconds);
  entry.owner = WeakRef<const Trackable>(&owner);
  entry.fn = std::move(fn);
  entry.origin = std::move(origin);
  entries_.push_back(std::move(entry));
  return TimerHandle{entries_.back().id};
}

void TimerQueue::Cancel(TimerHandle handle) {
  for (Entry& entry : entries_) {
    // Ids start at 1, so an empty handle matches no entry.
    if (entry.id == handle.id)
      entry.finished = true;
  }
}

void TimerQueue::CancelOwner(const Trackable& owner) {
  for (Entry& entry : entries_) {
    if (entry.owner.refersTo(&owner))
      entry.finished = true;
  }
}

bool TimerQueue::OwnerAlive(const Entry& entry) const {
  return entry.owner.get() != nullptr;
}

bool TimerQueue::IsPending(TimerHandle handle) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
    return entry.id == handle.id && !entry.finished && OwnerAlive(entry);
  });
}

std::size_t TimerQueue::pendingCount() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
    return !entry.finished && OwnerAlive(entry);
  }));
}

void TimerQueue::RunDue() {
  const Time& now = engine_.time();
  std::vector<std::size_t> due;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    if (!entry.finished && entry.wait.Over(now))
      due.push_back(i);
  }
  // Delays of 0.5 and 0.2 s added in one frame and due together run 0.2 first; equal due times
  // keep the order of adding.
  std::stable_sort(due.begin(), due.end(), [this](std::size_t a, std::size_t b) {
    return entries_[a].wait.due() < entries_[b].wait.due();
  });
  // Calls added while these run get later indices and wait for a later frame; entries are addressed by
  // index because adding may move them.
  for (std::size_t index : due) {
    if (entries_[index].finished)
      continue;  // cancelled by an earlier call
    // Set before the call, so IsPending is already false inside it and an exception cannot leave
    // the entry queued.
    entries_[index].finished = true;
    if (!OwnerAlive(entries_[index]))
      continue;
    // Moved to a local because the call may add entries, and a reallocation would move the
    // function object while it runs.
    std::function<void()> fn = std::move(entries_[index].fn);
    engine_.RunContained(fn, [&] { return "delayed call of " + entries_[index].origin; });
  }
}

void TimerQueue::Collect() {
  // Captured state is released after the list is settled: its destructor may schedule calls.
  std::vector<std::function<void()>> dropped;
  std::erase_if(entries_, [&](Entry& entry) {
    if (!entry.finished && OwnerAlive(entry))
      return false;
    // Taken out before the entry is erased, so the captures outlive the erase and are destroyed by
    // the clear below.
    dropped.push_back(std::move(entry.fn));
    return true;
  });
  dropped.clear();
}

}  // namespace quenvale
