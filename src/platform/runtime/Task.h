#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Time.h"
#include "platform/runtime/Trackable.h"

namespace quenvale {

class Engine;
class TaskScheduler;
struct TaskState;

// A frame-stepped coroutine: the return type of every coroutine the engine runs. A Task is move-only,
// starts lazily (nothing runs until it is started or awaited) and owns its coroutine frame.
//
// Inside a Task, co_await one of:
//   WaitForSeconds{s}   resume in the first frame whose frame time since the wait began reaches s (the
//                       FrameWait rule, the same as a delayed call's);
//   NextFrame{}         resume in the next frame;
//   WaitForEndOfFrame{} resume at the end of this frame (after every Update, delayed call and task step);
//   WaitUntil{pred}     resume in the first later frame in which pred() is true (checked once a frame);
//   another Task        run it as a sub-task to its end; its exception comes out of the co_await.
// A wait never resumes in the frame it began in, except WaitForEndOfFrame.
//
// Rules that keep coroutine frames from dangling (the frame outlives the call that made it):
//   - no coroutine lambdas with captures (the lambda object dies before the frame resumes);
//   - no reference or pointer-to-temporary parameters in coroutines: take parameters by value;
//   - member coroutines of a component are fine: the component owns the task, and the task ends when the
//     component is destroyed.
class Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    TaskState* state = nullptr;  // the root task's scheduler record, shared by its sub-tasks
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;

    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() const noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle self) noexcept {
        auto next = self.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
  };

  Task() = default;
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return handle_ && handle_.done(); }

  // co_await of a Task runs it as a sub-task of the awaiting one.
  struct SubTaskAwaiter {
    Handle sub;
    bool await_ready() const noexcept { return !sub || sub.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
      sub.promise().state = parent.promise().state;
      sub.promise().continuation = parent;
      return sub;
    }
    void await_resume() const {
      if (sub && sub.promise().exception)
        std::rethrow_exception(sub.promise().exception);
    }
  };
  SubTaskAwaiter operator co_await() && noexcept { return SubTaskAwaiter{handle_}; }

 private:
  friend class TaskScheduler;
  explicit Task(Handle handle) : handle_(handle) {}
  void Reset() {
    if (handle_)
      handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

struct WaitForSeconds {
  float seconds = 0.0f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle waiter) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle waiter) const;
  void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle waiter) const;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle waiter);
  void await_resume() const noexcept {}
};

// Names one running task; 0 names none. Handles are never reused.
struct TaskHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(TaskHandle, TaskHandle) = default;
};

// Runs the engine's tasks: each is resumed at most once per frame, in the order the tasks were started.
// A task tied to an owner ends when the owner's token dies (its component was destroyed). A stopped or
// ended task never resumes again; its frame is destroyed at the next safe point. An exception escaping a
// task's step is logged with the task's origin and ends that task.
class TaskScheduler {
 public:
  explicit TaskScheduler(Engine& engine);
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  // Runs task up to its first wait now. origin names it in the log. An invalid or finished task gives an
  // empty handle.
  TaskHandle Start(Task task, const Trackable& owner, std::string origin);
  void Stop(TaskHandle handle);
  // Stops every task tied to this owner.
  void StopOwner(const Trackable& owner);
  // Started, not finished, not stopped.
  bool IsRunning(TaskHandle handle) const;
  std::size_t runningCount() const;

  // Engine steps: resume the tasks whose wait is over; resume the end-of-frame waiters; destroy the
  // frames of finished and stopped tasks (at a safe point).
  void ResumeDue();
  void ResumeEndOfFrame();
  void Collect();
  // Destroys every task at once (engine shutdown).
  void Clear();

 private:
  friend struct WaitForSeconds;
  friend struct NextFrame;
  friend struct WaitForEndOfFrame;
  friend struct WaitUntil;
  static TaskState& StateOf(Task::Handle waiter);
  // Resumes the task's innermost waiting coroutine and settles the outcome.
  void Resume(TaskState& state);
  bool Alive(const TaskState& state) const;
  TaskState* FindState(TaskHandle handle) const;

  Engine& engine_;
  std::vector<std::unique_ptr<TaskState>> tasks_;
  std::uint64_t nextId_ = 1;
  std::uint64_t endOfFramePass_ = 0;
};

}  // namespace quenvale
