/*
 * Gives scenario command handlers their shared base, argument parsing and error reporting, and
 * builds the help text from a command table. Handlers return what fail or bad returns, so the
 * message written and the code that ends the run stay together. CommandHelp sends each help text,
 * and the closing notes, through Wrap.
 */
#include "scenario/ScenarioCommand.h"

#include <ostream>
#include <sstream>

#include "platform/runtime/Engine.h"
#include "scenario/ParseNumber.h"
#include "scenario/ScenarioHost.h"
#include "scenario/ScenarioScript.h"

namespace quenvale::scenario {

namespace {

constexpr std::size_t kIndent = 2;
constexpr std::size_t kHelpColumn = 30;  // where a command's help text starts
constexpr std::size_t kWidth = 104;      // the help text's lines end before this column

// text's words as lines of at most kWidth columns, the first starting at column `at` (after what the line
// already holds), each next one at column `indent`.
void Wrap(std::ostream& out, const std::string& text, std::size_t at, std::size_t indent) {
  std::istringstream words(text);
  std::size_t column = at;
  bool first = true;
  for (std::string word; words >> word;) {
    // The 1 is the space before the word: at column 98 a five-letter word ends at 104 and fits, a
    // six-letter one moves to the next line. A word is never split.
    if (!first && column + 1 + word.size() > kWidth) {
      out << "\n" << std::string(indent, ' ');
      column = indent;
      first = true;
    }
    if (!first) {
      out << ' ';
      ++column;
    }
    out << word;
    column += word.size();
    first = false;
  }
  out << "\n";
}

}  // namespace

// line needs at least one word, as front() is undefined on an empty list. The call keeps
// references into line and host, so both must outlive it.
CommandCall::CommandCall(ScenarioHost& host, const ScenarioLine& line, int lineNumber, std::ostream& err)
    : line(line),
      words(line.words),
      command(line.words.front()),
      argc(line.words.size() - 1),
      engine(host.engine()),
      input(engine.input()),
      host_(host),
      lineNumber_(lineNumber),
      err_(err) {}

int CommandCall::fail(int code, const std::string& message) const {
  err_ << "line " << lineNumber_ << ": " << message << "\n";
  return code;
}

int CommandCall::bad(const std::string& message) const {
  return fail(ScenarioScript::kBadScenario, command + ": " + message);
}

bool CommandCall::finger(std::size_t index, int& id) const {
  return argc <= index || ParseNumber(words[index + 1], id);
}

bool CommandCall::point(glm::vec2& p) const {
  // Reads words 1 and 2 unchecked, so handlers call needArgs first.
  return ParseNumber(words[1], p.x) && ParseNumber(words[2], p.y);
}

void CommandCall::pointAt(glm::vec2 p) const {
  if (host_.pointerFollowsFingers())
    input.SetPointer(p);
}

std::string CommandHelp(const std::vector<ScenarioCommand>& commands) {
  std::ostringstream out;
  out << "Commands, one a line ('#' starts a comment):\n";
  for (const ScenarioCommand& command : commands) {
    std::string usage = std::string(kIndent, ' ') + command.name;
    if (!command.arguments.empty())
      usage += " " + command.arguments;
    out << usage;
    // At least one space must separate usage and help: 29 characters still leave one, 30 push the
    // help to a new line.
    if (usage.size() + 1 > kHelpColumn) {
      out << "\n" << std::string(kHelpColumn, ' ');
    } else {
      out << std::string(kHelpColumn - usage.size(), ' ');
    }
    Wrap(out, command.help, kHelpColumn, kHelpColumn);
  }
  out << "\n";
  Wrap(out,
       "Fed input takes effect in the next frame; while paused, wait and frames run no frames, only the wall "
       "clock moves on. Screen positions are pixels from the bottom-left corner. A larger, negative or "
       "non-numeric value for wait or frames, an unknown command or a bad argument ends the run with exit "
       "code 2, a command that cannot be carried out with exit code 1. The run also ends when the game "
       "does.",
       0, 0);
  return out.str();
}

}  // namespace quenvale::scenario
