#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "scenario/ScenarioHost.h"
#include "scenario/ScenarioScript.h"

namespace quenvale::headless {

// How the headless game is set up.
struct Options {
  std::filesystem::path dataDir;  // where the stores live; empty: a fresh temporary folder, removed after
  std::uint64_t seed = 0;
  float dt = 1.0f / 60.0f;  // frame time of every frame
  glm::vec2 screen{1080.0f, 1920.0f};
  std::string scene;       // a name from BuiltInScenes(); empty: the default
  bool silentLog = false;  // keep engine log lines off stderr (tests)
  // Where the machine id is read, in order; empty: the system's files. A file that does not exist masks
  // the machine id (as on a machine without one).
  std::vector<std::filesystem::path> machineIdFiles;
  // The game server's base URL (ending in "/backend/quenvale"); empty: no network, every request fails
  // at once as on a phone without a connection.
  std::string server;
  // The certificate authority the network client trusts for server (the local server's own CA).
  std::filesystem::path caFile;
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

// Runs the game headless, with its own engine and stores, and drives it with a scenario (see
// ScenarioScript for the language). Every frame is a frame of Options::dt. The run also ends when the game
// asks to quit.
class ScenarioRunner : public scenario::ScenarioHost {
 public:
  static constexpr int kOk = scenario::ScenarioScript::kOk;
  static constexpr int kFailed = scenario::ScenarioScript::kFailed;
  static constexpr int kBadScenario = scenario::ScenarioScript::kBadScenario;
  static constexpr int kUnusableFolder = 3;  // the data folder cannot be written, or its store is in use

  ScenarioRunner(Options options, std::ostream& out, std::ostream& err);
  ~ScenarioRunner() override;
  ScenarioRunner(const ScenarioRunner&) = delete;
  ScenarioRunner& operator=(const ScenarioRunner&) = delete;

  // Sets the game up (once) and runs the script's lines; the exit code of the run. The game, and whether
  // it is paused, carry over to the next Run.
  int Run(std::istream& script);
  // The running game; valid after a Run that got past set-up.
  Engine& engine() override;

 private:
  struct Game;
  int Start();

  SecureStore& secure() override;
  PlainStore& plain() override;
  float frameTime() const override { return options_.dt; }
  void StepFrame() override;
  bool ended() const override;
  std::string_view endedMessage() const override { return "the game asked to quit"; }

  Options options_;
  std::ostream& err_;
  std::unique_ptr<Game> game_;
  scenario::ScenarioScript script_;
};

}  // namespace quenvale::headless
