/*
 * Guards a word list that is filled once, perhaps on another thread: started_ lets a single load
 * through, and ready_ opens the list to readers after it is filled.
 */
#include "desktop/WordListProfanityFilter.h"

#include <utility>

namespace quenvale {

WordListProfanityFilter::~WordListProfanityFilter() = default;

std::size_t WordListProfanityFilter::Load(const std::filesystem::path& dir) {
  if (started_.exchange(true)) {
    return 0;
  }
  return ReadLists(dir);
}

void WordListProfanityFilter::LoadInBackground(std::filesystem::path dir) {
  if (started_.exchange(true)) {
    return;
  }
  loader_ = std::jthread([this, folder = std::move(dir)] { ReadLists(folder); });
}

std::size_t WordListProfanityFilter::ReadLists(const std::filesystem::path& dir) {
  const std::size_t lists = lists_.Load(dir);
  if (lists > 0) {
    // Pairs with the acquire load in IsReady, so a reader that sees true also sees the filled
    // list.
    ready_.store(true, std::memory_order_release);
  }
  return lists;
}

bool WordListProfanityFilter::IsReady() const {
  return ready_.load(std::memory_order_acquire);
}

bool WordListProfanityFilter::ContainsBadWord(std::string_view text) const {
  return IsReady() && lists_.ContainsBadWord(text);
}

std::size_t WordListProfanityFilter::PhraseCount() const {
  return IsReady() ? lists_.PhraseCount() : 0;
}

}  // namespace quenvale
