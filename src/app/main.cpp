// The desktop game: the engine and the game's scenes in an SDL window, with the desktop's services.

#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "Config.h"
#include "app/AppOptions.h"
#include "app/AppScenario.h"
#include "core/GameManager.h"
#include "frontend/sdl/SdlApp.h"
#include "frontend/sdl/SdlAudioOutput.h"
#include "frontend/sdl/SdlClipboard.h"
#include "frontend/sdl/SdlDevice.h"
#include "frontend/sdl/SdlFonts.h"
#include "frontend/sdl/SdlHaptics.h"
#include "frontend/sdl/SdlUrlOpener.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Random.h"
#include "platform/services/CurlHttpClient.h"
#include "platform/storage/PlainStore.h"
#include "scene/DumpRegistry.h"
#include "scene/GameServices.h"
#include "scene/SceneRegistry.h"

namespace quenvale {
namespace {

// Exit code for "no window could be made here" (a machine without a display), which test runners read as
// a skipped test rather than a failure.
constexpr int kNoWindow = 77;
// Exit code for a data folder that cannot be written or whose store another program holds.
constexpr int kUnusableFolder = 3;

// A message box before any window exists; where none can be shown (no display), the console.
void TellThePlayer(const std::string& message) {
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Quenvale", message.c_str(), nullptr) != 0)
    std::cerr << "quenvale: " << message << "\n";
}

int RunApp(const AppOptions& options) {
  const SceneDefinition* scene = FindScene(options.scene.empty() ? DefaultSceneName() : options.scene);
  if (!scene) {
    std::cerr << "quenvale: unknown scene '" << options.scene << "'; known:";
    for (const auto& known : BuiltInScenes())
      std::cerr << " " << known.name;
    std::cerr << "\n";
    return 2;
  }
  std::ifstream scenarioFile;
  if (!options.scenario.empty()) {
    scenarioFile.open(options.scenario);
    if (!scenarioFile) {
      std::cerr << "quenvale: cannot read the scenario " << options.scenario << "\n";
      return 2;
    }
  }
  const std::filesystem::path dataFolder = options.dataDir.empty() ? SdlPrefPath() : options.dataDir;

  // Everything the engine's scenes may reach outlives the engine.
  std::unique_ptr<GameServices> opened;
  try {
    opened = std::make_unique<GameServices>(dataFolder);
  } catch (const StoreError& e) {
    if (e.reason() != StoreError::Reason::Unwritable && e.reason() != StoreError::Reason::Busy)
      throw;
    TellThePlayer("Quenvale cannot start: " + std::string(e.what()) +
                  ". Make the folder writable, or close the other program using it, and start again.");
    return kUnusableFolder;
  }
  GameServices& services = *opened;
  if (!services.notice.text.empty())
    std::cerr << "quenvale: the save could not be used and was kept at " << services.notice.keptAt << "\n";
  SdlDevice device(dataFolder);
  SdlHaptics haptics;
  SdlUrlOpener urls;
  DumpRegistry dump;
  Engine engine(options.seed ? *options.seed : Random::FreshSeed());
  services.Register(engine, &device);
  // The game server, through libcurl stepped once a frame; a plain http:// URL only on this machine.
  const std::string serverUrl = options.server.empty() ? std::string(config::kServerUrl) : options.server;
  if (serverUrl.starts_with("http://") && !IsPlainLoopbackUrl(serverUrl)) {
    std::cerr << "quenvale: plain http:// is only for a server on this machine: " << serverUrl << "\n";
    return 2;
  }
  CurlHttpSettings network;
  network.caFile = options.caFile.empty() ? std::string(config::kServerCaFile) : options.caFile.string();
  network.allowPlainHttp = IsPlainLoopbackUrl(serverUrl);
  CurlHttpClient http(engine, network);
  engine.SetService<IHttpClient>(&http);
  services.process.SERVER_IP = serverUrl;
  services.LoadWordLists(services.assets.wordLists);
  engine.SetService<IHaptics>(&haptics);
  engine.SetService<IUrlOpener>(&urls);
  if (!options.scenario.empty())
    engine.SetService<DumpRegistry>(&dump);

  SdlAppSettings settings;
  settings.windowSize = options.windowSize;
  settings.iconSetFile = services.assets.iconSet;
  settings.regularFont = services.assets.regularFont;
  settings.boldFont = services.assets.boldFont;
  std::unique_ptr<SdlApp> app;
  try {
    app = std::make_unique<SdlApp>(engine, settings);
  } catch (const SdlError& e) {
    std::cerr << "quenvale: " << e.what() << "\n";
    return kNoWindow;
  }
  SdlAudioOutput audio(&engine.log());
  SdlClipboard clipboard;  // SDL's clipboard needs the video the window started
  engine.SetService<IClipboard>(&clipboard);
  engine.SetService<ITextMeasurer>(&app->fonts());
  engine.SetService<IAudioOutput>(&audio);
  // The game re-fits the roll and re-measures where taps count.
  app->onScreenResized = [] {
    if (GameManager::Instance)
      GameManager::Instance->OnScreenResized();
  };
  // A save file dropped onto the window is offered for import, as a pasted save text is.
  app->onFileDropped = [](const std::filesystem::path& file) {
    if (GameManager::Instance)
      GameManager::Instance->ImportSaveFromFile(file);
  };

  scene->install(engine);
  int code = 0;
  if (scenarioFile.is_open()) {
    AppScenario scenario(*app, engine, *services.plain, *services.secure, std::cout, std::cerr);
    code = scenario.Run(scenarioFile);
  } else if (options.frames >= 0) {
    for (int i = 0; i < options.frames && app->Frame(AppScenario::kFrameTime); ++i) {
    }
  } else {
    app->Run();
  }
  if (code == 0 && !options.screenshot.empty()) {
    std::string error;
    if (!app->SaveScreenshot(options.screenshot, error)) {
      std::cerr << "quenvale: " << error << "\n";
      code = 1;
    }
  }
  // Leaving the app is a pause: the game saves. Then the scenes go while the window and fonts still exist.
  if (!engine.paused())
    engine.Pause();
  engine.sceneManager().UnloadAll();
  engine.SetService<ITextMeasurer>(nullptr);
  engine.SetService<IAudioOutput>(nullptr);
  engine.SetService<IClipboard>(&services.clipboard);
  return code;
}

}  // namespace
}  // namespace quenvale

int main(int argc, char** argv) {
  using namespace quenvale;
  std::string error;
  const auto options = ParseAppOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "quenvale: " << error << "\n" << kAppUsage;
    return 2;
  }
  if (options->help) {
    std::cout << kAppUsage;
    return 0;
  }
  int code = 1;
  try {
    code = RunApp(*options);
  } catch (const std::exception& e) {
    std::cerr << "quenvale: " << e.what() << "\n";
  }
  SDL_Quit();
  return code;
}
