#include "app/AppScenario.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include <SDL.h>

#include "frontend/sdl/SdlApp.h"

namespace quenvale {

void AppScenario::StepFrame() {
  app_.Frame(kFrameTime);
}

bool AppScenario::ended() const {
  return app_.ended();
}

std::vector<scenario::ScenarioCommand> AppScenario::Commands() {
  return {
      {"screenshot", "PATH", "saves the frame as drawn as a PNG",
       [this](scenario::CommandCall& call) { return Screenshot(call); }},
      {"dropfile", "PATH", "PATH is dropped onto the window, read with the next frame's events",
       [this](scenario::CommandCall& call) { return DropFile(call); }},
      {"keydown", "space|s|r|tab|shift-tab|left|right|up|down|enter|escape|backspace [repeat]",
       "the window gets that key's press (or, with repeat, a held key's repeat) with the next frame's events",
       [this](scenario::CommandCall& call) { return KeyDown(call); }},
  };
}

int AppScenario::Screenshot(scenario::CommandCall& call) {
  if (call.argc == 0)
    return call.bad("expected PATH");
  std::string error;
  return app_.SaveScreenshot(call.line.RestAfter(1), error) ? kOk : call.fail(kFailed, error);
}

int AppScenario::DropFile(scenario::CommandCall& call) {
  if (call.argc == 0)
    return call.bad("expected PATH");
  // The event the desktop sends when a file is dropped onto the window; the window frees the path.
  SDL_Event event{};
  event.type = SDL_DROPFILE;
  event.drop.windowID = SDL_GetWindowID(app_.window());
  event.drop.file = SDL_strdup(call.line.RestAfter(1).c_str());
  if (!event.drop.file || SDL_PushEvent(&event) != 1) {
    SDL_free(event.drop.file);
    return call.fail(kFailed, std::string("dropfile: the event could not be sent: ") + SDL_GetError());
  }
  return kOk;
}

int AppScenario::KeyDown(scenario::CommandCall& call) {
  struct Named {
    std::string_view name;
    SDL_Keycode key;
    Uint16 mod;
  };
  static constexpr std::array<Named, 12> kKeys{{
      {"space", SDLK_SPACE, KMOD_NONE},
      {"s", SDLK_s, KMOD_NONE},
      {"r", SDLK_r, KMOD_NONE},
      {"tab", SDLK_TAB, KMOD_NONE},
      {"shift-tab", SDLK_TAB, KMOD_LSHIFT},
      {"left", SDLK_LEFT, KMOD_NONE},
      {"right", SDLK_RIGHT, KMOD_NONE},
      {"up", SDLK_UP, KMOD_NONE},
      {"down", SDLK_DOWN, KMOD_NONE},
      {"enter", SDLK_RETURN, KMOD_NONE},
      {"escape", SDLK_ESCAPE, KMOD_NONE},
      {"backspace", SDLK_BACKSPACE, KMOD_NONE},
  }};
  if (call.argc < 1 || call.argc > 2 || (call.argc == 2 && call.words[2] != "repeat"))
    return call.bad("expected a key name, then optionally repeat");
  const auto named = std::find_if(kKeys.begin(), kKeys.end(),
                                  [&](const Named& entry) { return entry.name == call.words[1]; });
  if (named == kKeys.end())
    return call.bad("unknown key '" + call.words[1] + "'");
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.windowID = SDL_GetWindowID(app_.window());
  event.key.state = SDL_PRESSED;
  event.key.repeat = call.argc == 2 ? 1 : 0;
  event.key.keysym.sym = named->key;
  event.key.keysym.mod = named->mod;
  if (SDL_PushEvent(&event) != 1)
    return call.fail(kFailed, std::string("keydown: the event could not be sent: ") + SDL_GetError());
  return kOk;
}

}  // namespace quenvale
