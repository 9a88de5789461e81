#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace quenvale {
class Engine;
}

namespace quenvale::headless {

// How the headless game is set up.
struct Options {
  std::filesystem::path dataDir;  // where the stores live; empty: a fresh temporary folder, removed after
  std::uint64_t seed = 0;
  float dt = 1.0f / 60.0f;  // frame time of every frame
  glm::vec2 screen{1080.0f, 1920.0f};
  std::string scene;       // a name from BuiltInScenes(); empty: the default
  bool silentLog = false;  // keep engine log lines off stderr (tests)
};

// The driver's command line: options, and the scenario file ("-" or empty: standard input).
struct CommandLine {
  Options options;
  std::string scenario;
  bool help = false;
};
// nullopt with error set when an option is unknown or its value does not read.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
extern const char* const kUsage;

// Runs the game headless and drives it with a scenario: one command per line, '#' starts a comment line.
//
//   wait SECONDS           frames of dt until SECONDS of frame time have passed
//   frames N               N frames
//                          (while paused, wait and frames run no frames: only the wall clock moves on, as
//                          for an app in the background)
//   down X Y [FINGER]      a finger goes down at screen pixel (X, Y), origin bottom-left (finger 0 unless
//   named) move X Y [FINGER]      it moves there up [FINGER]            it goes up tap X Y down, one frame,
//   up, one frame press NAME             clicks the active button of that object name pause the app goes to
//   the background resume [SECONDS]       the wall clock jumps SECONDS ahead, then the app comes back set
//   secure|plain KEY int|string VALUE   writes a store key (a string value is the rest of the line) type TEXT
//   types TEXT (the rest of the line) in the next frame key backspace|enter|escape|back         presses a key
//   in the next frame dump [NAME...]         prints one JSON line: frame, time, the texts of named active
//   Text objects,
//                          the activity of the NAMEd objects, and what the scene contributes
//   quit                   ends the run
// Fed input takes effect in the next frame. The run also ends when the game asks to quit.
class ScenarioRunner {
 public:
  static constexpr int kOk = 0;
  static constexpr int kFailed = 1;       // the game could not be set up, or a command could not be done
  static constexpr int kBadScenario = 2;  // unknown command or argument, unknown scene

  ScenarioRunner(Options options, std::ostream& out, std::ostream& err);
  ~ScenarioRunner();
  ScenarioRunner(const ScenarioRunner&) = delete;
  ScenarioRunner& operator=(const ScenarioRunner&) = delete;

  // Sets the game up (once) and runs the script's lines; the exit code of the run.
  int Run(std::istream& script);
  // The running game; valid after a Run that got past set-up.
  Engine& engine();

 private:
  struct Game;
  int Start();
  // One command; kOk to go on, or the code to end the run with. ended is set by quit.
  int Execute(const std::string& line, int lineNumber, bool& ended);

  Options options_;
  std::ostream& out_;
  std::ostream& err_;
  std::unique_ptr<Game> game_;
};

}  // namespace quenvale::headless
