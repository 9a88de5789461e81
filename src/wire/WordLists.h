#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quenvale {

// Bad words and phrases read from JSON files (each an array of words and phrases, one file per language),
// matched against names the way people dodge such lists. The client's name field and the game server
// both check names with it, so the two always agree on a name.
//
// Both a listed entry and a name are normalised before they meet: ASCII letters in lower case; digits and
// symbols that stand for letters read as those letters (0 o, 1 ! | l i, 3 e, 4 @ a, 5 $ § s, 7 + t, 8 b,
// 9 g, ( c; a name is also read with those symbols as separators); "ph" as "f" and "ck" as "k"; and a letter
// repeated any number of times matches it written once or more ("fuuuck"). Letters, the remaining digits and
// every non-ASCII character make up words; anything else separates them.
// - Every entry matches as whole words in a row (a phrase as its words), and also glued together when the
//   name is spaced out letter by letter ("a s s").
// - An entry of at least insideFrom letters (4 for the English list, 6 for the others, whose short words
//   are everyday English syllables) also matches anywhere inside the name with its separators removed:
//   glued to other words, split by blanks, or followed by a symbol.
// - A match inside a longer word is excused when an allowed word (a built-in list of such words, as
//   "Scunthorpe" and "button", plus Allow) covers it there; a one-word match, when the word is an allowed
//   one (another language's word that is an everyday English one, as "fan").
// - An entry without letters ("88") matches only as written, as whole words.
//
// Not synchronised: fill it once, then read it from any number of threads.
class WordLists {
 public:
  // Letters from which an entry of the English list matches inside names; see above.
  static constexpr std::size_t kEnglishInsideFrom = 4;
  static constexpr std::size_t kOtherInsideFrom = 6;

  WordLists();  // with the built-in allowed words

  // Reads every *.json in dir that holds an array of strings (other files, such as package metadata or
  // unreadable ones, are skipped); "en.json" is the English list. Returns the number of lists read.
  std::size_t Load(const std::filesystem::path& dir);

  // Adds one word or phrase (tests and an operator's own list).
  void Add(std::string_view phrase, std::size_t insideFrom = kEnglishInsideFrom);
  // Adds a word inside which listed words are excused.
  void Allow(std::string_view word);

  bool ContainsBadWord(std::string_view text) const;

  // Distinct words and phrases known.
  std::size_t PhraseCount() const { return phraseCount_; }

 private:
  // A normalised text as runs of one character: the character and how often it stands there.
  struct Run {
    char c;
    std::uint8_t count;
    bool operator==(const Run&) const = default;
  };
  using Runs = std::vector<Run>;

  bool MatchesWords(const std::vector<std::string>& words) const;  // normalised words of a name
  bool MatchesWhole(const Runs& text) const;
  bool Excused(const Runs& word) const;  // the whole word is an allowed one
  bool FoundInside(const Runs& glued) const;

  // Whole-word entries by their characters with the runs collapsed (words separated by one blank), each
  // with the least count of every run.
  std::unordered_map<std::string, std::vector<std::vector<std::uint8_t>>> whole_;
  std::vector<Runs> inside_;                             // entries matched inside names
  std::vector<std::vector<std::size_t>> insideByFirst_;  // inside_ indices by their first character
  std::vector<Runs> allowed_;
  std::unordered_set<std::string> literal_;  // entries of digits and symbols only, as written
  std::size_t longestPhraseWords_ = 0;
  std::size_t phraseCount_ = 0;
};

// The built-in allowed words: ordinary words that hold a listed one.
const std::vector<std::string_view>& BuiltInAllowedWords();

}  // namespace quenvale
