#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>

#include "platform/services/Services.h"

namespace quenvale {

// Bad-word check over word lists kept as JSON files (each an array of words and phrases, one file per
// language). A word matches as a whole word, ignoring ASCII case; a phrase matches as the same words in a
// row. Letters, digits and every non-ASCII character make up words; anything else separates them.
//
// The lists are read once; until then the filter is not ready and finds nothing. IsReady and
// ContainsBadWord may be called from any thread while a background load runs.
class WordListProfanityFilter final : public IProfanityFilter {
 public:
  WordListProfanityFilter() = default;
  WordListProfanityFilter(const WordListProfanityFilter&) = delete;
  WordListProfanityFilter& operator=(const WordListProfanityFilter&) = delete;
  // Waits for a background load to finish.
  ~WordListProfanityFilter() override;

  // Reads every *.json in dir that holds an array of strings (other files, such as package metadata or
  // unreadable ones, are skipped) and becomes ready when at least one list was read. Only the first call
  // of Load or LoadInBackground does anything. Returns the number of lists read.
  std::size_t Load(const std::filesystem::path& dir);
  // Load on a background thread. Call from one thread only (the main thread).
  void LoadInBackground(std::filesystem::path dir);

  bool IsReady() const override;
  bool ContainsBadWord(std::string_view text) const override;

  // Distinct words and phrases known once ready.
  std::size_t PhraseCount() const;

 private:
  std::size_t ReadLists(const std::filesystem::path& dir);

  std::unordered_set<std::string> phrases_;  // normalised: lower-case words joined by one blank
  std::size_t longestPhraseWords_ = 0;
  std::atomic<bool> started_{false};
  std::atomic<bool> ready_{false};  // release-set after phrases_ is complete
  std::jthread loader_;             // last, so it is joined before the set goes away
};

}  // namespace quenvale
