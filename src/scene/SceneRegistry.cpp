/*
 * Keeps the table of setups that can be started by name and finds an entry in it; the caller then
 * runs the entry's install function with an engine. The splash and game installers come from
 * elsewhere, while the demo is built here: its installer registers a scene builder, adds a dump
 * callback and loads the scene. In that scene a component on the canvas joins a button to a text
 * that shows the number of taps.
 */
#include "scene/SceneRegistry.h"

#include <algorithm>
#include <string>

#include "platform/render/CanvasSize.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvents.h"
#include "scene/DumpRegistry.h"
#include "scene/GameScene.h"
#include "scene/SplashSceneBuilder.h"

namespace quenvale {

namespace {

// --- demo: a counter and a button that counts its clicks ----------------------------------------------

constexpr int kDemoBuildIndex = 0;

// Lives on the demo's canvas; wires the "TAP" button to the "Counter" text when the scene loads.
class DemoCounter : public ComponentBase<DemoCounter> {
 public:
  int taps = 0;

  // Finds its widgets by name, so both children must exist under the canvas by now. If either is
  // missing the rest still works: taps count without a text, or the text stays at 0.
  void Awake() override {
    GameObject* counter = gameObject().Find("Counter");
    text_ = counter ? counter->GetComponent<Text>() : nullptr;
    if (GameObject* tap = gameObject().Find("TAP")) {
      if (auto* button = tap->GetComponent<Button>()) {
        // The listener holds this component's address; the button is its child object and belongs
        // to the same scene.
        button->AddListener([this](const std::string&) {
          ++taps;
          Show();
        });
      }
    }
    Show();
  }

 private:
  void Show() {
    if (text_)
      text_->SetText(std::to_string(taps));
  }
  Text* text_ = nullptr;
};

void BuildDemoScene(Scene& scene, Engine&) {
  scene.CreateRoot("EventSystem").AddComponent<UiEvents>();
  GameObject& canvas = scene.CreateRoot("Canvas");
  canvas.rect.size = kCanvasReferenceSize;

  GameObject& counter = canvas.CreateChild("Counter");
  counter.rect.anchor = {0.5f, 0.7f};
  counter.rect.size = {600.0f, 160.0f};
  Text& text = counter.AddComponent<Text>("0");
  text.fontSize = 120.0f;
  text.alignment = TextAnchor::MiddleCenter;

  GameObject& tap = canvas.CreateChild("TAP");
  tap.rect.anchor = {0.5f, 0.4f};
  tap.rect.size = {400.0f, 200.0f};
  tap.AddComponent<Button>();
  GameObject& label = tap.CreateChild("Label");
  label.rect.size = tap.rect.size;
  Text& labelText = label.AddComponent<Text>("TAP");
  labelText.fontSize = 80.0f;
  labelText.alignment = TextAnchor::MiddleCenter;

  // Added after the children, because Awake looks them up.
  canvas.AddComponent<DemoCounter>();
}

void InstallDemo(Engine& engine) {
  // Registration has to come before LoadScene below, which asks for the scene by this index.
  engine.sceneManager().Register(kDemoBuildIndex, "demo", BuildDemoScene);
  if (auto* dump = engine.GetService<DumpRegistry>()) {
    // Looked up at every dump: the scene may have been replaced since.
    dump->Add([&engine](nlohmann::json& out) {
      Scene* scene = engine.sceneManager().GetSceneByBuildIndex(kDemoBuildIndex);
      GameObject* canvas = scene ? scene->FindRoot("Canvas") : nullptr;
      // If the scene, its canvas or the counter is not there, the dump simply has no demo entry.
      if (const auto* counter = canvas ? canvas->GetComponent<DemoCounter>() : nullptr) {
        out["demo"] = {{"taps", counter->taps}};
      }
    });
  }
  engine.sceneManager().LoadScene(kDemoBuildIndex);
}

}  // namespace

const std::vector<SceneDefinition>& BuiltInScenes() {
  // Built on the first call and kept until the program ends, so the pointers FindScene returns
  // into it stay valid.
  static const std::vector<SceneDefinition> scenes = {
      {"splash", InstallSplashScene},
      {"game", InstallGameScene},
      {"demo", InstallDemo},
  };
  return scenes;
}

const SceneDefinition* FindScene(std::string_view name) {
  const auto& scenes = BuiltInScenes();
  auto it =
      std::find_if(scenes.begin(), scenes.end(), [&](const SceneDefinition& s) { return s.name == name; });
  return it == scenes.end() ? nullptr : &*it;
}

// Must match a name in the table, or FindScene would return null for the default.
std::string_view DefaultSceneName() {
  return "splash";
}

}  // namespace quenvale
