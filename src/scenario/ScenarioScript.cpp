/*
 * Runs a scenario line by line against a host: Run reads and numbers the lines, and Execute finds
 * the command by name in one table of built-in and host commands and runs it. A code other than
 * kOk ends the run at once; quit ends it through the ended flag instead.
 */
#include "scenario/ScenarioScript.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <stdexcept>

#include "scenario/BuiltInCall.h"
#include "scenario/ScenarioHost.h"
#include "scenario/ScenarioLine.h"

namespace quenvale::scenario {

ScenarioScript::ScenarioScript(ScenarioHost& host, std::ostream& out, std::ostream& err,
                               std::vector<ScenarioCommand> extra)
    : host_(host), out_(out), err_(err), commands_(BuiltInCommands()) {
  for (ScenarioCommand& command : extra) {
    const auto taken = [&](const ScenarioCommand& other) { return other.name == command.name; };
    // commands_ grows inside the loop, so two extra commands sharing a name collide as well.
    if (std::ranges::any_of(commands_, taken))
      throw std::logic_error("the scenario command '" + command.name + "' is already taken");
    commands_.push_back(std::move(command));
  }
}

int ScenarioScript::Run(std::istream& script) {
  bool ended = false;
  int lineNumber = 0;
  for (std::string text; !ended && std::getline(script, text);) {
    ++lineNumber;
    // getline takes off the newline but leaves the carriage return of a CRLF script.
    if (!text.empty() && text.back() == '\r')
      text.pop_back();
    if (const int code = Execute(ScenarioLine(std::move(text)), lineNumber, ended); code != kOk)
      return code;
    // A game that ends mid-script is reported but still gives kOk.
    if (host_.ended()) {
      err_ << host_.endedMessage() << " (line " << lineNumber << ")\n";
      break;
    }
  }
  return kOk;
}

int ScenarioScript::Execute(const ScenarioLine& line, int lineNumber, bool& ended) {
  if (line.words.empty() || line.words[0].starts_with('#'))
    return kOk;
  BuiltInCall call(host_, line, lineNumber, out_, err_, paused_, ended);
  const auto command =
      std::ranges::find_if(commands_, [&](const ScenarioCommand& c) { return c.name == call.command; });
  if (command == commands_.end())
    return call.fail(kBadScenario, "unknown command '" + call.command + "'");
  return command->run(call);
}

}  // namespace quenvale::scenario
