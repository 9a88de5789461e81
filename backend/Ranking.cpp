#include "backend/Ranking.h"

#include <utility>

namespace quenvale::backend {

bool IsWholeNumber(std::string_view text) {
  if (text.empty() || text.size() > kMaxTotalDigits)
    return false;
  for (const char c : text) {
    if (c < '0' || c > '9')
      return false;
  }
  return true;
}

std::string CanonicalWholeNumber(std::string_view text) {
  const std::size_t first = text.find_first_not_of('0');
  return first == std::string_view::npos ? std::string("0") : std::string(text.substr(first));
}

int CompareWholeNumbers(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return a.size() < b.size() ? -1 : 1;
  const int order = a.compare(b);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

void Ranking::Update(const std::string& id, std::string score) {
  auto [it, inserted] = scores_.try_emplace(id, score);
  if (!inserted) {
    if (it->second == score)
      return;
    tree_.erase(Entry{it->second, id});
    it->second = score;
  }
  tree_.insert(Entry{std::move(score), id});
}

void Ranking::Remove(const std::string& id) {
  const auto it = scores_.find(id);
  if (it == scores_.end())
    return;
  tree_.erase(Entry{it->second, id});
  scores_.erase(it);
}

void Ranking::Clear() {
  tree_.clear();
  scores_.clear();
}

std::optional<std::size_t> Ranking::PositionOf(const std::string& id) const {
  const auto it = scores_.find(id);
  if (it == scores_.end())
    return std::nullopt;
  return tree_.order_of_key(Entry{it->second, id});
}

const std::string* Ranking::ScoreOf(const std::string& id) const {
  const auto it = scores_.find(id);
  return it == scores_.end() ? nullptr : &it->second;
}

std::vector<Ranking::Entry> Ranking::Top(std::size_t n) const {
  std::vector<Entry> top;
  for (auto it = tree_.begin(); it != tree_.end() && top.size() < n; ++it)
    top.push_back(*it);
  return top;
}

}  // namespace quenvale::backend
