#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "core/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneManager.h"
#include "platform/services/HttpClient.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "scene/GameScene.h"
#include "scene/GameServices.h"
#include "scene/SplashSceneBuilder.h"

namespace quenvale::testing {

struct RecordingHaptics : IHaptics {
  std::vector<HapticType> played;
  bool IsSupported() const override { return true; }
  void Play(HapticType type) override { played.push_back(type); }
};

struct RecordingUrlOpener : IUrlOpener {
  std::vector<std::string> opened;
  bool OpenUrl(std::string_view url) override {
    opened.emplace_back(url);
    return true;
  }
};

inline std::filesystem::path FreshFolder(std::string_view tag) {
  static std::atomic<int> counter{0};
  auto folder =
      std::filesystem::temp_directory_path() /
      ("quenvale-" + std::string(tag) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// The real game scene on a fresh data folder, stepped at 1/60 s, with recording haptics and links.
class GameFixture {
 public:
  static constexpr float kDt = 1.0f / 60.0f;

  struct Options {
    bool consented = true;  // "Initialized" exists, so the game starts without the consent popup
    glm::vec2 screen{1080.0f, 1920.0f};
    std::string region = "DE";
    std::uint64_t seed = 7;
    // When set, the machine identity is read from these files (none of them may exist: a masked machine
    // id), so the sealed values are keyed to another machine than this one.
    std::optional<std::vector<std::filesystem::path>> machineIdFiles;
    // Open with the splash scene and its intro, as the app does, instead of straight in the game scene.
    bool intro = false;
  };

  GameFixture() : GameFixture(Options{}) {}
  explicit GameFixture(Options options) : options_(options), folder_(FreshFolder("game")) {}
  ~GameFixture() {
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Opens the stores, optionally seeds them, builds the scene and runs its first frame.
  void Start() {
    services_ = std::make_unique<GameServices>(folder_);
    if (options_.machineIdFiles) {
      services_->device = HeadlessDevice(folder_, *options_.machineIdFiles);
      services_->secure =
          std::make_unique<SecureStore>(*services_->plain, services_->device.UniqueDeviceId());
    }
    services_->device.regionCode = options_.region;
    if (!serverUrl.empty())
      services_->process.SERVER_IP = serverUrl;
    services_->secure->Init();
    if (options_.consented && !services_->secure->HasKey("Initialized")) {
      services_->secure->SetInt("Initialized", 1);
      services_->secure->SetInt("GDPR_ADS_ACCEPTED", 1);
      services_->secure->SetInt("GDPR_ANALYTICS_ACCEPTED", 1);
    }
    if (beforeStart)
      beforeStart(*services_->secure, *services_->plain);
    engine_ = std::make_unique<Engine>(options_.seed);
    engine_->log().SetSilent(true);
    engine_->SetScreenSize(options_.screen);
    services_->Register(*engine_);
    engine_->SetService<IHaptics>(&haptics);
    engine_->SetService<IUrlOpener>(&links);
    if (http)
      engine_->SetService<IHttpClient>(http);
    if (audio)
      engine_->SetService<IAudioOutput>(audio);
    if (options_.intro)
      InstallSplashScene(*engine_);
    else
      InstallGameScene(*engine_);
    Frames(1);
  }

  // The shop takes up what a case wrote under its store keys (levels, unlocks, choices) and rebuilds.
  void ReloadShop() {
    game().shop().ForgetStoredProgress();
    game().InitShop();
  }

  // The process ends without a pause (a kill), then starts again on the same folder.
  void Restart() {
    Stop();
    Start();
  }
  // As Restart, but the app opens again as a phone opens it: with the splash scene and its intro.
  void RestartWithIntro() {
    options_.intro = true;
    Restart();
  }

  void Stop() {
    engine_.reset();
    services_.reset();
  }

  const std::filesystem::path& folder() const { return folder_; }
  Engine& engine() { return *engine_; }
  GameServices& services() { return *services_; }
  SecureStore& secure() { return *services_->secure; }
  PlainStore& plain() { return *services_->plain; }
  GameManager& game() { return *GameManager::Instance; }
  // What lasts across reloads of the game scene; a start (after Stop, a new process) makes it afresh.
  GameProcess& process() { return services_->process; }

  void Frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i)
      engine_->Step(dt);
  }
  void Wait(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f)); }

  glm::vec2 Roll() { return game().toiletPaperScreenPosition; }
  void Down(glm::vec2 at, int finger = 0) {
    engine_->input().SetPointer(at);
    engine_->input().PressFinger(finger, at);
    Frames(1);
  }
  void Up(int finger = 0) {
    engine_->input().ReleaseFinger(finger);
    Frames(1);
  }
  void Tap(glm::vec2 at) {
    Down(at);
    Up();
  }
  void TapRoll() { Tap(Roll()); }

  // Clicks the active button with that object name, as a player's tap on it would; false when none.
  bool Press(std::string_view name) {
    for (const auto& scene : engine_->sceneManager().scenes()) {
      for (std::size_t i = 0; i < scene->rootCount(); ++i) {
        if (Button* button = FindButton(scene->root(i), name)) {
          // As the engine runs a click: what it changes in the scenes waits until it has returned.
          bool pressed = false;
          {
            Engine::BusyScope busy(*engine_);
            pressed = button->Press();
          }
          Frames(1);
          return pressed;
        }
      }
    }
    return false;
  }

  GameObject* Find(std::string_view name) {
    for (const auto& scene : engine_->sceneManager().scenes()) {
      for (std::size_t i = 0; i < scene->rootCount(); ++i) {
        if (GameObject* found = scene->root(i).FindDeep(name))
          return found;
      }
    }
    return nullptr;
  }

  void Pause() { engine_->Pause(); }
  void Resume() { engine_->Resume(); }

  RecordingHaptics haptics;
  RecordingUrlOpener links;
  IHttpClient* http = nullptr;    // the game's network client from the first frame on, when set
  std::string serverUrl;          // the server's base URL from the first frame on, when set
  IAudioOutput* audio = nullptr;  // the sound output, when set
  std::function<void(SecureStore&, PlainStore&)> beforeStart;

 private:
  static Button* FindButton(GameObject& object, std::string_view name) {
    if (!object.activeInHierarchy())
      return nullptr;
    if (auto* button = object.GetComponent<Button>(); button && button->name() == name)
      return button;
    for (std::size_t i = 0; i < object.childCount(); ++i) {
      if (Button* found = FindButton(object.child(i), name))
        return found;
    }
    return nullptr;
  }

  Options options_;
  std::filesystem::path folder_;
  std::unique_ptr<GameServices> services_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace quenvale::testing
