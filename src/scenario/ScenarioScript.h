#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "scenario/ScenarioCommand.h"

namespace quenvale::scenario {

class ScenarioHost;

// The scenario language: one command per line, '#' starts a comment line. The commands are a table
// (BuiltInCommands(), plus the host's own), which also gives the help text that `--help` prints.
//
// Fed input takes effect in the next frame. The run also ends when the game does (it asks to quit, or its
// window closes).
class ScenarioScript {
 public:
  static constexpr int kOk = 0;
  static constexpr int kFailed = 1;       // the game could not be set up, or a command could not be done
  static constexpr int kBadScenario = 2;  // unknown command or argument, unknown scene
  // The most one `wait` or `frames` line may run: a day of play, in seconds and in frames at 60 per second.
  // Beyond that a value is a typo or an overflow, and would hang the run.
  static constexpr double kMaxWaitSeconds = 86400.0;
  static constexpr long kMaxFrames = 86400L * 60L;
  static constexpr double kDefaultSettleSeconds = 10.0;
  static constexpr double kMaxSettleSeconds = 600.0;

  // The host and streams outlive the script. extra are the host's own commands, run like the built-in
  // ones; a name that is already taken is a std::logic_error.
  ScenarioScript(ScenarioHost& host, std::ostream& out, std::ostream& err,
                 std::vector<ScenarioCommand> extra = {});

  // Runs the script's lines until their end, quit, a failing line, or the game ending; the exit code of
  // the run. The app stays paused or not across runs.
  int Run(std::istream& script);
  // Every command this script knows, the built-in ones first.
  const std::vector<ScenarioCommand>& commands() const { return commands_; }

 private:
  // One command; kOk to go on, or the code to end the run with. ended is set by quit.
  int Execute(const ScenarioLine& line, int lineNumber, bool& ended);

  ScenarioHost& host_;
  std::ostream& out_;
  std::ostream& err_;
  std::vector<ScenarioCommand> commands_;
  bool paused_ = false;  // the scenario sent the app to the background
};

}  // namespace quenvale::scenario
