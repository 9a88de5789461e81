#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

namespace quenvale::enginetest {

// A component that writes each lifecycle call as "<call>:<label>" into a shared journal and runs an
// optional action for it, so tests can see the order of calls and act from inside them.
class Probe : public ComponentBase<Probe> {
 public:
  using Action = std::function<void(Probe&)>;

  Probe(std::vector<std::string>* journal, std::string label) : journal_(journal), label_(std::move(label)) {}

  Action onAwake, onStart, onUpdate, onEnable, onDisable;
  std::function<void(Probe&, bool)> onPause;
  int setting = 0;  // a plain setting that Clone must carry over

  void Awake() override { Note("Awake", onAwake); }
  void Start() override { Note("Start", onStart); }
  void Update() override { Note("Update", onUpdate); }
  void OnEnable() override { Note("OnEnable", onEnable); }
  void OnDisable() override { Note("OnDisable", onDisable); }
  void OnApplicationPause(bool paused) override {
    Write(paused ? "Pause" : "Unpause");
    if (onPause)
      onPause(*this, paused);
  }

  const std::string& label() const { return label_; }
  void Write(const std::string& entry) {
    if (journal_)
      journal_->push_back(entry + ":" + label_);
  }

 private:
  void Note(const char* call, const Action& action) {
    Write(call);
    if (action)
      action(*this);
  }
  std::vector<std::string>* journal_;
  std::string label_;
};

// How many journal entries equal entry.
inline int CountOf(const std::vector<std::string>& journal, const std::string& entry) {
  int n = 0;
  for (const auto& e : journal)
    n += e == entry ? 1 : 0;
  return n;
}

// An engine with a silent log and one empty loaded scene.
struct EngineFixture {
  EngineFixture() { engine.log().SetSilent(true); }
  std::vector<std::string> journal;  // first: it outlives the engine, whose shutdown still writes to it
  Engine engine;
  Scene& scene = engine.sceneManager().CreateScene("test");

  Probe& AddProbe(GameObject& object, std::string label) {
    return object.AddComponent<Probe>(&journal, label);
  }
  void Steps(int frames, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i)
      engine.Step(dt);
  }
  int ErrorCount() const {
    int n = 0;
    for (const auto& entry : engine.log().entries())
      n += entry.level == LogLevel::Error ? 1 : 0;
    return n;
  }
};

}  // namespace quenvale::enginetest
