#include "platform/runtime/Engine.h"

#include <cxxabi.h>
#include <chrono>
#include <cstdlib>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/Device.h"

namespace quenvale {

namespace {

// Rounds of structural changes per safe point: a change may ask for another (OnDisable destroying an
// object); whatever is still asked for after this many waits for the next safe point.
constexpr int kStructuralRounds = 8;

double UnixNow() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

void CollectFrom(const GameObject& object, std::vector<Component*>& out) {
  for (const auto& component : object.components())
    out.push_back(component.get());
  for (std::size_t i = 0; i < object.childCount(); ++i)
    CollectFrom(object.child(i), out);
}

// Top-most objects of the subtree that are marked (marked(object) true), not looking below a marked one.
template <class Marked>
void CollectMarked(GameObject& object, std::vector<GameObject*>& out, const Marked& marked) {
  if (marked(object)) {
    out.push_back(&object);
    return;
  }
  for (std::size_t i = 0; i < object.childCount(); ++i)
    CollectMarked(object.child(i), out, marked);
}

}  // namespace

Engine::Engine(std::uint64_t seed)
    : random_(seed), timers_(*this), tasks_(*this), platformName_(CompiledPlatformName()), scenes_(*this) {
  time_.wallClock = UnixNow();
}

Engine::~Engine() {
  // Nothing may be deferred any more: scenes go now, with OnDisable, then every task frame.
  applyingChanges_ = true;
  scenes_.UnloadAll();
  tasks_.Clear();
  failures_.Flush();
}

Engine::BusyScope::~BusyScope() {
  if (--engine_.busyDepth_ == 0 && !engine_.inFrame_)
    engine_.RequestSafePoint();
}

// --- the frame ---------------------------------------------------------------------------------------------

void Engine::Step(float dt) {
  struct FrameScope {
    bool& flag;
    explicit FrameScope(bool& f) : flag(f) { flag = true; }
    ~FrameScope() { flag = false; }
  } frame(inFrame_);

  AdvanceTime(dt);
  input_.BeginFrame();
  scenes_.ActivateDueScenes();
  RunPreUpdateHooks();
  StartComponents();
  UpdateComponents();
  timers_.RunDue();
  tasks_.ResumeDue();
  tasks_.ResumeEndOfFrame();
  ApplyStructuralChanges();
  input_.EndFrame();
  failures_.EndFrame(time_.frameCount);
}

void Engine::AdvanceTime(float dt) {
  if (!(dt >= 0.0f))
    dt = 0.0f;  // negative or NaN
  time_.deltaTime = dt;
  time_.time += dt;
  time_.frameCount += 1;
  time_.wallClock += dt;
}

void Engine::RunPreUpdateHooks() {
  runningHooks_ = true;
  // Hooks added by a hook wait for the next frame; Hook records do not move when the list grows.
  const std::size_t count = hooks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Hook& hook = *hooks_[i];
    if (hook.removed)
      continue;
    RunContained(hook.fn, [&] { return "pre-update hook " + std::to_string(hook.id); });
  }
  runningHooks_ = false;
  std::erase_if(hooks_, [](const auto& hook) { return hook->removed; });
}

void Engine::StartComponents() {
  // Only a component that was enabled can be waiting for its Start; a Start that enables others leaves
  // them for the next frame, as they are not in this frame's list.
  if (!startPending_)
    return;
  startPending_ = false;
  RefreshFrameComponents();
  for (Component* component : frameComponents_) {
    if (component->started_ || !component->enabled_ || InDestroyedBranch(*component))
      continue;
    component->started_ = true;
    Call(*component, &Component::Start, "Start");
  }
}

void Engine::UpdateComponents() {
  // A snapshot: components added during Update start next frame; destruction waits for the frame's end, so
  // the pointers stay valid; each is checked when its turn comes, since earlier Updates change activity.
  RefreshFrameComponents();
  for (Component* component : frameComponents_) {
    if (!component->started_ || !component->enabled_ || InDestroyedBranch(*component))
      continue;
    Call(*component, &Component::Update, "Update");
  }
}

void Engine::RefreshFrameComponents() {
  const std::uint64_t version = GameObject::hierarchyVersion();
  if (frameComponentsValid_ && frameComponentsVersion_ == version)
    return;
  CollectComponents(frameComponents_);
  frameComponentsVersion_ = version;
  frameComponentsValid_ = true;
}

bool Engine::InDestroyedBranch(const Component& component) {
  return GameObject::AnyDestroyRequested() && component.owner_->InDestroyedBranch();
}

void Engine::ApplyStructuralChanges() {
  if (applyingChanges_)
    return;
  applyingChanges_ = true;
  for (int round = 0; round < kStructuralRounds && (destroyRequested_ || scenes_.HasPendingChanges());
       ++round) {
    DestroyRequestedObjects();
    scenes_.ApplyPendingChanges();
  }
  tasks_.Collect();
  timers_.Collect();
  applyingChanges_ = false;
}

void Engine::RequestSafePoint() {
  if (!busy() && (destroyRequested_ || scenes_.HasPendingChanges()))
    ApplyStructuralChanges();
}

void Engine::DestroyRequestedObjects() {
  if (!destroyRequested_)
    return;
  destroyRequested_ = false;
  auto walk = [this](const auto& marked) {
    std::vector<GameObject*> found;
    for (const auto& scene : scenes_.scenes()) {
      for (std::size_t i = 0; i < scene->rootCount(); ++i)
        CollectMarked(scene->root(i), found, marked);
    }
    return found;
  };
  // First every doomed subtree goes inactive (OnDisable); then they are deleted. A Destroy asked for by an
  // OnDisable here is left for the next round.
  const std::vector<GameObject*> batch =
      walk([](const GameObject& o) { return o.pendingDestroy_ && !o.destroying_; });
  for (GameObject* object : batch)
    object->destroying_ = true;
  for (GameObject* object : batch)
    object->Reconcile(this);
  // Found again: OnDisable may have moved doomed objects around.
  for (GameObject* object : walk([](const GameObject& o) { return o.destroying_; })) {
    object->TakeFromOwner().reset();
  }
}

// --- pause and hooks ---------------------------------------------------------------------------------------

void Engine::Pause() {
  if (paused_)
    return;
  paused_ = true;
  SendApplicationPause(true);
}

void Engine::Resume() {
  if (!paused_)
    return;
  paused_ = false;
  SendApplicationPause(false);
}

void Engine::SendApplicationPause(bool paused) {
  // Busy for the whole walk, so that nothing in the snapshot is destroyed before its turn.
  BusyScope busy(*this);
  std::vector<Component*> components;
  CollectComponents(components);
  for (Component* component : components) {
    if (!component->enabled_ || component->owner_->InDestroyedBranch())
      continue;
    RunContained([&] { component->OnApplicationPause(paused); },
                 [&] { return "OnApplicationPause of " + Describe(*component); });
  }
}

Engine::HookId Engine::AddPreUpdateHook(std::function<void()> hook) {
  const HookId id = nextHookId_++;
  hooks_.push_back(std::make_unique<Hook>(Hook{id, std::move(hook), false}));
  return id;
}

void Engine::RemovePreUpdateHook(HookId id) {
  for (auto& hook : hooks_) {
    if (hook->id == id)
      hook->removed = true;
  }
  // A running hook may remove itself: its record stays until the hook step is over.
  if (!runningHooks_)
    std::erase_if(hooks_, [](const auto& hook) { return hook->removed; });
}

// --- components and failures
// --------------------------------------------------------------------------------

void Engine::CollectComponents(std::vector<Component*>& out) const {
  out.clear();
  for (const auto& scene : scenes_.scenes()) {
    if (!scene->isLoaded())
      continue;
    for (std::size_t i = 0; i < scene->rootCount(); ++i)
      CollectFrom(scene->root(i), out);
  }
}

void Engine::Call(Component& component, void (Component::*hook)(), const char* hookName) {
  RunContained([&] { (component.*hook)(); },
               [&] { return std::string(hookName) + " of " + Describe(component); });
}

void Engine::ReportFailure(const std::string& origin, const char* what) {
  failures_.Report(origin, what ? what : "unknown exception", time_.frameCount);
}

std::string Engine::Describe(const Component& component) {
  const char* mangled = typeid(component).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string type = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  const std::string object = component.owner_ ? component.owner_->name() : std::string("(no object)");
  return type + " on '" + object + "'";
}

}  // namespace quenvale
