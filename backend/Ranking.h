#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenvale::backend {

// Whether text is an exact whole number the rankings can hold: decimal digits only, at most kMaxDigits.
inline constexpr std::size_t kMaxTotalDigits = 4096;
bool IsWholeNumber(std::string_view text);
// text without leading zeros ("0" stays "0"); text must be a whole number.
std::string CanonicalWholeNumber(std::string_view text);
// Compares two canonical whole numbers of any length: by digit count, then digit by digit.
int CompareWholeNumbers(std::string_view a, std::string_view b);

// Memory for the rankings' large arrays: those of 2 MiB or more on huge pages where the system allows it,
// since at a million players each random step would otherwise also miss the address translation cache.
void* AllocateLargeArray(std::size_t bytes, std::size_t alignment);
void FreeLargeArray(void* p, std::size_t bytes, std::size_t alignment);
template <typename T>
struct LargeArrayAllocator {
  using value_type = T;
  LargeArrayAllocator() = default;
  template <typename U>
  LargeArrayAllocator(const LargeArrayAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateLargeArray(n * sizeof(T), alignof(T))); }
  void deallocate(T* p, std::size_t n) { FreeLargeArray(p, n * sizeof(T), alignof(T)); }
  template <typename U>
  bool operator==(const LargeArrayAllocator<U>&) const {
    return true;
  }
};

// One ordered ranking of players by a score, best first (higher score, then lower identifier), with the
// position of any player in O(log N).
//
// At a million players nearly every step outside a small top level is a miss to memory, so the layout
// keeps those few and asks for them together. Each score and identifier becomes a key of integers: the
// digit count and first 15 digits in one, the next 19 in a second, the next 9 in a third, the
// identifier's first 8 bytes in a fourth; the full texts decide only when all of those tie. Keys sit in
// leaves of up to 128 that cover consecutive ranges of the order but are not sorted inside: a player
// joins a leaf at its end and leaves it by the last key taking its place, so no keys shift, and the
// position inside a leaf is the count of its keys that come first, one pass over an array of leading
// integers. The top level (the keys bounding the leaves, the leaves in order and a Fenwick tree of their
// sizes) is small enough to stay in the cache. Each player's record says which leaf holds it, so an
// update asks for the leaf it leaves and the one it joins at once.
class Ranking {
 public:
  struct Entry {
    std::string score;  // canonical whole number
    std::string id;
  };

  // Puts the player at score (moving them if ranked already).
  void Update(std::string_view id, std::string_view score);
  void Remove(std::string_view id);
  void Clear();

  // 0-based position, or nothing for a player not in this ranking.
  std::optional<std::size_t> PositionOf(std::string_view id) const;
  // The player's score, or nothing; valid until the ranking next changes.
  std::optional<std::string_view> ScoreOf(std::string_view id) const;
  // The first n entries, best first.
  std::vector<Entry> Top(std::size_t n) const;
  std::size_t Size() const { return size_; }

 private:
  static constexpr std::uint32_t kNoSlot = 0xffffffffu;
  static constexpr std::size_t kLeafCapacity = 128;
  static constexpr std::size_t kLeafMinimum = kLeafCapacity / 8;  // a smaller leaf joins a neighbour

  struct Key {
    std::uint64_t lead = 0;    // digit count << 50 | the first 15 digits, padded with zeros
    std::uint64_t next = 0;    // the 19 digits after those, padded with zeros
    std::uint64_t idHead = 0;  // the identifier's first 8 bytes, big-endian, padded with zeros
    std::uint32_t tail = 0;    // the 9 digits after those, padded with zeros
    std::uint32_t slot = 0;    // the player's; for a bound, its texts' place in boundTexts_
  };
  struct Texts {
    std::string_view score;
    std::string_view id;
  };
  // One leaf's keys, field by field, so that a pass over the leading integers reads only those.
  struct alignas(64) Leaf {
    std::uint64_t lead[kLeafCapacity];
    std::uint64_t next[kLeafCapacity];
    std::uint64_t idHead[kLeafCapacity];
    std::uint32_t tail[kLeafCapacity];
    std::uint32_t slot[kLeafCapacity];

    Key KeyAt(std::size_t i) const { return Key{lead[i], next[i], idHead[i], tail[i], slot[i]}; }
    void Put(std::size_t i, const Key& key);
  };
  // A player's identifier and score, place in the identifier table and key. The identifier stays inline
  // in the record's first line when it fits, so that finding a player reads nothing else; a score too
  // long to join it goes to a buffer of its own, kept for the next score.
  class alignas(64) Slot {
   public:
    void Set(std::string_view id, std::string_view score);
    void Reset();
    std::string_view Id() const { return {idSize_ <= kInline ? inline_ : heap_.get(), idSize_}; }
    std::string_view Score() const;
    Texts Both() const { return {Score(), Id()}; }

   private:
    static constexpr std::size_t kInline = 72;
    std::unique_ptr<char[]> heap_;
    std::uint32_t heapSize_ = 0;
    std::uint32_t idSize_ = 0;
    std::uint32_t scoreSize_ = 0;

   public:
    std::uint32_t place = 0;

   private:
    char inline_[kInline] = {};

   public:
    Key key;
  };
  // One place of the identifier table: the identifier's hash (its low half), the player's slot and the
  // leaf that holds them, so that the leaf is asked for while the record is still on its way.
  struct Place {
    std::uint32_t hash = 0;
    std::uint32_t slot = kNoSlot;
    std::uint32_t leaf = 0;
    std::uint32_t unused = 0;
  };

  static Key MakeKey(std::string_view id, std::string_view score, std::uint32_t slot);
  // Whether x comes before y; their texts are asked for only when every integer ties.
  template <typename TextsOfX, typename TextsOfY>
  static bool Before(const Key& x, const Key& y, TextsOfX textsOfX, TextsOfY textsOfY);
  bool Before(const Key& x, const Key& y) const;  // two players'
  Texts TextsOf(const Key& key) const { return slots_[key.slot].Both(); }
  Texts BoundTextsOf(const Key& bound) const {
    return {boundTexts_[bound.slot].score, boundTexts_[bound.slot].id};
  }
  // How many keys of a leaf come before key (self of them being key itself), with one pass over their
  // leading integers and a second over those that share key's.
  std::size_t CountBefore(const Leaf& leaf, std::size_t size, const Key& key, Texts texts,
                          std::size_t self) const;

  // The place holding id, or the empty place where it would go.
  std::size_t Find(std::string_view id, std::uint64_t hash) const;
  void EraseFromIndex(std::size_t place);
  void GrowIndex();

  // The position (in ranking order) of the leaf that covers key.
  std::size_t LeafOf(const Key& key, Texts texts) const;
  void Append(std::uint32_t leaf, const Key& key);
  void TakeOut(std::uint32_t leaf, std::uint32_t slot);
  void Move(const Key& key, std::uint32_t leaf);
  // Opens an empty leaf at position; a share with its left neighbour then fills it and sets its bound.
  void OpenLeaf(std::size_t position);
  void CloseLeaf(std::size_t position);
  // Sorts the keys of the leaves at position and position + 1 and gives each half of them.
  void Share(std::size_t position);
  void Split(std::size_t position);
  // Joins a leaf that has become small with a neighbour, or shares with it should the two be too many.
  void Rebalance(std::size_t position);
  void Reindex(std::size_t from);
  void AddCount(std::size_t position, int delta);
  std::size_t CountBeforeLeaf(std::size_t position) const;
  // Asks for what counting a key of this leading integer in the leaf at position reads.
  void PrefetchFor(std::size_t position, std::uint64_t lead) const;

  std::size_t size_ = 0;
  std::vector<Slot, LargeArrayAllocator<Slot>> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<Place, LargeArrayAllocator<Place>> places_;  // a power of two long, at most three quarters full
  std::vector<Leaf, LargeArrayAllocator<Leaf>> leaves_;
  std::vector<std::uint16_t> sizes_;      // by leaf
  std::vector<std::uint32_t> positions_;  // by leaf: its position in ranking order
  std::vector<std::uint32_t> freeLeaves_;
  // In ranking order: the leaves, the keys between them (bounds_[i] is the first key the leaf after i
  // may hold), their first two integers alone and the Fenwick tree of the leaves' sizes.
  struct Head {
    std::uint64_t lead = 0;
    std::uint64_t next = 0;
  };
  std::vector<std::uint32_t> order_;
  std::vector<Key> bounds_;
  std::vector<Head> boundHeads_;
  std::vector<std::uint32_t> counts_;
  // The bounds' texts, copies since the player may have moved on; kept apart so that opening a leaf
  // moves no strings.
  std::vector<Entry> boundTexts_;
  std::vector<std::uint32_t> freeBoundTexts_;
};

}  // namespace quenvale::backend
