/*
 * Makes each step of a scenario one frame of the window, and gives the script two window commands
 * whose handlers return the exit code of their outcome.
 */
#include "app/AppScenario.h"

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
  // Called while the constructor is still building script_, so the handlers only capture this here
  // and use app_ once the script runs them.
  return {
      {"screenshot", "PATH", "saves the frame as drawn as a PNG",
       [this](scenario::CommandCall& call) { return Screenshot(call); }},
      {"dropfile", "PATH", "PATH is dropped onto the window, read with the next frame's events",
       [this](scenario::CommandCall& call) { return DropFile(call); }},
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
  // Only 1 means SDL queued the event; 0 means a filter dropped it. The copied path then still
  // belongs to this method, and freeing null is harmless.
  if (!event.drop.file || SDL_PushEvent(&event) != 1) {
    SDL_free(event.drop.file);
    return call.fail(kFailed, std::string("dropfile: the event could not be sent: ") + SDL_GetError());
  }
  return kOk;
}

}  // namespace quenvale
