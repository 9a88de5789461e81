/*
 * Ranks players by whole-number score, highest first and ties by identifier, in leaves of unsorted
 * keys separated by sorted bounds. A hash index leads from an identifier to its place, which names
 * the slot with the player's texts and the leaf and index of its key; the key's ref leads back to
 * the place, so whatever moves one must correct the other. An update moves the key between leaves,
 * then splits a full leaf or rebalances a thin one. A position is the total size of the leaves
 * ahead plus a count inside one leaf.
 */
#include "backend/Ranking.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>

#include <sys/mman.h>

namespace quenvale::backend {
namespace {

// The first 15 digits share a 64-bit integer with the score's length, which sits from bit 50 up.
// The three integers hold 43 digits exactly; longer scores also need their text.
constexpr std::size_t kLeadDigits = 15;  // 10^15 < 2^50
constexpr std::size_t kNextDigits = 19;  // 10^19 < 2^64
constexpr std::size_t kTailDigits = 9;   // 10^9 < 2^32
constexpr std::size_t kKeyDigits = kLeadDigits + kNextDigits + kTailDigits;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Digits past the end count as zeros, so "1234" read as 15 digits gives 123400000000000. Keys
// carry the length too, which keeps "12" apart from "120".
std::uint64_t Digits(std::string_view score, std::size_t from, std::size_t count) {
  std::uint64_t value = 0;
  for (std::size_t i = from; i < from + count; ++i)
    value = value * 10 + (i < score.size() ? static_cast<std::uint64_t>(score[i] - '0') : 0);
  return value;
}

// An index of items to fill: one given back earlier if there is one, else a new element at the end.
template <typename Items>
std::uint32_t TakeIndex(std::vector<std::uint32_t>& free, Items& items) {
  if (free.empty()) {
    items.emplace_back();
    return static_cast<std::uint32_t>(items.size() - 1);
  }
  const std::uint32_t index = free.back();
  free.pop_back();
  return index;
}

// The first of data[0, n) for which before is false, all before it true: a binary search whose steps
// choose by a conditional move rather than a branch the processor would guess wrong half the time.
template <typename T, typename Before>
std::size_t PartitionPoint(const T* data, std::size_t n, Before before) {
  // The answer stays within low to low + n. With four elements and the first three passing, the
  // probe of data[2] moves low to 2, that of data[3] leaves it, and the last test of data[2] gives
  // 3.
  std::size_t low = 0;
  while (n > 1) {
    const std::size_t half = n / 2;
    low = before(data[low + half]) ? low + half : low;
    n -= half;
  }
  return n == 0 ? low : low + (before(data[low]) ? 1 : 0);
}

void Prefetch(const void* data, std::size_t bytes) {
  const char* first = static_cast<const char*>(data);
  for (std::size_t offset = 0; offset < bytes; offset += 64)
    __builtin_prefetch(first + offset);
}

std::uint64_t HashOf(std::string_view id) {
  return std::hash<std::string_view>{}(id);
}

}  // namespace

void* AllocateLargeArray(std::size_t bytes, std::size_t alignment) {
  if (bytes < kHugePage)
    return ::operator new (bytes, std::align_val_t{alignment});
  // aligned_alloc wants a multiple of the alignment, so 3 MiB becomes 4 MiB.
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* p = std::aligned_alloc(kHugePage, rounded);
  if (p == nullptr)
    throw std::bad_alloc();
  madvise(p, rounded, MADV_HUGEPAGE);  // a hint: ordinary pages serve as well, only slower
  return p;
}

// The size decides which allocator takes the memory back, so bytes must be the figure given to
// AllocateLargeArray.
void FreeLargeArray(void* p, std::size_t bytes, std::size_t alignment) {
  if (bytes < kHugePage)
    ::operator delete (p, std::align_val_t{alignment});
  else
    std::free(p);
}

bool IsWholeNumber(std::string_view text) {
  if (text.empty() || text.size() > kMaxTotalDigits)
    return false;
  for (const char c : text) {
    if (c < '0' || c > '9')
      return false;
  }
  return true;
}

// "007" becomes "7"; empty text, or nothing but zeros, becomes "0".
std::string CanonicalWholeNumber(std::string_view text) {
  const std::size_t first = text.find_first_not_of('0');
  return first == std::string_view::npos ? std::string("0") : std::string(text.substr(first));
}

// Relies on texts without leading zeros: then the longer is the greater, as 10 is than 9, and
// equal lengths compare as strings.
int CompareWholeNumbers(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return a.size() < b.size() ? -1 : 1;
  const int order = a.compare(b);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// The heap block holds the identifier first, if too long for inline_, then the score, if longer
// than 43 digits. Growing copies just the identifier, since SetScore writes the score anew right
// after.
void Ranking::Slot::Reserve(std::size_t idOutside, std::size_t score) {
  if (idOutside + score > heapSize_) {
    auto bigger = std::make_unique_for_overwrite<char[]>(idOutside + score);
    if (idOutside > 0 && idSize_ > kInline)
      std::memcpy(bigger.get(), heap_.get(), idSize_);
    heap_ = std::move(bigger);
    heapSize_ = static_cast<std::uint32_t>(idOutside + score);
  }
}

void Ranking::Slot::SetId(std::string_view id) {
  scoreSize_ = 0;
  idSize_ = 0;
  Reserve(id.size() <= kInline ? 0 : id.size(), 0);
  std::memcpy(id.size() <= kInline ? inline_ : heap_.get(), id.data(), id.size());
  idSize_ = static_cast<std::uint32_t>(id.size());
}

void Ranking::Slot::SetScore(std::string_view score) {
  const std::size_t idOutside = idSize_ <= kInline ? 0 : idSize_;
  // Up to 43 digits the key alone holds the score and ScoreText rebuilds it, so no text is kept.
  const std::size_t kept = score.size() > kKeyDigits ? score.size() : 0;
  Reserve(idOutside, kept);
  if (kept > 0)
    std::memcpy(heap_.get() + idOutside, score.data(), kept);
  scoreSize_ = static_cast<std::uint32_t>(kept);
}

void Ranking::Slot::Reset() {
  heap_.reset();
  heapSize_ = idSize_ = scoreSize_ = 0;
}

// Packs a score so that comparing integers compares length, then digits: "1234" gives a lead of 4
// << 50 | 123400000000000, with next and tail zero. Leading zeros would make a smaller number rank
// as a longer one.
Ranking::Key Ranking::MakeKey(std::string_view id, std::string_view score, std::uint32_t ref) {
  Key key;
  key.lead = static_cast<std::uint64_t>(score.size()) << 50 | Digits(score, 0, kLeadDigits);
  key.next = Digits(score, kLeadDigits, kNextDigits);
  key.tail = static_cast<std::uint32_t>(Digits(score, kLeadDigits + kNextDigits, kTailDigits));
  // The first byte ends up on top, so comparing idHead orders identifiers by their bytes; "ab"
  // becomes 0x6162000000000000.
  for (std::size_t i = 0; i < 8; ++i)
    key.idHead = key.idHead << 8 | (i < id.size() ? static_cast<unsigned char>(id[i]) : 0u);
  key.ref = ref;
  return key;
}

// Undoes MakeKey: prints all 43 digits, zeros included, and cuts them to the length in lead, so
// 123400000000000 with length 4 gives "1234".
std::string Ranking::ScoreText(const Key& key, Texts texts) {
  const std::size_t digits = key.lead >> 50;
  if (digits > kKeyDigits)
    return std::string(texts.score);
  char text[48];  // the 43 digits and room the format may think it needs
  std::snprintf(text, sizeof text, "%015llu%019llu%09u",
                static_cast<unsigned long long>(key.lead & ((std::uint64_t{1} << 50) - 1)),
                static_cast<unsigned long long>(key.next), key.tail);
  return std::string(text, digits);
}

template <typename TextsOfX, typename TextsOfY>
bool Ranking::Before(const Key& x, const Key& y, TextsOfX textsOfX, TextsOfY textsOfY) {
  if (x.lead != y.lead)
    return x.lead > y.lead;
  if (x.next != y.next)
    return x.next > y.next;
  if (x.tail != y.tail)
    return x.tail > y.tail;
  // Past 43 digits the integers cover just the start of the score, so the remaining digits must be
  // compared before the identifier may decide.
  const bool longer = (x.lead >> 50) > kKeyDigits;
  if (!longer && x.idHead != y.idHead)
    return x.idHead < y.idHead;
  const Texts a = textsOfX();
  const Texts b = textsOfY();
  if (longer) {
    const int order = a.score.compare(b.score);  // of the same length
    if (order != 0)
      return order > 0;
    if (x.idHead != y.idHead)
      return x.idHead < y.idHead;
  }
  return a.id < b.id;
}

// For players' keys, whose ref is an index in places_. A bound's ref points into boundTexts_
// instead, so its texts come from BoundTextsOf.
bool Ranking::Before(const Key& x, const Key& y) const {
  return Before(
      x, y, [&] { return TextsOf(x); }, [&] { return TextsOf(y); });
}

// self is how often the key itself is in the leaf, 1 for a ranked player; shared is how many
// leading integers the leaf's keys are known to have in common. As a template argument it costs
// the loops no test.
std::size_t Ranking::CountBefore(const Leaf& leaf, std::size_t size, const Key& key, Texts texts,
                                 std::size_t self, int shared) const {
  switch (shared) {
    case 0:
      return CountBeforeFrom<0>(leaf, size, key, texts, self);
    case 1:
      return CountBeforeFrom<1>(leaf, size, key, texts, self);
    default:
      return CountBeforeFrom<2>(leaf, size, key, texts, self);
  }
}

template <int Shared>
std::size_t Ranking::CountBeforeFrom(const Leaf& leaf, std::size_t size, const Key& key, Texts texts,
                                     std::size_t self) const {
  // Each pass counts without a branch the processor would guess wrong for half the keys; the key itself
  // ties on every integer, so `self` ties mean no other key does.
  const auto tiesOnLead = [&](std::size_t i) -> std::uint64_t {
    if constexpr (Shared >= 1)
      return 1;
    else
      return leaf.lead[i] == key.lead;
  };
  const auto tiesOnNext = [&](std::size_t i) -> std::uint64_t {
    if constexpr (Shared >= 2)
      return 1;
    else
      return tiesOnLead(i) & (leaf.next[i] == key.next);
  };
  std::uint64_t count = 0;
  std::uint64_t ties = 0;
  if constexpr (Shared == 0) {
    // Leading integers are below 2^63, so the sign of a difference says which is greater.
    for (std::size_t i = 0; i < size; ++i) {
      // The subtraction wraps when the leaf's integer is greater: 5 - 7 sets the top bit and adds
      // 1, while 7 - 5 and 5 - 5 add 0.
      count += (key.lead - leaf.lead[i]) >> 63;
      ties += leaf.lead[i] == key.lead;
    }
    if (ties == self)
      return count;
  }
  if constexpr (Shared <= 1) {
    ties = 0;
    for (std::size_t i = 0; i < size; ++i) {
      const std::uint64_t tie = tiesOnLead(i);
      count += tie & (leaf.next[i] > key.next);
      ties += tie & (leaf.next[i] == key.next);
    }
    if (ties == self)
      return count;
  }
  ties = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint64_t tie = tiesOnNext(i);
    count += tie & (leaf.tail[i] > key.tail);
    ties += tie & (leaf.tail[i] == key.tail);
  }
  if (ties == self)
    return count;
  // Keys left here tie on all 43 digits, so the rest of a longer score or the identifier decides.
  // The key skips itself by ref.
  for (std::size_t i = 0; i < size; ++i) {
    if (tiesOnNext(i) && leaf.tail[i] == key.tail && leaf.ref[i] != key.ref) {
      const Key other = leaf.KeyAt(i);
      count += Before(
                   other, key, [&] { return TextsOf(other); }, [texts] { return texts; })
                   ? 1
                   : 0;
    }
  }
  return count;
}

// The leaf at a position lies between bounds position - 1 and position, so an integer equal in
// both is equal in all its keys. The first and last leaves are open on one side, which proves
// nothing.
int Ranking::SharedIntegers(std::size_t position) const {
  if (position == 0 || position >= boundHeads_.size())
    return 0;
  const Head& low = boundHeads_[position - 1];
  const Head& high = boundHeads_[position];
  if (low.lead != high.lead)
    return 0;
  return low.next != high.next ? 1 : 2;
}

// Linear probing: returns the identifier's place, or the empty one where it would go. The table's
// size must be a power of two for the mask, and it needs a free place, or the search for an
// unknown identifier would not end.
std::size_t Ranking::Find(std::string_view id, std::uint64_t hash) const {
  const std::size_t mask = places_.size() - 1;
  const auto low = static_cast<std::uint32_t>(hash);
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Place& place = places_[i];
    if (place.slot == kNone || (place.hash == low && slots_[place.slot].Id() == id))
      return i;
  }
}

void Ranking::EraseFromIndex(std::size_t place) {
  // Later places of the same run move back into the hole when their home is not between it and them.
  const std::size_t mask = places_.size() - 1;
  for (std::size_t j = (place + 1) & mask; places_[j].slot != kNone; j = (j + 1) & mask) {
    const std::size_t home = places_[j].hash & mask;
    // Distances are counted around the end of the table. With the hole at 4 and j at 5, a home of
    // 4 gives 1 >= 1 and the place moves; a home of 5 gives 0 and it stays, since Find would start
    // past the hole.
    if (((j - home) & mask) >= ((j - place) & mask)) {
      const Place& moved = places_[place] = places_[j];
      // The key must follow its place, else its ref would lead to the wrong player.
      leaves_[moved.leaf].ref[moved.index] = static_cast<std::uint32_t>(place);
      place = j;
    }
  }
  places_[place] = Place{};
}

// Puts each place back by its stored hash, without comparing identifiers. Place indexes change, so
// a result of Find does not outlive this call.
void Ranking::GrowIndex() {
  auto old = std::move(places_);
  places_.assign(old.empty() ? 16 : old.size() * 2, Place{});
  const std::size_t mask = places_.size() - 1;
  for (const Place& place : old) {
    if (place.slot == kNone)
      continue;
    std::size_t i = place.hash & mask;
    while (places_[i].slot != kNone)
      i = (i + 1) & mask;
    places_[i] = place;
    leaves_[place.leaf].ref[place.index] = static_cast<std::uint32_t>(i);
  }
}

std::size_t Ranking::LeafOf(const Key& key, Texts texts) const {
  // The leaf after bound i holds the keys from bound i on: the first bound that key comes before. The
  // first two integers of the bounds, in an array of their own, find it but among the few that share
  // both with key, which are compared whole.
  const auto before = [&key](const Head& head) {
    return (head.lead > key.lead) | ((head.lead == key.lead) & (head.next > key.next));
  };
  // Every kSampleStep-th head, small enough to stay in the core's cache, narrows the search to one block
  // of heads, whose lines are asked for together rather than one step after another.
  const std::size_t block = PartitionPoint(headSamples_.data(), headSamples_.size(), before) * kSampleStep;
  const std::size_t blockSize = std::min(kSampleStep, boundHeads_.size() - block);
  Prefetch(boundHeads_.data() + block, blockSize * sizeof(Head));
  std::size_t i = block + PartitionPoint(boundHeads_.data() + block, blockSize, before);
  // A key equal to a bound goes on to the leaf after it, matching Share, which puts the bound's
  // own key on the right.
  while (i < boundHeads_.size() && boundHeads_[i].lead == key.lead && boundHeads_[i].next == key.next &&
         !Before(
             key, bounds_[i], [texts] { return texts; }, [&] { return BoundTextsOf(bounds_[i]); }))
    ++i;
  return i;
}

void Ranking::PrefetchFor(std::size_t position, std::uint64_t lead) const {
  const Leaf& leaf = leaves_[order_[position]];
  const std::size_t size = sizes_[order_[position]] + 1;
  // The array of the first integer the leaf's keys do not all share; the next one too where a bound
  // shares that integer with key, as many of the leaf's keys may.
  const int shared = SharedIntegers(position);
  const bool boundTies = (position > 0 && boundHeads_[position - 1].lead == lead) ||
                         (position < boundHeads_.size() && boundHeads_[position].lead == lead);
  if (shared == 0) {
    Prefetch(leaf.lead, size * sizeof(std::uint64_t));
    if (boundTies)
      Prefetch(leaf.next, size * sizeof(std::uint64_t));
  } else if (shared == 1) {
    Prefetch(leaf.next, size * sizeof(std::uint64_t));
  } else {
    Prefetch(leaf.tail, size * sizeof(std::uint32_t));
  }
  leaf.PrefetchKey(size - 1);  // where the key goes
}

// Adds at the end, whatever the order, and records the location in the key's place. The counts are
// left to the caller, through AddCount or Reindex.
void Ranking::Append(std::uint32_t leaf, const Key& key) {
  const std::size_t i = sizes_[leaf]++;
  leaves_[leaf].Put(i, key);
  Place& place = places_[key.ref];
  place.leaf = leaf;
  place.index = static_cast<std::uint32_t>(i);
}

// The leaf's last key fills the gap, so the keys stay contiguous. The place keeps a stale leaf and
// index until the caller appends the key again or erases the place.
void Ranking::TakeOut(std::size_t place) {
  const std::uint32_t leaf = places_[place].leaf;
  const std::size_t i = places_[place].index;
  Leaf& keys = leaves_[leaf];
  const std::size_t last = --sizes_[leaf];
  if (i != last) {
    keys.Put(i, keys.KeyAt(last));
    places_[keys.ref[i]].index = static_cast<std::uint32_t>(i);
  }
  AddCount(positions_[leaf], -1);
}

// There is one bound fewer than leaves: the leaf at position p starts at bound p - 1. Positions,
// samples and counts are stale until Reindex runs.
void Ranking::OpenLeaf(std::size_t position) {
  std::uint32_t leaf;
  if (freeLeaves_.empty()) {
    leaf = static_cast<std::uint32_t>(leaves_.size());
    leaves_.emplace_back();
    sizes_.push_back(0);
    positions_.push_back(0);
  } else {
    leaf = freeLeaves_.back();
    freeLeaves_.pop_back();
  }
  sizes_[leaf] = 0;
  order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(position), leaf);
  if (position == 0)
    return;
  // Its bound is set by the share that fills it.
  const std::uint32_t texts = TakeIndex(freeBoundTexts_, boundTexts_);
  const auto at = static_cast<std::ptrdiff_t>(position - 1);
  bounds_.insert(bounds_.begin() + at, Key{0, 0, 0, 0, texts});
  boundHeads_.insert(boundHeads_.begin() + at, Head{});
}

// The keys must have been moved out before, and position must be at least 1, since the bound in
// front goes too.
void Ranking::CloseLeaf(std::size_t position) {
  freeLeaves_.push_back(order_[position]);
  sizes_[order_[position]] = 0;
  order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(position));
  const std::size_t at = position - 1;
  boundTexts_[bounds_[at].ref] = Entry{};
  freeBoundTexts_.push_back(bounds_[at].ref);
  bounds_.erase(bounds_.begin() + static_cast<std::ptrdiff_t>(at));
  boundHeads_.erase(boundHeads_.begin() + static_cast<std::ptrdiff_t>(at));
}

// Sorts copies of both neighbours' keys, then refills the leaves by halves: five keys leave two on
// the left and three on the right.
void Ranking::Share(std::size_t position) {
  const std::uint32_t left = order_[position];
  const std::uint32_t right = order_[position + 1];
  std::vector<Key> keys;
  keys.reserve(sizes_[left] + sizes_[right]);
  for (const std::uint32_t leaf : {left, right}) {
    for (std::size_t i = 0; i < sizes_[leaf]; ++i)
      keys.push_back(leaves_[leaf].KeyAt(i));
  }
  std::sort(keys.begin(), keys.end(), [this](const Key& x, const Key& y) { return Before(x, y); });
  const std::size_t half = keys.size() / 2;
  sizes_[left] = sizes_[right] = 0;
  for (std::size_t i = 0; i < keys.size(); ++i)
    Append(i < half ? left : right, keys[i]);
  const Key& first = keys[half];
  Key& bound = bounds_[position];
  bound = Key{first.lead, first.next, first.idHead, first.tail, bound.ref};
  boundHeads_[position] = Head{first.lead, first.next};
  const Texts texts = TextsOf(first);
  // The bound owns a copy of the texts, so it still divides the leaves after that player's score
  // changes or the player is removed.
  boundTexts_[bound.ref] = Entry{ScoreText(first, texts), std::string(texts.id)};
}

void Ranking::Split(std::size_t position) {
  OpenLeaf(position + 1);
  Share(position);
  Reindex(position);
}

// Needs at least two leaves, and pairs the thin one with the next, or with the previous if it is
// last. They merge only if the result stays below capacity, so that no split is due.
void Ranking::Rebalance(std::size_t position) {
  const std::size_t left = position + 1 < order_.size() ? position : position - 1;
  const std::uint32_t into = order_[left];
  const std::uint32_t from = order_[left + 1];
  if (sizes_[into] + sizes_[from] < kLeafCapacity) {
    for (std::size_t i = 0; i < sizes_[from]; ++i)
      Append(into, leaves_[from].KeyAt(i));
    CloseLeaf(left + 1);
  } else {
    Share(left);
  }
  Reindex(left);
}

void Ranking::Reindex(std::size_t from) {
  for (std::size_t i = from; i < order_.size(); ++i)
    positions_[order_[i]] = static_cast<std::uint32_t>(i);
  headSamples_.clear();
  for (std::size_t i = kSampleStep - 1; i < boundHeads_.size(); i += kSampleStep)
    headSamples_.push_back(boundHeads_[i]);
  counts_.assign(order_.size(), 0);
  // counts_ is a Fenwick tree from index 0, built in one pass as each entry adds itself to its
  // parent: sizes 3, 5, 2, 4 become 3, 8, 2, 14.
  for (std::size_t i = 0; i < order_.size(); ++i) {
    counts_[i] += sizes_[order_[i]];
    const std::size_t parent = i | (i + 1);
    if (parent < counts_.size())
      counts_[parent] += counts_[i];
  }
}

// Changes the entries whose ranges cover the position: 0, 1, 3, 7 and so on for position 0. A
// delta of -1 wraps, which in unsigned arithmetic subtracts one.
void Ranking::AddCount(std::size_t position, int delta) {
  for (std::size_t i = position; i < counts_.size(); i |= i + 1)
    counts_[i] += static_cast<std::uint32_t>(delta);
}

// With the counts 3, 8, 2, 14, position 3 adds counts_[2] = 2 and counts_[1] = 8, giving the 10
// keys of the first three leaves.
std::size_t Ranking::CountBeforeLeaf(std::size_t position) const {
  std::size_t sum = 0;
  for (std::size_t i = position; i > 0; i &= i - 1)
    sum += counts_[i - 1];
  return sum;
}

void Ranking::Update(std::string_view id, std::string_view score) {
  if (order_.empty()) {
    OpenLeaf(0);
    Reindex(0);
  }
  // Keeps the table at most three quarters full: 16 places take 12 players. This must precede any
  // use of a place index, as growing changes them.
  if ((size_ + 1) * 4 > places_.size() * 3)
    GrowIndex();
  // The player's place is a miss to memory at a million players: ask for it first, so that it arrives
  // while the search among the leaves' bounds runs. The leaf the player joins depends on the new score
  // alone: ask for it before the place says where the player was.
  const std::uint64_t hash = HashOf(id);
  __builtin_prefetch(&places_[hash & (places_.size() - 1)]);
  Key key = MakeKey(id, score, 0);
  const std::size_t position = LeafOf(key, Texts{score, id});
  const std::uint32_t to = order_[position];
  PrefetchFor(position, key.lead);  // the server asks for the player's position right after
  // The place at the identifier's home most likely is the player's: ask for the record and for what
  // leaving the old leaf reads and writes (the player's key and the leaf's last) together, before the
  // record confirms it.
  if (const Place& home = places_[hash & (places_.size() - 1)];
      home.slot != kNone && home.hash == static_cast<std::uint32_t>(hash)) {
    __builtin_prefetch(&slots_[home.slot]);
    const Leaf& old = leaves_[home.leaf];
    const std::size_t last = sizes_[home.leaf] - 1;
    old.PrefetchKey(home.index);
    old.PrefetchKey(last);
  }
  const std::size_t place = Find(id, hash);
  std::uint32_t slot = places_[place].slot;
  const bool known = slot != kNone;
  const std::uint32_t from = places_[place].leaf;
  if (known) {
    const Key old = leaves_[from].KeyAt(places_[place].index);
    // The lead includes the length, so equal integers settle it up to 43 digits; an unchanged
    // score leaves the leaf alone.
    if (old.lead == key.lead && old.next == key.next && old.tail == key.tail &&
        (score.size() <= kKeyDigits || slots_[slot].LongScore() == score))
      return;
    // The old key must go before the new one is appended, as both have the same ref and may share
    // a leaf. The bounds do not move, so position stays valid.
    TakeOut(place);
  } else {
    slot = TakeIndex(freeSlots_, slots_);
    slots_[slot].SetId(id);
    places_[place] = Place{static_cast<std::uint32_t>(hash), slot, to, 0};
    ++size_;
  }
  slots_[slot].SetScore(score);
  key.ref = static_cast<std::uint32_t>(place);
  Append(to, key);
  AddCount(positions_[to], 1);
  if (sizes_[to] == kLeafCapacity)
    Split(position);
  // The position is looked up again because a split may have shifted it. A lone leaf may stay
  // thin, having no neighbour.
  if (known && sizes_[from] < kLeafMinimum && order_.size() > 1)
    Rebalance(positions_[from]);
}

void Ranking::Remove(std::string_view id) {
  if (size_ == 0)
    return;
  const std::size_t place = Find(id, HashOf(id));
  const std::uint32_t slot = places_[place].slot;
  if (slot == kNone)
    return;
  const std::uint32_t leaf = places_[place].leaf;
  // This needs the leaf and index in the place, so it comes before EraseFromIndex, which may move
  // another player's place there.
  TakeOut(place);
  slots_[slot].Reset();
  freeSlots_.push_back(slot);
  EraseFromIndex(place);
  --size_;
  if (sizes_[leaf] < kLeafMinimum && order_.size() > 1)
    Rebalance(positions_[leaf]);
}

void Ranking::Clear() {
  *this = Ranking();
}

// Counts from 0 for the best player and gives nullopt for an unknown identifier. The check of
// size_ keeps Find off a table that has no places yet.
std::optional<std::size_t> Ranking::PositionOf(std::string_view id) const {
  if (size_ == 0)
    return std::nullopt;
  const Place& place = places_[Find(id, HashOf(id))];
  if (place.slot == kNone)
    return std::nullopt;
  const Leaf& leaf = leaves_[place.leaf];
  const Key key = leaf.KeyAt(place.index);
  const std::size_t position = positions_[place.leaf];
  PrefetchFor(position, key.lead);
  const std::size_t before = CountBeforeLeaf(position);
  return before +
         CountBefore(leaf, sizes_[place.leaf], key, slots_[place.slot].Both(), 1, SharedIntegers(position));
}

std::optional<std::string> Ranking::ScoreOf(std::string_view id) const {
  if (size_ == 0)
    return std::nullopt;
  const Place& place = places_[Find(id, HashOf(id))];
  if (place.slot == kNone)
    return std::nullopt;
  return ScoreText(leaves_[place.leaf].KeyAt(place.index), slots_[place.slot].Both());
}

// Leaves follow each other in rank order but are unsorted inside, so copies of their keys are
// sorted leaf by leaf until n players are found or none are left.
std::vector<Ranking::Entry> Ranking::Top(std::size_t n) const {
  std::vector<Entry> top;
  std::vector<Key> keys;
  for (std::size_t position = 0; position < order_.size() && top.size() < n; ++position) {
    const std::uint32_t leaf = order_[position];
    keys.assign(sizes_[leaf], Key{});
    for (std::size_t i = 0; i < keys.size(); ++i)
      keys[i] = leaves_[leaf].KeyAt(i);
    std::sort(keys.begin(), keys.end(), [this](const Key& x, const Key& y) { return Before(x, y); });
    for (std::size_t i = 0; i < keys.size() && top.size() < n; ++i) {
      const Texts texts = TextsOf(keys[i]);
      top.push_back({ScoreText(keys[i], texts), std::string(texts.id)});
    }
  }
  return top;
}

}  // namespace quenvale::backend
