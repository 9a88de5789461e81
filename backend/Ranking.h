#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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
// It is an order-statistic tree of two levels kept for the cache: sorted blocks of up to 128 compact keys,
// the blocks' last keys in one array to find a block by binary search, and a Fenwick tree of the blocks'
// sizes for the number of players before a block. A key is 24 bytes with no pointer to follow: the digit
// count and leading 15 digits of the score in one integer, its next 19 digits in a second, the identifier's
// first 4 bytes and the player's slot in a third; the slot's full score and identifier decide only the ties
// of those integers.
class Ranking {
 public:
  struct Entry {
    std::string score;  // canonical whole number
    std::string id;
  };

  // Puts the player at score (moving them if ranked already).
  void Update(const std::string& id, std::string score);
  void Remove(const std::string& id);
  void Clear();

  // 0-based position, or nothing for a player not in this ranking.
  std::optional<std::size_t> PositionOf(const std::string& id) const;
  const std::string* ScoreOf(const std::string& id) const;
  // The first n entries, best first.
  std::vector<Entry> Top(std::size_t n) const;
  std::size_t Size() const { return index_.size(); }

 private:
  struct Key {
    std::uint64_t score = 0;   // digit count << 50 | the leading 15 digits, padded with zeros
    std::uint64_t next = 0;    // the 19 digits after those, padded with zeros
    std::uint32_t idHead = 0;  // the identifier's first 4 bytes, big-endian, padded with zeros
    std::uint32_t slot = 0;
  };
  struct Slot {
    std::string id;
    std::string score;
    Key key;
  };

  bool Better(const Key& a, const Key& b) const;
  Key MakeKey(std::uint32_t slot) const;
  // The block that holds key or would take it.
  std::size_t BlockOf(const Key& key) const;
  void Insert(const Key& key);
  void Erase(const Key& key);
  void RebuildCounts();
  void AddCount(std::size_t block, int delta);
  std::size_t CountBefore(std::size_t block) const;

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::unordered_map<std::string, std::uint32_t> index_;  // id -> slot
  std::vector<std::vector<Key>> blocks_;                  // each sorted best first, none empty
  std::vector<Key> lasts_;                                // the last key of each block
  std::vector<std::size_t> counts_;                       // Fenwick tree over the blocks' sizes
};

}  // namespace quenvale::backend
