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

// One ordered ranking of players by a score, best first (higher score, then lower identifier), with the
// position of any player in O(log N).
//
// It is an order-statistic tree of two levels laid out for the cache, since at a million players nearly
// every step is a miss to memory. A key is 24 bytes with no pointer to follow: the digit count and leading
// 15 digits of the score in one integer, its next 19 digits in a second, the identifier's first 4 bytes and
// the player's slot in a third; the slot's full score and identifier decide only the ties of those
// integers. Keys sit in sorted blocks of up to 128, all blocks in one arena; the blocks' last keys, in
// order, find a block by binary search (their leading integers alone first, a small array that stays in
// the cache), and a Fenwick tree of the blocks' sizes counts the players before a block. The players are
// found by identifier in one open-addressing table that keeps each player's key beside its hash, so an
// update finds both blocks it touches before it reads anything of the player's own record, and asks for
// all three at once.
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
  struct Key {
    std::uint64_t score = 0;   // digit count << 50 | the leading 15 digits, padded with zeros
    std::uint64_t next = 0;    // the 19 digits after those, padded with zeros
    std::uint32_t idHead = 0;  // the identifier's first 4 bytes, big-endian, padded with zeros
    std::uint32_t slot = 0;
  };
  // A player's identifier then score, inline when they fit in the record's one cache line.
  class alignas(64) Slot {
   public:
    void Set(std::string_view id, std::string_view score);
    void Reset();
    std::string_view Id() const { return {Text(), idSize_}; }
    std::string_view Score() const { return {Text() + idSize_, scoreSize_}; }
    const char* Text() const { return heap_ ? heap_.get() : inline_; }

   private:
    std::uint32_t idSize_ = 0;
    std::uint32_t scoreSize_ = 0;
    std::unique_ptr<char[]> heap_;
    char inline_[48] = {};
  };
  // One place of the identifier table: the identifier's hash and the player's current key.
  struct Place {
    std::uint64_t hash = 0;
    Key key{0, 0, 0, kNoSlot};
  };
  static constexpr std::uint32_t kNoSlot = 0xffffffffu;

  bool Better(const Key& a, const Key& b) const {
    if (a.score != b.score)
      return a.score > b.score;
    if (a.next != b.next)
      return a.next > b.next;
    return BetterOnTie(a, b);
  }
  // Better for keys whose integers are equal: by the full scores, then the full identifiers.
  bool BetterOnTie(const Key& a, const Key& b) const;
  static Key MakeKey(std::string_view id, std::string_view score, std::uint32_t slot);
  // The place holding id, or the empty place where it would go.
  std::size_t Find(std::string_view id, std::uint64_t hash) const;
  void EraseFromIndex(std::size_t place);
  void GrowIndex();
  // The position (in ranking order) of the block that holds key or would take it.
  std::size_t BlockOf(const Key& key) const;
  const Key* KeysOf(std::size_t block) const { return keys_.data() + std::size_t{order_[block]} * kCapacity; }
  Key* KeysOf(std::size_t block) { return keys_.data() + std::size_t{order_[block]} * kCapacity; }
  std::size_t SizeOf(std::size_t block) const { return sizes_[order_[block]]; }
  std::size_t IndexIn(std::size_t block, const Key& key) const;
  // The block a key of this leading integer most likely goes to, found from the small array alone.
  std::size_t LikelyBlockOf(std::uint64_t score) const;
  void Prefetch(std::size_t block) const;
  void Insert(const Key& key, std::size_t block);
  void Erase(const Key& key, std::size_t block);
  // Opens an empty block at position (in ranking order).
  void OpenBlock(std::size_t position);
  void CloseBlock(std::size_t position);
  void SetLast(std::size_t block);
  void RebuildCounts();
  void AddCount(std::size_t block, int delta);
  std::size_t CountBefore(std::size_t block) const;

  static constexpr std::size_t kCapacity = 129;  // keys one block has room for

  std::size_t size_ = 0;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<Place> places_;  // a power of two long, at most three quarters full
  // The block arena: kCapacity keys for each block, sorted best first, and each block's size.
  std::vector<Key> keys_;
  std::vector<std::uint16_t> sizes_;
  std::vector<std::uint32_t> freeBlocks_;
  // In ranking order: each block's place in the arena, last key, that key's leading integer and the
  // Fenwick tree of their sizes.
  std::vector<std::uint32_t> order_;
  std::vector<Key> lasts_;
  std::vector<std::uint64_t> lastScores_;
  std::vector<std::uint32_t> counts_;
};

}  // namespace quenvale::backend
