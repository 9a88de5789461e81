#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>

namespace quenvale {

// Bad words and phrases read from JSON files (each an array of words and phrases, one file per language).
// A word matches as a whole word, ignoring ASCII case; a phrase matches as the same words in a row.
// Letters, digits and every non-ASCII character make up words; anything else separates them. The client's
// name field and the game server both check names with it, so the two always agree on a name.
//
// Not synchronised: fill it once, then read it from any number of threads.
class WordLists {
 public:
  // Reads every *.json in dir that holds an array of strings (other files, such as package metadata or
  // unreadable ones, are skipped). Returns the number of lists read.
  std::size_t Load(const std::filesystem::path& dir);

  // Adds one word or phrase (tests and an operator's own list).
  void Add(std::string_view phrase);

  bool ContainsBadWord(std::string_view text) const;

  // Distinct words and phrases known.
  std::size_t PhraseCount() const { return phrases_.size(); }

 private:
  std::unordered_set<std::string> phrases_;  // normalised: lower-case words joined by one blank
  std::size_t longestPhraseWords_ = 0;
};

}  // namespace quenvale
