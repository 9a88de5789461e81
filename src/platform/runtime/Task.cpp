/*
 * Drives coroutines step by step on the engine's frame clock. Start files a record for a root task
 * and runs its first step; a co_await of one of the wait types notes in that record who waits and
 * for what, and ResumeDue or ResumeEndOfFrame later reads it to decide whether Resume continues
 * the coroutine. Stopping or finishing a task just sets a flag, and Collect destroys the frame
 * afterwards, so Collect must not run while a pass is walking the list.
 */
#include "platform/runtime/Task.h"

#include <algorithm>
#include <stdexcept>

#include "platform/runtime/Engine.h"

namespace quenvale {

// What one root task is doing: its frame, the coroutine that is waiting (the root or a sub-task) and what
// it waits for.
struct TaskState {
  enum class Wait { None, NextFrame, Seconds, EndOfFrame, Until };

  TaskScheduler* scheduler = nullptr;
  std::uint64_t id = 0;
  Task root;
  // Innermost suspended coroutine, empty while a step runs. Resuming it instead of the root lets a
  // sub-task carry on where it paused.
  std::coroutine_handle<> waiter;
  WeakRef<const Trackable> owner;
  std::string origin;

  // If this is still None after an unfinished step, the coroutine suspended on something other
  // than the scheduler's waits.
  Wait wait = Wait::None;
  FrameWait seconds;
  std::function<bool()> until;
  // Frame the wait began in; ResumeDue passes over the task until the frame count is greater.
  std::uint64_t waitFrame = 0;
  std::uint64_t waitPass = 0;  // end-of-frame pass counter when the wait began

  bool running = false;   // inside resume right now
  bool finished = false;  // returned, threw or was stopped
};

namespace {

// Records the wait of the task that owns waiter.
TaskState& BeginWait(TaskState& state, std::coroutine_handle<> waiter, TaskState::Wait wait,
                     const Engine& engine) {
  state.waiter = waiter;
  state.wait = wait;
  state.waitFrame = engine.time().frameCount;
  return state;
}

}  // namespace

// Start sets the pointer for the root and SubTaskAwaiter hands it down, so null means no scheduler
// drives this coroutine. The exception surfaces at the co_await in the waiting coroutine.
TaskState& TaskScheduler::StateOf(Task::Handle waiter) {
  TaskState* state = waiter.promise().state;
  if (!state)
    throw std::logic_error("a task waited outside the engine's task scheduler");
  return *state;
}

void WaitForSeconds::await_suspend(Task::Handle waiter) const {
  TaskState& state = TaskScheduler::StateOf(waiter);
  const Engine& engine = state.scheduler->engine_;
  BeginWait(state, waiter, TaskState::Wait::Seconds, engine).seconds = FrameWait(engine.time(), seconds);
}

void NextFrame::await_suspend(Task::Handle waiter) const {
  TaskState& state = TaskScheduler::StateOf(waiter);
  BeginWait(state, waiter, TaskState::Wait::NextFrame, state.scheduler->engine_);
}

void WaitForEndOfFrame::await_suspend(Task::Handle waiter) const {
  TaskState& state = TaskScheduler::StateOf(waiter);
  BeginWait(state, waiter, TaskState::Wait::EndOfFrame, state.scheduler->engine_).waitPass =
      state.scheduler->endOfFramePass_;
}

// Not const, because the predicate is moved out of the awaiter into the record, where ResumeDue
// evaluates it.
void WaitUntil::await_suspend(Task::Handle waiter) {
  TaskState& state = TaskScheduler::StateOf(waiter);
  BeginWait(state, waiter, TaskState::Wait::Until, state.scheduler->engine_).until = std::move(predicate);
}

TaskScheduler::TaskScheduler(Engine& engine) : engine_(engine) {}

TaskScheduler::~TaskScheduler() {
  Clear();
}

TaskHandle TaskScheduler::Start(Task task, const Trackable& owner, std::string origin) {
  auto state = std::make_unique<TaskState>();
  state->root = std::move(task);
  state->owner = WeakRef<const Trackable>(&owner);
  state->origin = std::move(origin);
  if (!state->root.valid() || state->root.done())
    return {};
  // Busy until the outcome is read: a safe point reached on the way out could collect a finished task.
  Engine::BusyScope busy(engine_);
  state->scheduler = this;
  state->id = nextId_++;
  state->root.handle_.promise().state = state.get();
  state->waiter = state->root.handle_;
  TaskState& ref = *state;
  // Listed before the first step, so a StopOwner call made within that step finds the task. ref
  // survives the step starting more tasks: a growing vector moves the pointers, not the records.
  tasks_.push_back(std::move(state));
  Resume(ref);
  return ref.finished ? TaskHandle{} : TaskHandle{ref.id};
}

void TaskScheduler::Resume(TaskState& state) {
  Engine::BusyScope busy(engine_);
  // Cleared before resuming, because the step may record its next wait before resume returns.
  state.wait = TaskState::Wait::None;
  state.until = nullptr;
  state.running = true;
  std::coroutine_handle<> waiter = std::exchange(state.waiter, {});
  waiter.resume();
  state.running = false;
  Task::Handle root = state.root.handle_;
  // One step can cross several coroutines, since a finishing sub-task transfers straight to its
  // parent; the root alone tells whether the whole task ended.
  if (!root.done()) {
    if (state.wait == TaskState::Wait::None && !state.finished) {
      // Suspended on something that is not one of our waits: it can never be resumed.
      engine_.ReportFailure("task of " + state.origin, "awaited something the engine cannot resume");
      state.finished = true;
    }
    return;
  }
  state.finished = true;
  // unhandled_exception kept the failure in the promise, so it did not leave through resume.
  if (std::exception_ptr failure = root.promise().exception) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      engine_.ReportFailure("task of " + state.origin, e.what());
    } catch (...) {
      engine_.ReportFailure("task of " + state.origin, "unknown exception");
    }
  }
}

bool TaskScheduler::Alive(const TaskState& state) const {
  // An owner's death does not set finished until a pass visits the task, so both are checked.
  return !state.finished && state.owner.get() != nullptr;
}

TaskState* TaskScheduler::FindState(TaskHandle handle) const {
  if (!handle)
    return nullptr;
  auto it = std::find_if(tasks_.begin(), tasks_.end(), [&](const auto& s) { return s->id == handle.id; });
  return it == tasks_.end() ? nullptr : it->get();
}

// Just marks the task, so a step may stop its own task: it runs on to its next suspension and is
// not resumed after that.
void TaskScheduler::Stop(TaskHandle handle) {
  if (TaskState* state = FindState(handle))
    state->finished = true;
}

void TaskScheduler::StopOwner(const Trackable& owner) {
  for (auto& state : tasks_) {
    if (state->owner.refersTo(&owner))
      state->finished = true;
  }
}

bool TaskScheduler::IsRunning(TaskHandle handle) const {
  TaskState* state = FindState(handle);
  return state && Alive(*state);
}

std::size_t TaskScheduler::runningCount() const {
  return static_cast<std::size_t>(
      std::count_if(tasks_.begin(), tasks_.end(), [this](const auto& s) { return Alive(*s); }));
}

void TaskScheduler::ResumeDue() {
  const Time& now = engine_.time();
  // Tasks started during this pass already ran their first step; they wait for the next frame.
  const std::size_t count = tasks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    TaskState& state = *tasks_[i];
    if (!Alive(state)) {
      state.finished = true;
      continue;
    }
    // A wait begun in frame 7 is skipped while frameCount is 7 and examined from 8 on. A running
    // task is not suspended, so resuming it would be undefined behaviour.
    if (state.running || state.waitFrame >= now.frameCount)
      continue;
    bool due = false;
    switch (state.wait) {
      case TaskState::Wait::NextFrame:
        due = true;
        break;
      case TaskState::Wait::Seconds:
        // A 0.5 s wait begun at time 2.0 is due at 2.5, within the frame time tolerance.
        due = state.seconds.Over(now);
        break;
      case TaskState::Wait::Until: {
        bool ready = false;
        bool checked = engine_.RunContained([&] { ready = state.until(); },
                                            [&] { return "wait condition of task of " + state.origin; });
        if (!checked) {
          state.finished = true;
          continue;
        }
        // The condition may have stopped this very task.
        due = ready && Alive(state);
        break;
      }
      case TaskState::Wait::EndOfFrame:
      case TaskState::Wait::None:
        break;
    }
    if (due)
      Resume(state);
  }
}

void TaskScheduler::ResumeEndOfFrame() {
  // Raised before the walk: a wait begun at pass 4 is due in pass 5, while a task that waits again
  // during pass 5 records 5 and is held until pass 6.
  const std::uint64_t pass = ++endOfFramePass_;
  const std::size_t count = tasks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    TaskState& state = *tasks_[i];
    if (!Alive(state)) {
      state.finished = true;
      continue;
    }
    if (!state.running && state.wait == TaskState::Wait::EndOfFrame && state.waitPass < pass)
      Resume(state);
  }
}

void TaskScheduler::Collect() {
  // Frames are destroyed after the list is settled: a local's destructor may start or stop tasks.
  std::vector<std::unique_ptr<TaskState>> dead;
  // Compacts in place and keeps the start order, which is also the resume order: [A, dead, B]
  // becomes [A, B].
  auto keep = tasks_.begin();
  for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
    // A task stopped during its own step stays for now, as a coroutine may be destroyed only while
    // suspended.
    if ((*it)->running || Alive(**it)) {
      if (keep != it)
        *keep = std::move(*it);
      ++keep;
    } else {
      dead.push_back(std::move(*it));
    }
  }
  tasks_.erase(keep, tasks_.end());
  dead.clear();
}

void TaskScheduler::Clear() {
  std::vector<std::unique_ptr<TaskState>> all;
  // Swapped out first, so a destructor that calls Stop or StopOwner walks an empty list, not one
  // being torn down.
  all.swap(tasks_);
  all.clear();
}

}  // namespace quenvale
