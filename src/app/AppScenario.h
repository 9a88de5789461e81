#pragma once

#include <iosfwd>
#include <string_view>
#include <vector>

#include "scenario/ScenarioHost.h"
#include "scenario/ScenarioScript.h"

namespace quenvale {

class Engine;
class PlainStore;
class SdlApp;
class SecureStore;

// Drives the window with a scenario, in the headless driver's language (see scenario::ScenarioScript),
// plus, for the window, screenshot PATH (the frame as drawn, as a PNG) and dropfile PATH (PATH dropped
// onto the window, read with the next frame's events). Positions are the engine's screen pixels (origin
// bottom-left), so they depend on the window's size; the mouse pointer follows the fingers.
// Every frame is a frame of the window, of 1/60 s, drawn and presented. The run also ends when the window
// does (the game asks to quit, or the window closes).
class AppScenario : public scenario::ScenarioHost {
 public:
  static constexpr int kOk = scenario::ScenarioScript::kOk;
  static constexpr int kFailed = scenario::ScenarioScript::kFailed;  // a command could not be carried out
  static constexpr int kBadScenario = scenario::ScenarioScript::kBadScenario;  // unknown command or argument
  static constexpr float kFrameTime = 1.0f / 60.0f;

  // Everything given outlives the scenario.
  AppScenario(SdlApp& app, Engine& engine, PlainStore& plain, SecureStore& secure, std::ostream& out,
              std::ostream& err)
      : app_(app), engine_(engine), plain_(plain), secure_(secure), script_(*this, out, err, Commands()) {}

  // Runs the script's lines until its end, quit, or the window closing; the exit code of the run.
  int Run(std::istream& script) { return script_.Run(script); }

 private:
  Engine& engine() override { return engine_; }
  SecureStore& secure() override { return secure_; }
  PlainStore& plain() override { return plain_; }
  float frameTime() const override { return kFrameTime; }
  void StepFrame() override;
  bool ended() const override;
  std::string_view endedMessage() const override { return "the game ended"; }
  bool pointerFollowsFingers() const override { return true; }
  // The window's own commands: screenshot and dropfile.
  std::vector<scenario::ScenarioCommand> Commands();
  int Screenshot(scenario::CommandCall& call);
  int DropFile(scenario::CommandCall& call);

  SdlApp& app_;
  Engine& engine_;
  PlainStore& plain_;
  SecureStore& secure_;
  scenario::ScenarioScript script_;
};

}  // namespace quenvale
