/*
 * Splits a scenario line on whitespace into words, and keeps the raw text so that RestAfter can
 * return free text with its inner blanks intact.
 */
#include "scenario/ScenarioLine.h"

#include <sstream>
#include <utility>

namespace quenvale::scenario {

ScenarioLine::ScenarioLine(std::string line) : text(std::move(line)) {
  std::istringstream in(text);
  for (std::string word; in >> word;)
    words.push_back(word);
}

std::string ScenarioLine::RestAfter(std::size_t skip) const {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < skip; ++i) {
    pos = text.find_first_not_of(" \t", pos);
    pos = pos == std::string::npos ? text.size() : text.find_first_of(" \t", pos);
    if (pos == std::string::npos)
      return {};
  }
  // Drops one blank only: "type  a" with skip 1 gives " a".
  return pos < text.size() ? text.substr(pos + 1) : std::string();
}

}  // namespace quenvale::scenario
