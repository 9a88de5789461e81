/*
 * Turns the command line into one headless run and hands the runner's result back as the process
 * exit code. Bad options and an unreadable scenario file both return kBadScenario, so a caller
 * sees one code for a run that never began. Engine log and error text go to stderr, leaving stdout
 * to the scenario's output.
 */
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "headless/ScenarioRunner.h"
#include "scenario/ScenarioCommand.h"

// quenvale-headless: runs the game without a window, driven by a scenario script.
int main(int argc, char** argv) {
  using quenvale::headless::ScenarioRunner;
  std::string error;
  const auto commandLine =
      quenvale::headless::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!commandLine) {
    std::cerr << error << "\n" << quenvale::headless::kUsage;
    return ScenarioRunner::kBadScenario;
  }
  // Answered before a runner exists, so asking for help sets up no game and touches no data
  // folder.
  if (commandLine->help) {
    std::cout << quenvale::headless::kUsage << "\n"
              << quenvale::scenario::CommandHelp(quenvale::scenario::BuiltInCommands());
    return ScenarioRunner::kOk;
  }
  ScenarioRunner runner(commandLine->options, std::cout, std::cerr);
  if (commandLine->scenario.empty() || commandLine->scenario == "-")
    return runner.Run(std::cin);
  std::ifstream file(commandLine->scenario);
  if (!file) {
    std::cerr << "cannot read scenario " << commandLine->scenario << "\n";
    return ScenarioRunner::kBadScenario;
  }
  return runner.Run(file);
}
