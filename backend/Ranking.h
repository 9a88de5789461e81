#pragma once

#include <cstddef>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <functional>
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
// position of any player in O(log N): an order-statistic tree over (score, identifier).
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
  std::size_t Size() const { return scores_.size(); }

 private:
  struct Better {
    bool operator()(const Entry& a, const Entry& b) const {
      const int order = CompareWholeNumbers(a.score, b.score);
      return order != 0 ? order > 0 : a.id < b.id;
    }
  };
  using Tree = __gnu_pbds::tree<Entry, __gnu_pbds::null_type, Better, __gnu_pbds::rb_tree_tag,
                                __gnu_pbds::tree_order_statistics_node_update>;

  Tree tree_;
  std::unordered_map<std::string, std::string> scores_;  // id -> score, the key of its tree entry
};

}  // namespace quenvale::backend
