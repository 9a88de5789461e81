#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenvale::backend {

// Whether text is an exact whole number the rankings can hold: decimal digits only, at most kMaxTotalDigits.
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
// identifier's first 8 bytes in a fourth; the full texts decide only when all of those tie, and a score of
// up to 43 digits is kept as its key alone. Keys sit in leaves of up to 128 that cover consecutive ranges
// of the order but are not sorted inside: a player joins a leaf at its end and leaves it by the last key
// taking its place, so no keys shift, and the position inside a leaf is the count of its keys that come
// first, one pass over an array of leading integers. The top level (the keys bounding the leaves, the
// leaves in order and a Fenwick tree of their sizes) is small enough to stay in the cache. The identifier
// table says where each player's key is and each key where its place in the table is, so an update asks
// for all it touches at once and moves no more than two lines of a leaf.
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
  // The player's score, or nothing.
  std::optional<std::string> ScoreOf(std::string_view id) const;
  // The first n entries, best first.
  std::vector<Entry> Top(std::size_t n) const;
  std::size_t Size() const { return size_; }

 private:
  static constexpr std::uint32_t kNone = 0xffffffffu;
  static constexpr std::size_t kLeafCapacity = 128;
  static constexpr std::size_t kLeafMinimum = kLeafCapacity / 8;  // a smaller leaf joins a neighbour

  struct Key {
    std::uint64_t lead = 0;    // digit count << 50 | the first 15 digits, padded with zeros
    std::uint64_t next = 0;    // the 19 digits after those, padded with zeros
    std::uint64_t idHead = 0;  // the identifier's first 8 bytes, big-endian, padded with zeros
    std::uint32_t tail = 0;    // the 9 digits after those, padded with zeros
    std::uint32_t ref = 0;     // the player's place in the identifier table; a bound's in boundTexts_
  };
  struct Texts {
    std::string_view score;  // only for scores longer than a key holds
    std::string_view id;
  };
  // One leaf, each integer of its keys in an array of its own: a position's passes read only the arrays of
  // the integers that decide, the first one that the keys do not all share and the next ones where they tie.
  struct alignas(64) Leaf {
    std::uint64_t lead[kLeafCapacity];
    std::uint64_t next[kLeafCapacity];
    std::uint64_t idHead[kLeafCapacity];
    std::uint32_t tail[kLeafCapacity];
    std::uint32_t ref[kLeafCapacity];

    Key KeyAt(std::size_t i) const { return Key{lead[i], next[i], idHead[i], tail[i], ref[i]}; }
    void Put(std::size_t i, const Key& key) {
      lead[i] = key.lead;
      next[i] = key.next;
      idHead[i] = key.idHead;
      tail[i] = key.tail;
      ref[i] = key.ref;
    }
    // Asks for the lines that hold key i.
    void PrefetchKey(std::size_t i) const {
      __builtin_prefetch(&lead[i]);
      __builtin_prefetch(&next[i]);
      __builtin_prefetch(&idHead[i]);
      __builtin_prefetch(&tail[i]);
      __builtin_prefetch(&ref[i]);
    }
  };
  // A player's identifier, inline when it fits in the record's one line, and a score too long for a key.
  class alignas(64) Slot {
   public:
    void SetId(std::string_view id);
    void SetScore(std::string_view score);  // keeps only what a key cannot hold
    void Reset();
    std::string_view Id() const { return {idSize_ <= kInline ? inline_ : heap_.get(), idSize_}; }
    std::string_view LongScore() const {
      return {heap_.get() + (idSize_ <= kInline ? 0 : idSize_), scoreSize_};
    }
    Texts Both() const { return {LongScore(), Id()}; }

   private:
    static constexpr std::size_t kInline = 44;
    void Reserve(std::size_t idOutside, std::size_t score);

    std::unique_ptr<char[]> heap_;
    std::uint32_t heapSize_ = 0;
    std::uint32_t idSize_ = 0;
    std::uint32_t scoreSize_ = 0;
    char inline_[kInline] = {};
  };
  // One place of the identifier table: the identifier's hash (its low half), the player's slot and where
  // the player's key is.
  struct Place {
    std::uint32_t hash = 0;
    std::uint32_t slot = kNone;
    std::uint32_t leaf = 0;
    std::uint32_t index = 0;
  };

  static Key MakeKey(std::string_view id, std::string_view score, std::uint32_t ref);
  // The score a key stands for, from its texts when it is longer than the key holds.
  static std::string ScoreText(const Key& key, Texts texts);
  // Whether x comes before y; their texts are asked for only when every integer ties.
  template <typename TextsOfX, typename TextsOfY>
  static bool Before(const Key& x, const Key& y, TextsOfX textsOfX, TextsOfY textsOfY);
  bool Before(const Key& x, const Key& y) const;  // two players'
  Texts TextsOf(const Key& key) const { return slots_[places_[key.ref].slot].Both(); }
  Texts BoundTextsOf(const Key& bound) const {
    return {boundTexts_[bound.ref].score, boundTexts_[bound.ref].id};
  }
  // How many keys of a leaf come before key (self of them being key itself). Every key of the leaf shares
  // its first `shared` integers with key; a pass over the next integer's array counts the keys it puts
  // first, and the following integers are read only should some keys tie on it.
  std::size_t CountBefore(const Leaf& leaf, std::size_t size, const Key& key, Texts texts, std::size_t self,
                          int shared) const;
  template <int Shared>
  std::size_t CountBeforeFrom(const Leaf& leaf, std::size_t size, const Key& key, Texts texts,
                              std::size_t self) const;
  // How many of the first integers (lead, next) the two keys bounding the leaf at position share, and with
  // them every key of the leaf: 0 for the first and the last leaf.
  int SharedIntegers(std::size_t position) const;

  // The place holding id, or the empty place where it would go.
  std::size_t Find(std::string_view id, std::uint64_t hash) const;
  void EraseFromIndex(std::size_t place);
  void GrowIndex();

  // The position (in ranking order) of the leaf that covers key.
  std::size_t LeafOf(const Key& key, Texts texts) const;
  // Puts key at the end of leaf and tells its place where it is.
  void Append(std::uint32_t leaf, const Key& key);
  // Takes the key of the player at place out of its leaf.
  void TakeOut(std::size_t place);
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
  // Every kSampleStep-th of boundHeads_ (the last of each block), made again whenever leaves split or join.
  static constexpr std::size_t kSampleStep = 16;
  std::vector<Head> headSamples_;
  std::vector<std::uint32_t> counts_;
  // The bounds' texts, copies since the player may have moved on; kept apart so that opening a leaf
  // moves no strings.
  std::vector<Entry> boundTexts_;
  std::vector<std::uint32_t> freeBoundTexts_;
};

}  // namespace quenvale::backend
