#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string_view>
#include <thread>

#include "platform/services/Services.h"
#include "wire/WordLists.h"

namespace quenvale {

// The profanity service over WordLists (how words match is told there), loaded once, possibly in the
// background.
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

  WordLists lists_;
  std::atomic<bool> started_{false};
  std::atomic<bool> ready_{false};  // release-set after lists_ is complete
  std::jthread loader_;             // last, so it is joined before the set goes away
};

}  // namespace quenvale
