#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/FailureLog.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Task.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Timers.h"

namespace quenvale {

class Component;
class GameObject;

// The headless engine: clock, input, random numbers, scenes, delayed calls, tasks and the log, driven one
// frame at a time by a front end (the SDL app, the headless driver or a test). Single-threaded.
//
// Step(dt) runs one frame, in this order:
//   1. advance time: deltaTime = dt, time += dt, frameCount++, wallClock += dt;
//   2. input begins the frame: queued finger and key events become this frame's touch phases;
//   3. scene activations that are due (async loads built, and activated when allowed);
//   4. pre-update hooks (the UI event system routes touches to buttons here);
//   5. Start for each component that has not started and whose object is active, in hierarchy order;
//   6. Update for each started component whose object is active in the hierarchy: scenes in load order,
//      objects depth-first in sibling order, components in attach order;
//   7. delayed calls that are due;
//   8. tasks whose wait is over (WaitForSeconds due, WaitUntil true, NextFrame);
//   9. end of frame: tasks waiting for WaitForEndOfFrame;
//  10. structural changes that waited for a safe point: Destroy, scene replace and unload, and the
//      release of finished tasks and delayed calls;
//  11. input ends the frame: ended and cancelled touches go, the back key and typed text are cleared;
//  12. failures that stopped repeating get their count written (see FailureLog).
// Frames never catch up: one Step is one frame, however long dt is.
//
// Failures are contained: an exception escaping any callback (a component's lifecycle hook, a delayed
// call, a task step, a pre-update hook, a scene builder) abandons that callback only. The engine writes one
// error line naming the callback and its origin, and the frame goes on; a callback that fails the same way
// frame after frame has its repeats counted rather than written one by one (FailureLog).
class Engine {
 public:
  using HookId = std::uint64_t;

  explicit Engine(std::uint64_t seed = 0);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- frames -----------------------------------------------------------------------------------------
  void Step(float dt);
  bool inFrame() const { return inFrame_; }
  const Time& time() const { return time_; }
  // Front ends (and the headless driver) move the wall clock, e.g. across a stay in the background.
  void SetWallClock(double unixSeconds) { time_.wallClock = unixSeconds; }

  // The app went to the background / came back: OnApplicationPause(true / false) to every component of
  // the loaded scenes whose object is active in the hierarchy. Front ends stop calling Step while paused.
  void Pause();
  void Resume();
  bool paused() const { return paused_; }

  // --- settings the game asks of the platform ---------------------------------------------------------
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }
  // -1: the platform's default rate.
  void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }
  int targetFrameRate() const { return targetFrameRate_; }
  void SetKeepAwake(bool keepAwake) { keepAwake_ = keepAwake; }
  bool keepAwake() const { return keepAwake_; }
  // "ANDROID", "LINUX", "WINDOWS" or "MACOS" from the build target; drivers may pretend another.
  const std::string& platformName() const { return platformName_; }
  void SetPlatformName(std::string name) { platformName_ = std::move(name); }
  // Screen size in pixels.
  glm::vec2 screenSize() const { return screenSize_; }
  void SetScreenSize(glm::vec2 pixels) { screenSize_ = pixels; }

  // --- parts ------------------------------------------------------------------------------------------
  Input& input() { return input_; }
  const Input& input() const { return input_; }
  Random& random() { return random_; }
  SceneManager& sceneManager() { return scenes_; }
  const SceneManager& sceneManager() const { return scenes_; }
  Log& log() { return log_; }
  const Log& log() const { return log_; }
  TimerQueue& timers() { return timers_; }
  TaskScheduler& tasks() { return tasks_; }

  // --- services supplied by the front end (haptics, audio, text measurer, http, device...) -------------
  // The engine does not own them; nullptr removes one.
  template <class T>
  void SetService(T* service) {
    if (service) {
      services_[std::type_index(typeid(T))] = service;
    } else {
      services_.erase(std::type_index(typeid(T)));
    }
  }
  // nullptr when absent.
  template <class T>
  T* GetService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // --- pre-update hooks, run before Start and Update -----------------------------------------------
  HookId AddPreUpdateHook(std::function<void()> hook);
  void RemovePreUpdateHook(HookId id);

  // --- failure containment ----------------------------------------------------------------------------
  // Runs fn; an exception escaping it is logged as "<origin()> failed: <what>" (repeats counted by the
  // FailureLog) and swallowed. origin is only called on failure. Returns whether fn completed.
  template <class Fn, class OriginFn>
  bool RunContained(Fn&& fn, OriginFn&& origin) {
    BusyScope busy(*this);
    try {
      fn();
      return true;
    } catch (const std::exception& e) {
      ReportFailure(origin(), e.what());
    } catch (...) {
      ReportFailure(origin(), "unknown exception");
    }
    return false;
  }
  void ReportFailure(const std::string& origin, const char* what);
  // "quenvale::Foo on 'Name'": the component's type and its object's name, for log lines.
  static std::string Describe(const Component& component);

  // Held while game code runs outside a frame, so that structural changes it asks for wait until it has
  // returned (they are applied when the outermost scope closes).
  class BusyScope {
   public:
    explicit BusyScope(Engine& engine) : engine_(engine) { ++engine_.busyDepth_; }
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

   private:
    Engine& engine_;
  };
  // Game code is running (a frame or a callback): structural changes must wait.
  bool busy() const { return inFrame_ || busyDepth_ > 0 || applyingChanges_; }
  // Asks for the structural-change step; done at once when nothing is running.
  void RequestSafePoint();
  // A Destroy() is waiting for the safe point.
  void NoteDestroyRequest() { destroyRequested_ = true; }

 private:
  friend class GameObject;

  // One function per frame step, in the order Step calls them.
  void AdvanceTime(float dt);
  void RunPreUpdateHooks();
  void StartComponents();
  void UpdateComponents();
  void ApplyStructuralChanges();
  void SendApplicationPause(bool paused);

  // Calls one lifecycle hook of a component, contained.
  void Call(Component& component, void (Component::*hook)(), const char* hookName);
  // Components of the loaded scenes in frame order (scenes, depth-first objects, attach order).
  void CollectComponents(std::vector<Component*>& out) const;
  // frameComponents_ collected again if the hierarchy changed since it was last collected.
  void RefreshFrameComponents();
  // The component's object or an ancestor waits to be destroyed (or is being destroyed).
  static bool InDestroyedBranch(const Component& component);
  // A component was enabled that may not have started yet.
  void NoteEnabled() { startPending_ = true; }
  // Destroys the objects whose Destroy() was asked for.
  void DestroyRequestedObjects();

  Log log_;
  FailureLog failures_{log_};
  Time time_;
  Input input_;
  Random random_;
  TimerQueue timers_;
  TaskScheduler tasks_;

  bool inFrame_ = false;
  int busyDepth_ = 0;
  bool applyingChanges_ = false;
  bool destroyRequested_ = false;
  bool paused_ = false;
  bool quitRequested_ = false;
  int targetFrameRate_ = -1;
  bool keepAwake_ = false;
  std::string platformName_;
  glm::vec2 screenSize_{1080.0f, 1920.0f};
  std::unordered_map<std::type_index, void*> services_;
  struct Hook {
    HookId id;
    std::function<void()> fn;
    bool removed;
  };
  std::vector<std::unique_ptr<Hook>> hooks_;
  bool runningHooks_ = false;
  HookId nextHookId_ = 1;
  // The components of the loaded scenes in frame order, as of hierarchy version frameComponentsVersion_;
  // the Start and Update steps walk it.
  std::vector<Component*> frameComponents_;
  std::uint64_t frameComponentsVersion_ = 0;
  bool frameComponentsValid_ = false;
  bool startPending_ = false;

  // Declared last: scenes go first, while everything their components may touch still exists.
  SceneManager scenes_;
};

}  // namespace quenvale
