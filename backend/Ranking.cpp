#include "backend/Ranking.h"

#include <algorithm>
#include <utility>

namespace quenvale::backend {
namespace {

// Blocks hold between kBlock / 4 and 2 kBlock keys: small enough that moving keys within one is a short
// copy, large enough that the arrays over the blocks stay small.
constexpr std::size_t kBlock = 64;
constexpr std::size_t kLeadingDigits = 15;  // 10^15 < 2^50
constexpr std::size_t kNextDigits = 19;     // 10^19 < 2^64

}  // namespace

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

Ranking::Key Ranking::MakeKey(std::uint32_t slot) const {
  const Slot& s = slots_[slot];
  Key key;
  std::uint64_t lead = 0;
  for (std::size_t i = 0; i < kLeadingDigits; ++i)
    lead = lead * 10 + (i < s.score.size() ? static_cast<std::uint64_t>(s.score[i] - '0') : 0);
  key.score = static_cast<std::uint64_t>(s.score.size()) << 50 | lead;
  for (std::size_t i = kLeadingDigits; i < kLeadingDigits + kNextDigits; ++i)
    key.next = key.next * 10 + (i < s.score.size() ? static_cast<std::uint64_t>(s.score[i] - '0') : 0);
  for (std::size_t i = 0; i < 4; ++i)
    key.idHead = key.idHead << 8 | (i < s.id.size() ? static_cast<unsigned char>(s.id[i]) : 0u);
  key.slot = slot;
  return key;
}

bool Ranking::Better(const Key& a, const Key& b) const {
  if (a.score != b.score)
    return a.score > b.score;
  if (a.next != b.next)
    return a.next > b.next;
  if (a.slot == b.slot)
    return false;
  if ((a.score >> 50) > kLeadingDigits + kNextDigits) {
    const int order = slots_[a.slot].score.compare(slots_[b.slot].score);  // same length
    if (order != 0)
      return order > 0;
  }
  if (a.idHead != b.idHead)
    return a.idHead < b.idHead;
  return slots_[a.slot].id < slots_[b.slot].id;
}

std::size_t Ranking::BlockOf(const Key& key) const {
  const auto it = std::lower_bound(lasts_.begin(), lasts_.end(), key,
                                   [this](const Key& last, const Key& k) { return Better(last, k); });
  return std::min(static_cast<std::size_t>(it - lasts_.begin()), lasts_.size() - 1);
}

void Ranking::Insert(const Key& key) {
  if (blocks_.empty()) {
    blocks_.emplace_back().reserve(2 * kBlock + 1);
    blocks_.back().push_back(key);
    lasts_.push_back(key);
    RebuildCounts();
    return;
  }
  const std::size_t b = BlockOf(key);
  std::vector<Key>& block = blocks_[b];
  const auto better = [this](const Key& x, const Key& y) { return Better(x, y); };
  block.insert(std::lower_bound(block.begin(), block.end(), key, better), key);
  lasts_[b] = block.back();
  if (block.size() <= 2 * kBlock) {
    AddCount(b, 1);
    return;
  }
  std::vector<Key> upper;
  upper.reserve(2 * kBlock + 1);
  upper.assign(block.begin() + static_cast<std::ptrdiff_t>(kBlock), block.end());
  block.resize(kBlock);
  lasts_[b] = block.back();
  lasts_.insert(lasts_.begin() + static_cast<std::ptrdiff_t>(b) + 1, upper.back());
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(upper));
  RebuildCounts();
}

void Ranking::Erase(const Key& key) {
  const std::size_t b = BlockOf(key);
  std::vector<Key>& block = blocks_[b];
  const auto better = [this](const Key& x, const Key& y) { return Better(x, y); };
  const auto it = std::lower_bound(block.begin(), block.end(), key, better);
  if (it == block.end() || it->slot != key.slot)
    return;
  block.erase(it);
  if (block.size() >= kBlock / 4 || blocks_.size() == 1) {
    if (block.empty()) {
      blocks_.clear();
      lasts_.clear();
      RebuildCounts();
      return;
    }
    lasts_[b] = block.back();
    AddCount(b, -1);
    return;
  }
  // A small block joins a neighbour (splitting again should the two be too many).
  const std::size_t into = b + 1 < blocks_.size() ? b : b - 1;
  std::vector<Key>& first = blocks_[into];
  std::vector<Key>& second = blocks_[into + 1];
  first.insert(first.end(), second.begin(), second.end());
  blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(into) + 1);
  lasts_.erase(lasts_.begin() + static_cast<std::ptrdiff_t>(into) + 1);
  std::vector<Key>& merged = blocks_[into];
  if (merged.size() > 2 * kBlock) {
    std::vector<Key> upper;
    upper.reserve(2 * kBlock + 1);
    upper.assign(merged.begin() + static_cast<std::ptrdiff_t>(merged.size() / 2), merged.end());
    merged.resize(merged.size() / 2);
    lasts_.insert(lasts_.begin() + static_cast<std::ptrdiff_t>(into) + 1, upper.back());
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(into) + 1, std::move(upper));
  }
  lasts_[into] = blocks_[into].back();
  RebuildCounts();
}

void Ranking::RebuildCounts() {
  counts_.assign(blocks_.size(), 0);
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    counts_[i] += blocks_[i].size();
    const std::size_t parent = i | (i + 1);
    if (parent < counts_.size())
      counts_[parent] += counts_[i];
  }
}

void Ranking::AddCount(std::size_t block, int delta) {
  for (std::size_t i = block; i < counts_.size(); i |= i + 1)
    counts_[i] += static_cast<std::size_t>(static_cast<std::ptrdiff_t>(delta));
}

std::size_t Ranking::CountBefore(std::size_t block) const {
  std::size_t sum = 0;
  for (std::size_t i = block; i > 0; i &= i - 1)
    sum += counts_[i - 1];
  return sum;
}

void Ranking::Update(const std::string& id, std::string score) {
  auto [it, inserted] = index_.try_emplace(id, 0);
  if (inserted) {
    if (freeSlots_.empty()) {
      it->second = static_cast<std::uint32_t>(slots_.size());
      slots_.emplace_back();
    } else {
      it->second = freeSlots_.back();
      freeSlots_.pop_back();
    }
    slots_[it->second].id = id;
  } else {
    if (slots_[it->second].score == score)
      return;
    Erase(slots_[it->second].key);
  }
  Slot& slot = slots_[it->second];
  slot.score = std::move(score);
  slot.key = MakeKey(it->second);
  Insert(slot.key);
}

void Ranking::Remove(const std::string& id) {
  const auto it = index_.find(id);
  if (it == index_.end())
    return;
  Erase(slots_[it->second].key);
  slots_[it->second] = Slot{};
  freeSlots_.push_back(it->second);
  index_.erase(it);
}

void Ranking::Clear() {
  slots_.clear();
  freeSlots_.clear();
  index_.clear();
  blocks_.clear();
  lasts_.clear();
  counts_.clear();
}

std::optional<std::size_t> Ranking::PositionOf(const std::string& id) const {
  const auto it = index_.find(id);
  if (it == index_.end())
    return std::nullopt;
  const Key& key = slots_[it->second].key;
  const std::size_t b = BlockOf(key);
  const std::vector<Key>& block = blocks_[b];
  const auto at = std::lower_bound(block.begin(), block.end(), key,
                                   [this](const Key& x, const Key& y) { return Better(x, y); });
  return CountBefore(b) + static_cast<std::size_t>(at - block.begin());
}

const std::string* Ranking::ScoreOf(const std::string& id) const {
  const auto it = index_.find(id);
  return it == index_.end() ? nullptr : &slots_[it->second].score;
}

std::vector<Ranking::Entry> Ranking::Top(std::size_t n) const {
  std::vector<Entry> top;
  for (const std::vector<Key>& block : blocks_) {
    for (const Key& key : block) {
      if (top.size() >= n)
        return top;
      top.push_back({slots_[key.slot].score, slots_[key.slot].id});
    }
  }
  return top;
}

}  // namespace quenvale::backend
