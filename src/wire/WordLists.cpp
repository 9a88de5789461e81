#include "wire/WordLists.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <utility>

namespace quenvale {

namespace {

// What an ASCII character reads as in a word, or 0 for a separator. Symbols read as letters only when
// symbolsAsLetters: "sh!t" and "a$$" need them so, "(ass)" and "my ass!" not.
char Normalised(char c, bool symbolsAsLetters = true) {
  if (!symbolsAsLetters && std::string_view("!|@$+(").find(c) != std::string_view::npos)
    return '\0';
  if (c >= 'A' && c <= 'Z')
    c = static_cast<char>(c - 'A' + 'a');
  switch (c) {
    case '0':
      return 'o';
    case '1':
    case '!':
    case '|':
    case 'l':
      return 'i';
    case '3':
      return 'e';
    case '4':
    case '@':
      return 'a';
    case '5':
    case '$':
      return 's';
    case '7':
    case '+':
      return 't';
    case '8':
      return 'b';
    case '9':
      return 'g';
    case '(':
      return 'c';
    default:
      break;
  }
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? c : '\0';
}

// Appends a normalised letter; two letters that sound as one become that one.
void PushLetter(std::string& word, char c) {
  if (!word.empty() && ((word.back() == 'p' && c == 'h') || (word.back() == 'c' && c == 'k')))
    word.back() = c == 'h' ? 'f' : 'k';
  else
    word.push_back(c);
}

// The words glued together, as one word.
std::string Glued(const std::vector<std::string>& words) {
  std::string glued;
  for (const std::string& word : words)
    for (const char c : word)
      PushLetter(glued, c);
  return glued;
}

// The words of text, normalised, before their repeated letters are taken together.
std::vector<std::string> NormalisedWords(std::string_view text, bool symbolsAsLetters = true) {
  std::vector<std::string> words;
  std::string current;
  const auto end = [&] {
    if (!current.empty())
      words.push_back(std::move(current));
    current.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA7) {
      if (symbolsAsLetters)
        current.push_back('s');  // "§"
      else
        end();
      ++i;
    } else if (byte >= 0x80) {
      current.push_back(text[i]);  // every byte of another character is part of a word
    } else if (const char c = Normalised(text[i], symbolsAsLetters); c != '\0') {
      PushLetter(current, c);
    } else {
      end();
    }
  }
  end();
  return words;
}

template <typename Runs>
void AppendRuns(Runs& runs, std::string_view word) {
  for (const char c : word) {
    if (!runs.empty() && runs.back().c == c) {
      if (runs.back().count < 255)
        ++runs.back().count;
    } else {
      runs.push_back({c, 1});
    }
  }
}

// Whether pattern stands in text from run at on: the same characters, each at least as often (a listed
// word, whose letters may be repeated), or, inside, exactly as often (an allowed word, which must not
// stand for a listed one written with a letter more: "con" is no "coon"; its first and last letters may
// run on into the text around it).
template <typename Runs>
bool RunsAt(const Runs& text, std::size_t at, const Runs& pattern, bool exactly = false) {
  if (at + pattern.size() > text.size())
    return false;
  for (std::size_t k = 0; k < pattern.size(); ++k) {
    const auto count = text[at + k].count;
    const bool inner = k > 0 && k + 1 < pattern.size();
    if (text[at + k].c != pattern[k].c || count < pattern[k].count ||
        (exactly && inner && count != pattern[k].count))
      return false;
  }
  return true;
}

// The entries of one list file, or nothing when the file is not a JSON array of strings.
std::optional<std::vector<std::string>> ReadList(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  const nlohmann::json list = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (!list.is_array()) {
    return std::nullopt;
  }
  std::vector<std::string> entries;
  entries.reserve(list.size());
  for (const nlohmann::json& entry : list) {
    // One entry of another type rejects the whole list, so no list is taken in part.
    if (!entry.is_string()) {
      return std::nullopt;
    }
    entries.push_back(entry.get<std::string>());
  }
  return entries;
}

// The words of text as written: letters in lower case, digits as they are.
std::vector<std::string> LiteralWords(std::string_view text) {
  std::vector<std::string> words;
  bool inWord = false;
  for (const char c : text) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      static_cast<unsigned char>(c) >= 0x80;
    if (word) {
      if (!inWord)
        words.emplace_back();
      words.back().push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    inWord = word;
  }
  return words;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string joined;
  for (const std::string& word : words)
    joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

WordLists::WordLists() : insideByFirst_(256) {
  for (const std::string_view word : BuiltInAllowedWords())
    Allow(word);
}

std::size_t WordLists::Load(const std::filesystem::path& dir) {
  std::size_t lists = 0;
  std::error_code error;
  // Error-code forms throughout: a background load must not throw.
  for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    std::error_code entryError;
    if (!it->is_regular_file(entryError) || it->path().extension() != ".json") {
      continue;
    }
    const std::optional<std::vector<std::string>> entries = ReadList(it->path());
    if (!entries) {
      continue;
    }
    ++lists;
    const std::size_t insideFrom = it->path().filename() == "en.json" ? kEnglishInsideFrom : kOtherInsideFrom;
    for (const std::string& entry : *entries) {
      Add(entry, insideFrom);
    }
  }
  return lists;
}

void WordLists::Add(std::string_view phrase, std::size_t insideFrom) {
  if (std::none_of(phrase.begin(), phrase.end(),
                   [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }) &&
      IsAscii(phrase)) {
    // Digits and symbols only ("88"): as written, since read as letters they would be ordinary words.
    const std::vector<std::string> words = LiteralWords(phrase);
    if (!words.empty() && literal_.insert(Joined(words)).second)
      ++phraseCount_;
    longestPhraseWords_ = std::max(longestPhraseWords_, words.size());
    return;
  }
  const std::vector<std::string> words = NormalisedWords(phrase);
  if (words.empty()) {
    return;
  }
  std::string key;
  std::vector<std::uint8_t> counts;
  Runs glued;
  AppendRuns(glued, Glued(words));
  for (const std::string& word : words) {
    Runs runs;
    AppendRuns(runs, word);
    if (!key.empty())
      key.push_back(' ');
    for (const Run& run : runs) {
      key.push_back(run.c);
      counts.push_back(run.count);
    }
  }
  auto& known = whole_[key];
  if (std::find(known.begin(), known.end(), counts) == known.end()) {
    known.push_back(std::move(counts));
    ++phraseCount_;
  }
  longestPhraseWords_ = std::max(longestPhraseWords_, words.size());

  // Letters as written: "fuck" is four letters though it reads as "fuk".
  std::size_t letters = 0;
  for (const char c : phrase)
    letters += Normalised(c) != '\0';
  if (letters >= insideFrom && IsAscii(phrase) &&
      std::find(inside_.begin(), inside_.end(), glued) == inside_.end()) {
    insideByFirst_[static_cast<unsigned char>(glued.front().c)].push_back(inside_.size());
    inside_.push_back(std::move(glued));
  }
}

void WordLists::Allow(std::string_view word) {
  Runs runs;
  AppendRuns(runs, Glued(NormalisedWords(word)));
  if (!runs.empty())
    allowed_.push_back(std::move(runs));
}

bool WordLists::Excused(const Runs& word) const {
  return std::any_of(allowed_.begin(), allowed_.end(), [&](const Runs& allowed) {
    return allowed.size() == word.size() && RunsAt(word, 0, allowed, true);
  });
}

bool WordLists::MatchesWhole(const Runs& text) const {
  std::string key;
  for (const Run& run : text)
    key.push_back(run.c);
  const auto found = whole_.find(key);
  if (found == whole_.end())
    return false;
  for (const std::vector<std::uint8_t>& counts : found->second) {
    bool enough = true;
    std::size_t k = 0;
    for (const Run& run : text) {
      if (run.c != ' ')
        enough = enough && run.count >= counts[k++];
    }
    if (enough)
      return true;
  }
  return false;
}

bool WordLists::FoundInside(const Runs& glued) const {
  std::vector<std::pair<std::size_t, std::size_t>> excused;  // run ranges that allowed words cover
  bool excusedFound = false;
  for (std::size_t at = 0; at < glued.size(); ++at) {
    for (const std::size_t index : insideByFirst_[static_cast<unsigned char>(glued[at].c)]) {
      const Runs& pattern = inside_[index];
      if (!RunsAt(glued, at, pattern))
        continue;
      if (!excusedFound) {
        for (const Runs& allowed : allowed_) {
          for (std::size_t from = 0; from < glued.size(); ++from) {
            if (RunsAt(glued, from, allowed, true))
              excused.emplace_back(from, from + allowed.size());
          }
        }
        excusedFound = true;
      }
      const std::size_t end = at + pattern.size();
      const bool covered = std::any_of(excused.begin(), excused.end(), [&](const auto& range) {
        return range.first <= at && end <= range.second;
      });
      if (!covered)
        return true;
    }
  }
  return false;
}

bool WordLists::MatchesWords(const std::vector<std::string>& words) const {
  std::vector<Runs> wordRuns(words.size());
  for (std::size_t i = 0; i < words.size(); ++i)
    AppendRuns(wordRuns[i], words[i]);
  Runs glued;
  AppendRuns(glued, Glued(words));
  for (std::size_t first = 0; first < words.size(); ++first) {
    Runs phrase;
    for (std::size_t last = first; last < words.size() && last - first < longestPhraseWords_; ++last) {
      if (last > first)
        phrase.push_back({' ', 1});
      phrase.insert(phrase.end(), wordRuns[last].begin(), wordRuns[last].end());
      if (MatchesWhole(phrase) && !(last == first && Excused(phrase)))
        return true;
    }
  }
  // Spaced out letter by letter ("a s s", "f u c k"): each word one letter, maybe repeated.
  const bool spacedOut = words.size() > 1 && std::all_of(wordRuns.begin(), wordRuns.end(),
                                                         [](const Runs& runs) { return runs.size() == 1; });
  return (spacedOut && MatchesWhole(glued)) || FoundInside(glued);
}

bool WordLists::ContainsBadWord(std::string_view text) const {
  if (!literal_.empty()) {
    const std::vector<std::string> written = LiteralWords(text);
    for (std::size_t first = 0; first < written.size(); ++first) {
      std::string phrase;
      for (std::size_t last = first; last < written.size() && last - first < longestPhraseWords_; ++last) {
        phrase += (last > first ? " " : "") + written[last];
        if (literal_.contains(phrase))
          return true;
      }
    }
  }
  return MatchesWords(NormalisedWords(text, true)) || MatchesWords(NormalisedWords(text, false));
}

}  // namespace quenvale
