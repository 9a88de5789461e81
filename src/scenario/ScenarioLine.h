#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quenvale::scenario {

// One line of a scenario, split into blank-separated words.
struct ScenarioLine {
  std::string text;
  std::vector<std::string> words;

  explicit ScenarioLine(std::string line);
  // What follows the first `skip` words, without the one blank in front of it (empty when nothing does).
  std::string RestAfter(std::size_t skip) const;
};

}  // namespace quenvale::scenario
