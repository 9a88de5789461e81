#include "app/AppScenario.h"

#include "frontend/sdl/SdlApp.h"

namespace quenvale {

void AppScenario::StepFrame() {
  app_.Frame(kFrameTime);
}

bool AppScenario::ended() const {
  return app_.ended();
}

std::optional<int> AppScenario::ExecuteExtra(const scenario::ScenarioLine& line, std::string& error) {
  if (line.words[0] != "screenshot")
    return std::nullopt;
  if (line.words.size() < 2) {
    error = "screenshot: expected PATH";
    return kBadScenario;
  }
  return app_.SaveScreenshot(line.RestAfter(1), error) ? kOk : kFailed;
}

}  // namespace quenvale
