#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "scenario/ScenarioLine.h"

namespace quenvale {
class Engine;
class Input;
}  // namespace quenvale

namespace quenvale::scenario {

class ScenarioHost;

// One line of a scenario being carried out: its words, and how a handler reports a problem with it.
class CommandCall {
 public:
  CommandCall(ScenarioHost& host, const ScenarioLine& line, int lineNumber, std::ostream& err);
  virtual ~CommandCall() = default;
  CommandCall(const CommandCall&) = delete;
  CommandCall& operator=(const CommandCall&) = delete;

  // Writes "line N: message" to the error stream; code, for the handler to return.
  int fail(int code, const std::string& message) const;
  // A bad argument: "line N: COMMAND: message", and the run ends with ScenarioScript::kBadScenario.
  int bad(const std::string& message) const;
  // The line has from least to most arguments.
  bool needArgs(std::size_t least, std::size_t most) const { return argc >= least && argc <= most; }
  // Argument index + 1 is a finger number, or there is none (id stays as it is).
  bool finger(std::size_t index, int& id) const;
  // The first two arguments are a screen position.
  bool point(glm::vec2& p) const;
  // Moves the host's pointer there, when it has one that follows the fingers.
  void pointAt(glm::vec2 p) const;

  const ScenarioLine& line;
  const std::vector<std::string>& words;
  const std::string& command;  // the first word
  const std::size_t argc;      // the words after it
  Engine& engine;
  Input& input;

 protected:
  ScenarioHost& host_;

 private:
  int lineNumber_;
  std::ostream& err_;
};

// One command of the scenario language: its name, its arguments and what it does as the help text shows
// them, and its handler. The handler returns ScenarioScript::kOk to go on, or the code to end the run with
// (having reported why through the call).
struct ScenarioCommand {
  std::string name;
  std::string arguments;  // e.g. "X Y [FINGER]"
  std::string help;       // wrapped to the help text's width
  std::function<int(CommandCall&)> run;
};

// The commands every host runs (see ScenarioCommands.cpp).
const std::vector<ScenarioCommand>& BuiltInCommands();

// The command list as `--help` prints it: a heading, then each command's name and arguments with its
// help text beside or under them, then what holds for every command.
std::string CommandHelp(const std::vector<ScenarioCommand>& commands);

}  // namespace quenvale::scenario
