#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "frontend/sdl/SdlHandles.h"
#include "frontend/sdl/SdlInputMapper.h"

namespace quenvale {

class Engine;
class SdlFonts;
class SdlSceneRenderer;

struct SdlAppSettings {
  std::string title = "Quenvale";
  glm::ivec2 windowSize{540, 960};  // portrait 9:16
  glm::ivec2 minimumSize{270, 480};
  std::filesystem::path iconSetFile;  // the icon set the "icon:" sprites come from
  std::filesystem::path regularFont;  // empty: the Noto fonts of the system's fonts package
  std::filesystem::path boldFont;
};

// The desktop window around the engine: it opens the window and its renderer, turns SDL's events into
// the engine's input, steps the engine once per frame at its target frame rate, draws the scenes and
// presents them. Files dropped onto the window go to onFileDropped.
//
// Frame time is measured and capped at 0.25 s: frames never catch up. The window going to the background
// (minimised or out of focus) pauses the engine, and coming back resumes it if this app paused it; closing
// the window pauses it first, so the game saves as it does when the app leaves. With the SDL video driver
// "offscreen" (or "dummy") it draws with the software renderer, so the app runs without a display; naming
// a render driver (SDL_RENDER_DRIVER) overrides that.
class SdlApp {
 public:
  static constexpr float kMaxFrameTime = 0.25f;

  // Starts SDL's video, opens the window and its renderer and registers nothing with the engine: the
  // caller sets the services (fonts() is the text measurer). Throws SdlError when there is no window.
  SdlApp(Engine& engine, const SdlAppSettings& settings = {});
  ~SdlApp();
  SdlApp(const SdlApp&) = delete;
  SdlApp& operator=(const SdlApp&) = delete;

  // Runs frames at the engine's target rate until the game quits or the window is closed.
  void Run();
  // One frame with the given frame time: events, a step of the engine (unless paused), drawing,
  // presenting. False once the app is to end (the game quit or the window was closed).
  bool Frame(float dt);
  bool ended() const { return ended_; }

  // Saves the current frame as a PNG (drawn anew, not presented); false (and error set) when that fails.
  bool SaveScreenshot(const std::filesystem::path& png, std::string& error);

  // Called after the screen size changed (the window was resized), once the engine knows the new size.
  std::function<void()> onScreenResized;
  // Called with each file dropped onto the window (the desktop's drag and drop), between frames.
  std::function<void(const std::filesystem::path&)> onFileDropped;

  SdlFonts& fonts() { return *fonts_; }
  SdlSceneRenderer& sceneRenderer() { return *scene_; }
  SdlInputMapper& input() { return input_; }
  SDL_Window* window() const { return window_.get(); }
  SDL_Renderer* renderer() const { return renderer_.get(); }
  bool softwareRenderer() const { return software_; }

 private:
  void PollEvents();
  void HandleWindowEvent(const SDL_WindowEvent& event);
  void HandleDrop(const SDL_DropEvent& event);
  void UpdateScreenSize();
  void PrepareFrameSurface();
  void UpdateTextInput();
  void PauseInBackground();
  void ResumeFromBackground();
  void Close();

  Engine& engine_;
  SdlSubsystem video_;
  WindowPtr window_;
  RendererPtr renderer_;
  bool software_ = false;
  std::filesystem::path iconSetFile_;
  std::unique_ptr<SdlFonts> fonts_;
  std::unique_ptr<SdlSceneRenderer> scene_;
  SdlInputMapper input_;
  bool ended_ = false;
  bool pausedByUs_ = false;
  bool minimised_ = false;
  bool textInput_ = false;
  bool keepAwake_ = false;
  bool realTime_ = false;  // Run measures frames and keeps the engine's wall clock on the real one
};

}  // namespace quenvale
