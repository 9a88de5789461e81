/*
 * Loads JSON word lists into a set of normalised phrases and looks for them in a text. Stored
 * phrases and checked text both pass through SplitWords, so case and punctuation drop out the same
 * way on both sides. Add also tracks the word count of the longest phrase, which bounds the runs
 * of words ContainsBadWord tries.
 */
#include "wire/WordLists.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace quenvale {

namespace {

// Takes an unsigned char because bytes from 0x80 up would be negative in a signed char and fail
// the last test.
bool IsWordByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80;
}

// Independent of the locale. Non-ASCII letters pass unchanged, so É and é stay different.
char ToLowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The words of text in order, ASCII letters lower-cased. Bytes of multi-byte
// UTF-8 sequences are all word bytes, so a non-ASCII character never splits a
// word.
std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::string current;
  for (const char c : text) {
    if (IsWordByte(static_cast<unsigned char>(c))) {
      current.push_back(ToLowerAscii(c));
    } else if (!current.empty()) {
      words.push_back(std::move(current));
      // A moved-from string has unspecified contents, so it is cleared before the next word.
      current.clear();
    }
  }
  if (!current.empty()) {
    words.push_back(std::move(current));
  }
  return words;
}

// The single blank has to match the one ContainsBadWord puts between words, or phrases would never
// be found.
std::string JoinWords(const std::vector<std::string>& words) {
  std::string joined;
  for (const std::string& word : words) {
    if (!joined.empty()) {
      joined.push_back(' ');
    }
    joined += word;
  }
  return joined;
}

// The entries of one list file, or nothing when the file is not a JSON array of
// strings.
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

}  // namespace

std::size_t WordLists::Load(const std::filesystem::path& dir) {
  std::size_t lists = 0;
  std::error_code error;
  // Error-code forms throughout: a background load must not throw.
  for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    // Kept apart from error, which the loop condition tests: a failed check of one entry skips
    // that entry instead of ending the scan.
    std::error_code entryError;
    if (!it->is_regular_file(entryError) || it->path().extension() != ".json") {
      continue;
    }
    const std::optional<std::vector<std::string>> entries = ReadList(it->path());
    if (!entries) {
      continue;
    }
    ++lists;
    for (const std::string& entry : *entries) {
      Add(entry);
    }
  }
  return lists;
}

// "Foo-Bar" is stored as "foo bar" and counts two words. An entry without any word bytes, such as
// "!!!", is dropped.
void WordLists::Add(std::string_view phrase) {
  const std::vector<std::string> words = SplitWords(phrase);
  if (words.empty()) {
    return;
  }
  longestPhraseWords_ = std::max(longestPhraseWords_, words.size());
  phrases_.insert(JoinWords(words));
}

// Tries each run of words up to the longest known phrase. For words a b c and a longest phrase of
// two, it looks up a, a b, b, b c and c. With no phrases added the limit is zero and nothing
// matches.
bool WordLists::ContainsBadWord(std::string_view text) const {
  const std::vector<std::string> words = SplitWords(text);
  for (std::size_t first = 0; first < words.size(); ++first) {
    std::string phrase;
    for (std::size_t last = first; last < words.size() && last - first < longestPhraseWords_; ++last) {
      if (last > first) {
        phrase.push_back(' ');
      }
      phrase += words[last];
      if (phrases_.contains(phrase)) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace quenvale
