#include "frontend/sdl/SdlApp.h"

#include <chrono>
#include <cstring>

#include <SDL_image.h>

#include "art/ProceduralArt.h"
#include "frontend/sdl/SdlFonts.h"
#include "frontend/sdl/SdlSceneRenderer.h"
#include "frontend/sdl/SdlTextureCache.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/UiEvents.h"

namespace quenvale {

namespace {

// Hints must be set before the video subsystem starts.
Uint32 PrepareVideo() {
  // Each kind of pointer is read once: no mouse events made from touches, nor touches from the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  return SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
}

// Without a display, draw in software, unless a render driver was asked for by name (SDL_RENDER_DRIVER),
// which lets a machine without a display try its GPU drivers too.
bool PreferSoftware() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool headless =
      driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  return headless && !(asked && *asked);
}

double UnixNow() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

SdlApp::SdlApp(Engine& engine, const SdlAppSettings& settings)
    : engine_(engine), video_(PrepareVideo()), input_(engine.input()) {
  if (!video_.ok())
    throw SdlError("cannot start SDL's video");
  IMG_Init(IMG_INIT_PNG);
  window_.reset(SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 settings.windowSize.x, settings.windowSize.y,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!window_)
    throw SdlError("cannot open the window");
  SDL_SetWindowMinimumSize(window_.get(), settings.minimumSize.x, settings.minimumSize.y);
  SurfacePtr icon = SdlTextureCache::SurfaceFromPixels(ProceduralArt::RollIcon(64));
  SDL_SetWindowIcon(window_.get(), icon.get());

  if (!PreferSoftware())
    renderer_.reset(
        SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
  if (!renderer_) {
    // Drawn by the processor, the frame goes to the window as it is: shown through a GL texture (which
    // without a graphics card is another software rasteriser, on many threads) it costs about as much
    // again as drawing it.
    if (!SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION))
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  }
  if (!renderer_)
    throw SdlError("cannot make a renderer for the window");
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer_.get(), &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0;

  fonts_ = settings.regularFont.empty() ? std::make_unique<SdlFonts>()
                                        : std::make_unique<SdlFonts>(settings.regularFont, settings.boldFont);
  iconSetFile_ = settings.iconSetFile;
  scene_ =
      std::make_unique<SdlSceneRenderer>(renderer_.get(), engine_, *fonts_, iconSetFile_, &engine_.log());
  // Typing starts only while an input field has the focus.
  SDL_StopTextInput();
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  UpdateScreenSize();
}

SdlApp::~SdlApp() {
  if (textInput_)
    SDL_StopTextInput();
  SDL_EnableScreenSaver();
  // Textures and fonts go before the renderer and the window they belong to.
  scene_.reset();
  fonts_.reset();
  renderer_.reset();
  window_.reset();
  IMG_Quit();
}

void SdlApp::UpdateScreenSize() {
  int pixelsW = 0;
  int pixelsH = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &pixelsW, &pixelsH);
  int windowW = 0;
  int windowH = 0;
  SDL_GetWindowSize(window_.get(), &windowW, &windowH);
  const glm::vec2 pixels{static_cast<float>(std::max(pixelsW, 1)), static_cast<float>(std::max(pixelsH, 1))};
  input_.SetMapping(
      {{static_cast<float>(std::max(windowW, 1)), static_cast<float>(std::max(windowH, 1))}, pixels});
  if (engine_.screenSize() == pixels)
    return;
  engine_.SetScreenSize(pixels);
  if (onScreenResized)
    onScreenResized();
}

void SdlApp::Run() {
  realTime_ = true;
  // Drawn by the processor, the finer roll would cost the frame rate.
  if (software_)
    scene_->SetRollSupersampling(1);
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  double nextFrame = static_cast<double>(last) / frequency;
  while (!ended_) {
    const Uint64 now = SDL_GetPerformanceCounter();
    const float dt = std::min(static_cast<float>(static_cast<double>(now - last) / frequency), kMaxFrameTime);
    last = now;
    if (!Frame(dt))
      break;
    if (engine_.paused() || minimised_) {
      // Nothing moves in the background: wait for the window to come back instead of spinning.
      SDL_WaitEventTimeout(nullptr, 100);
      last = SDL_GetPerformanceCounter();
      nextFrame = static_cast<double>(last) / frequency;
      continue;
    }
    const int rate = engine_.targetFrameRate() > 0 ? engine_.targetFrameRate() : 60;
    const double period = 1.0 / rate;
    nextFrame += period;
    double current = static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
    if (current > nextFrame + period)
      nextFrame = current;  // fell behind: start counting again rather than rushing
    // Sleep most of the wait, then spin the last millisecond for an even frame rate.
    if (nextFrame - current > 0.002)
      SDL_Delay(static_cast<Uint32>((nextFrame - current - 0.001) * 1000.0));
    while ((current = static_cast<double>(SDL_GetPerformanceCounter()) / frequency) < nextFrame) {
    }
  }
}

bool SdlApp::Frame(float dt) {
  PollEvents();
  if (!ended_ && !engine_.paused()) {
    if (realTime_)
      engine_.SetWallClock(UnixNow() - dt);  // the step adds dt back
    engine_.Step(dt);
    if (engine_.QuitRequested())
      ended_ = true;
  }
  UpdateTextInput();
  if (engine_.keepAwake() != keepAwake_) {
    keepAwake_ = engine_.keepAwake();
    keepAwake_ ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
  }
  if (!minimised_) {
    PrepareFrameSurface();
    scene_->Render();
    SDL_RenderPresent(renderer_.get());
  }
  return !ended_;
}

void SdlApp::PollEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (input_.Handle(event))
      continue;
    if (event.type == SDL_QUIT) {
      Close();
    } else if (event.type == SDL_WINDOWEVENT && event.window.windowID == SDL_GetWindowID(window_.get())) {
      HandleWindowEvent(event.window);
    } else if (event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT) {
      HandleDrop(event.drop);
    } else if (event.type == SDL_APP_WILLENTERBACKGROUND) {
      PauseInBackground();
    } else if (event.type == SDL_APP_DIDENTERFOREGROUND) {
      ResumeFromBackground();
    } else if (event.type == SDL_RENDER_DEVICE_RESET) {
      // Every texture is gone: a new scene renderer makes them again as they are needed. (Lost render
      // targets lose only the layers kept in them, which are drawn again.)
      engine_.log().Warn("the renderer lost its textures; making them again");
      const bool caching = scene_->caching();
      scene_ =
          std::make_unique<SdlSceneRenderer>(renderer_.get(), engine_, *fonts_, iconSetFile_, &engine_.log());
      scene_->SetCaching(caching);
    } else if (event.type == SDL_RENDER_TARGETS_RESET) {
      scene_->ForgetCachedLayers();
    }
  }
}

void SdlApp::HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      UpdateScreenSize();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      minimised_ = true;
      PauseInBackground();
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      minimised_ = false;
      ResumeFromBackground();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      PauseInBackground();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (!minimised_)
        ResumeFromBackground();
      break;
    case SDL_WINDOWEVENT_CLOSE:
      Close();
      break;
    default:
      break;
  }
}

void SdlApp::HandleDrop(const SDL_DropEvent& event) {
  // SDL hands over the dropped path (or text), which is freed here whoever it is for.
  const std::unique_ptr<char, decltype(&SDL_free)> dropped(event.file, &SDL_free);
  if (event.type != SDL_DROPFILE || !dropped || !onFileDropped)
    return;
  // The path is UTF-8 on every system.
  onFileDropped(std::filesystem::path(reinterpret_cast<const char8_t*>(dropped.get())));
}

void SdlApp::PauseInBackground() {
  if (ended_ || engine_.paused())
    return;
  // A finger held when the window went away is let go, so the roll is not left pressed.
  input_.CancelAll();
  pausedByUs_ = true;
  engine_.Pause();
}

void SdlApp::ResumeFromBackground() {
  if (ended_ || !pausedByUs_)
    return;
  pausedByUs_ = false;
  if (realTime_)
    engine_.SetWallClock(UnixNow());
  engine_.Resume();
}

void SdlApp::Close() {
  if (ended_)
    return;
  // As when the app leaves the screen: the game saves on pause.
  if (!engine_.paused())
    engine_.Pause();
  ended_ = true;
}

void SdlApp::UpdateTextInput() {
  const UiEvents* ui = UiEvents::Current(engine_);
  const bool typing = ui && ui->focusedField() != nullptr;
  if (typing == textInput_)
    return;
  textInput_ = typing;
  typing ? SDL_StartTextInput() : SDL_StopTextInput();
}

void SdlApp::PrepareFrameSurface() {
  // The software renderer draws the window into the window's own surface (the one this returns, made
  // again after a resize); sprites are copied onto it directly, the renderer's drawing flushed first.
  scene_->SetFrameSurface(software_ ? SDL_GetWindowSurface(window_.get()) : nullptr);
}

bool SdlApp::SaveScreenshot(const std::filesystem::path& png, std::string& error) {
  PrepareFrameSurface();
  SurfacePtr frame = scene_->ReadFrame();
  if (!frame) {
    error = std::string("cannot read the frame: ") + SDL_GetError();
    return false;
  }
  if (IMG_SavePNG(frame.get(), png.string().c_str()) != 0) {
    error = "cannot write " + png.string() + ": " + IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace quenvale
