#include "backend/Ranking.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace quenvale::backend {
namespace {

// Blocks hold between kBlock / 4 and 2 kBlock keys: small enough that moving keys within one is a short
// copy, large enough that the arrays over the blocks stay small.
constexpr std::size_t kBlock = 64;
constexpr std::size_t kLeadingDigits = 15;  // 10^15 < 2^50
constexpr std::size_t kNextDigits = 19;     // 10^19 < 2^64

// The first of data[0, n) for which before is false, all before it true: a binary search whose steps
// choose by a conditional move rather than a branch the processor would guess wrong half the time.
template <typename T, typename Before>
std::size_t PartitionPoint(const T* data, std::size_t n, Before before) {
  if (n == 0)
    return 0;
  const T* base = data;
  while (n > 1) {
    const std::size_t half = n / 2;
    base = before(base[half]) ? base + half : base;
    n -= half;
  }
  return static_cast<std::size_t>(base - data) + (before(*base) ? 1 : 0);
}

std::uint64_t HashOf(std::string_view id) {
  return std::hash<std::string_view>{}(id);
}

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

void Ranking::Slot::Set(std::string_view id, std::string_view score) {
  const std::size_t total = id.size() + score.size();
  char* text = inline_;
  if (total > sizeof inline_) {
    heap_ = std::make_unique_for_overwrite<char[]>(total);
    text = heap_.get();
  } else {
    heap_.reset();
  }
  std::memcpy(text, id.data(), id.size());
  std::memcpy(text + id.size(), score.data(), score.size());
  idSize_ = static_cast<std::uint32_t>(id.size());
  scoreSize_ = static_cast<std::uint32_t>(score.size());
}

void Ranking::Slot::Reset() {
  heap_.reset();
  idSize_ = scoreSize_ = 0;
}

Ranking::Key Ranking::MakeKey(std::string_view id, std::string_view score, std::uint32_t slot) {
  Key key;
  std::uint64_t lead = 0;
  for (std::size_t i = 0; i < kLeadingDigits; ++i)
    lead = lead * 10 + (i < score.size() ? static_cast<std::uint64_t>(score[i] - '0') : 0);
  key.score = static_cast<std::uint64_t>(score.size()) << 50 | lead;
  for (std::size_t i = kLeadingDigits; i < kLeadingDigits + kNextDigits; ++i)
    key.next = key.next * 10 + (i < score.size() ? static_cast<std::uint64_t>(score[i] - '0') : 0);
  for (std::size_t i = 0; i < 4; ++i)
    key.idHead = key.idHead << 8 | (i < id.size() ? static_cast<unsigned char>(id[i]) : 0u);
  key.slot = slot;
  return key;
}

bool Ranking::BetterOnTie(const Key& a, const Key& b) const {
  if (a.slot == b.slot)
    return false;
  if ((a.score >> 50) > kLeadingDigits + kNextDigits) {
    const int order = slots_[a.slot].Score().compare(slots_[b.slot].Score());  // same length
    if (order != 0)
      return order > 0;
  }
  if (a.idHead != b.idHead)
    return a.idHead < b.idHead;
  return slots_[a.slot].Id() < slots_[b.slot].Id();
}

std::size_t Ranking::Find(std::string_view id, std::uint64_t hash) const {
  const std::size_t mask = places_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Place& place = places_[i];
    if (place.key.slot == kNoSlot || (place.hash == hash && slots_[place.key.slot].Id() == id))
      return i;
  }
}

void Ranking::EraseFromIndex(std::size_t place) {
  // Later places of the same run move back into the hole when their home is not between it and them.
  const std::size_t mask = places_.size() - 1;
  for (std::size_t j = (place + 1) & mask; places_[j].key.slot != kNoSlot; j = (j + 1) & mask) {
    const std::size_t home = places_[j].hash & mask;
    if (((j - home) & mask) >= ((j - place) & mask)) {
      places_[place] = places_[j];
      place = j;
    }
  }
  places_[place] = Place{};
}

void Ranking::GrowIndex() {
  std::vector<Place> old = std::move(places_);
  places_.assign(old.empty() ? 16 : old.size() * 2, Place{});
  const std::size_t mask = places_.size() - 1;
  for (const Place& place : old) {
    if (place.key.slot == kNoSlot)
      continue;
    std::size_t i = place.hash & mask;
    while (places_[i].key.slot != kNoSlot)
      i = (i + 1) & mask;
    places_[i] = place;
  }
}

std::size_t Ranking::LikelyBlockOf(std::uint64_t score) const {
  const std::size_t block = PartitionPoint(lastScores_.data(), lastScores_.size(),
                                           [score](std::uint64_t last) { return last > score; });
  return std::min(block, lastScores_.size() - 1);
}

std::size_t Ranking::BlockOf(const Key& key) const {
  // Blocks whose last leading integer is greater come first, those whose is smaller after; only the
  // blocks of an equal one are compared whole.
  const auto begin = std::partition_point(lastScores_.begin(), lastScores_.end(),
                                          [&key](std::uint64_t last) { return last > key.score; });
  const auto end = std::partition_point(begin, lastScores_.end(),
                                        [&key](std::uint64_t last) { return last >= key.score; });
  const auto first = lasts_.begin() + (begin - lastScores_.begin());
  const auto it = std::lower_bound(first, first + (end - begin), key,
                                   [this](const Key& last, const Key& k) { return Better(last, k); });
  return std::min(static_cast<std::size_t>(it - lasts_.begin()), lasts_.size() - 1);
}

std::size_t Ranking::IndexIn(std::size_t block, const Key& key) const {
  return PartitionPoint(KeysOf(block), SizeOf(block), [this, &key](const Key& x) { return Better(x, key); });
}

void Ranking::Prefetch(std::size_t block) const {
  const char* bytes = reinterpret_cast<const char*>(KeysOf(block));
  const std::size_t length = SizeOf(block) * sizeof(Key);
  for (std::size_t offset = 0; offset < length; offset += 64)
    __builtin_prefetch(bytes + offset);
}

void Ranking::OpenBlock(std::size_t position) {
  std::uint32_t block;
  if (freeBlocks_.empty()) {
    block = static_cast<std::uint32_t>(sizes_.size());
    sizes_.push_back(0);
    keys_.resize(sizes_.size() * kCapacity);
  } else {
    block = freeBlocks_.back();
    freeBlocks_.pop_back();
  }
  const auto at = static_cast<std::ptrdiff_t>(position);
  order_.insert(order_.begin() + at, block);
  lasts_.insert(lasts_.begin() + at, Key{});
  lastScores_.insert(lastScores_.begin() + at, 0);
}

void Ranking::CloseBlock(std::size_t position) {
  sizes_[order_[position]] = 0;
  freeBlocks_.push_back(order_[position]);
  const auto at = static_cast<std::ptrdiff_t>(position);
  order_.erase(order_.begin() + at);
  lasts_.erase(lasts_.begin() + at);
  lastScores_.erase(lastScores_.begin() + at);
}

void Ranking::SetLast(std::size_t block) {
  lasts_[block] = KeysOf(block)[SizeOf(block) - 1];
  lastScores_[block] = lasts_[block].score;
}

void Ranking::Insert(const Key& key, std::size_t block) {
  if (order_.empty()) {
    OpenBlock(0);
    block = 0;
  }
  Key* keys = KeysOf(block);
  std::size_t size = SizeOf(block);
  const std::size_t at = IndexIn(block, key);
  std::memmove(keys + at + 1, keys + at, (size - at) * sizeof(Key));
  keys[at] = key;
  sizes_[order_[block]] = static_cast<std::uint16_t>(++size);
  SetLast(block);
  if (size <= 2 * kBlock) {
    AddCount(block, 1);
    return;
  }
  OpenBlock(block + 1);  // may move the arena
  std::memcpy(KeysOf(block + 1), KeysOf(block) + kBlock, (size - kBlock) * sizeof(Key));
  sizes_[order_[block]] = kBlock;
  sizes_[order_[block + 1]] = static_cast<std::uint16_t>(size - kBlock);
  SetLast(block);
  SetLast(block + 1);
  RebuildCounts();
}

void Ranking::Erase(const Key& key, std::size_t block) {
  Key* keys = KeysOf(block);
  std::size_t size = SizeOf(block);
  const std::size_t at = IndexIn(block, key);
  if (at == size || keys[at].slot != key.slot)
    return;
  std::memmove(keys + at, keys + at + 1, (size - at - 1) * sizeof(Key));
  sizes_[order_[block]] = static_cast<std::uint16_t>(--size);
  if (size >= kBlock / 4 || order_.size() == 1) {
    if (size == 0) {
      CloseBlock(block);
      RebuildCounts();
      return;
    }
    SetLast(block);
    AddCount(block, -1);
    return;
  }
  // A small block joins a neighbour, or shares with it evenly should the two be too many for one.
  const std::size_t into = block + 1 < order_.size() ? block : block - 1;
  const std::size_t first = SizeOf(into);
  const std::size_t second = SizeOf(into + 1);
  if (first + second <= 2 * kBlock) {
    std::memcpy(KeysOf(into) + first, KeysOf(into + 1), second * sizeof(Key));
    sizes_[order_[into]] = static_cast<std::uint16_t>(first + second);
    CloseBlock(into + 1);
    SetLast(into);
  } else {
    Key both[2 * kCapacity];
    std::memcpy(both, KeysOf(into), first * sizeof(Key));
    std::memcpy(both + first, KeysOf(into + 1), second * sizeof(Key));
    const std::size_t half = (first + second) / 2;
    std::memcpy(KeysOf(into), both, half * sizeof(Key));
    std::memcpy(KeysOf(into + 1), both + half, (first + second - half) * sizeof(Key));
    sizes_[order_[into]] = static_cast<std::uint16_t>(half);
    sizes_[order_[into + 1]] = static_cast<std::uint16_t>(first + second - half);
    SetLast(into);
    SetLast(into + 1);
  }
  RebuildCounts();
}

void Ranking::RebuildCounts() {
  counts_.assign(order_.size(), 0);
  for (std::size_t i = 0; i < order_.size(); ++i) {
    counts_[i] += static_cast<std::uint32_t>(SizeOf(i));
    const std::size_t parent = i | (i + 1);
    if (parent < counts_.size())
      counts_[parent] += counts_[i];
  }
}

void Ranking::AddCount(std::size_t block, int delta) {
  for (std::size_t i = block; i < counts_.size(); i |= i + 1)
    counts_[i] += static_cast<std::uint32_t>(delta);
}

std::size_t Ranking::CountBefore(std::size_t block) const {
  std::size_t sum = 0;
  for (std::size_t i = block; i > 0; i &= i - 1)
    sum += counts_[i - 1];
  return sum;
}

void Ranking::Update(std::string_view id, std::string_view score) {
  if ((size_ + 1) * 4 > places_.size() * 3)
    GrowIndex();
  const std::uint64_t hash = HashOf(id);
  const std::size_t mask = places_.size() - 1;
  std::size_t i = hash & mask;
  while (places_[i].key.slot != kNoSlot && places_[i].hash != hash)
    i = (i + 1) & mask;
  Key key = MakeKey(id, score, 0);
  if (places_[i].key.slot != kNoSlot) {
    // Ask for the player's record and both blocks together before waiting on any of them.
    const Key& old = places_[i].key;
    __builtin_prefetch(&slots_[old.slot]);
    Prefetch(LikelyBlockOf(old.score));
    Prefetch(LikelyBlockOf(key.score));
    if (slots_[old.slot].Id() != id)
      i = Find(id, hash);  // another identifier of the same hash
  }
  Place& place = places_[i];
  if (place.key.slot == kNoSlot) {
    std::uint32_t slot;
    if (freeSlots_.empty()) {
      slot = static_cast<std::uint32_t>(slots_.size());
      slots_.emplace_back();
    } else {
      slot = freeSlots_.back();
      freeSlots_.pop_back();
    }
    slots_[slot].Set(id, score);
    key.slot = slot;
    place = Place{hash, key};
    ++size_;
    Insert(key, order_.empty() ? 0 : BlockOf(key));
    return;
  }
  Slot& slot = slots_[place.key.slot];
  if (slot.Score() == score)
    return;
  Erase(place.key, BlockOf(place.key));
  slot.Set(id, score);
  key.slot = place.key.slot;
  place.key = key;
  Insert(key, order_.empty() ? 0 : BlockOf(key));
}

void Ranking::Remove(std::string_view id) {
  if (size_ == 0)
    return;
  const std::size_t i = Find(id, HashOf(id));
  if (places_[i].key.slot == kNoSlot)
    return;
  const Key key = places_[i].key;
  Erase(key, BlockOf(key));
  slots_[key.slot].Reset();
  freeSlots_.push_back(key.slot);
  EraseFromIndex(i);
  --size_;
}

void Ranking::Clear() {
  *this = Ranking();
}

std::optional<std::size_t> Ranking::PositionOf(std::string_view id) const {
  if (size_ == 0)
    return std::nullopt;
  const Place& place = places_[Find(id, HashOf(id))];
  if (place.key.slot == kNoSlot)
    return std::nullopt;
  const std::size_t block = BlockOf(place.key);
  return CountBefore(block) + IndexIn(block, place.key);
}

std::optional<std::string_view> Ranking::ScoreOf(std::string_view id) const {
  if (size_ == 0)
    return std::nullopt;
  const Place& place = places_[Find(id, HashOf(id))];
  if (place.key.slot == kNoSlot)
    return std::nullopt;
  return slots_[place.key.slot].Score();
}

std::vector<Ranking::Entry> Ranking::Top(std::size_t n) const {
  std::vector<Entry> top;
  for (std::size_t block = 0; block < order_.size(); ++block) {
    const Key* keys = KeysOf(block);
    for (std::size_t k = 0; k < SizeOf(block); ++k) {
      if (top.size() >= n)
        return top;
      const Slot& slot = slots_[keys[k].slot];
      top.push_back({std::string(slot.Score()), std::string(slot.Id())});
    }
  }
  return top;
}

}  // namespace quenvale::backend
