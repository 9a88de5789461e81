/*
 * Carries out a scenario's steps on the real window and adds two commands of its own, each ending
 * in one of the run's exit codes.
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

std::optional<int> AppScenario::ExecuteExtra(const scenario::ScenarioLine& line, std::string& error) {
  if (line.words[0] == "dropfile")
    return DropFile(line, error);
  // No value means the command is neither of these two, which is not the same as a failure.
  if (line.words[0] != "screenshot")
    return std::nullopt;
  if (line.words.size() < 2) {
    error = "screenshot: expected PATH";
    return kBadScenario;
  }
  return app_.SaveScreenshot(line.RestAfter(1), error) ? kOk : kFailed;
}

int AppScenario::DropFile(const scenario::ScenarioLine& line, std::string& error) {
  if (line.words.size() < 2) {
    error = "dropfile: expected PATH";
    return kBadScenario;
  }
  // The event the desktop sends when a file is dropped onto the window; the window frees the path.
  SDL_Event event{};
  event.type = SDL_DROPFILE;
  event.drop.windowID = SDL_GetWindowID(app_.window());
  event.drop.file = SDL_strdup(line.RestAfter(1).c_str());
  // SDL_PushEvent returns 1 only for a queued event; 0 means it was filtered out, a negative value
  // an error. The copied path then still belongs to this method, which frees it.
  if (!event.drop.file || SDL_PushEvent(&event) != 1) {
    SDL_free(event.drop.file);
    error = std::string("dropfile: the event could not be sent: ") + SDL_GetError();
    return kFailed;
  }
  return kOk;
}

}  // namespace quenvale
