#include "backend/KeyCheck.h"

namespace quenvale::backend {

KeyVerdict CheckPlayerKey(const PlayerKeys& keys, std::string_view presented, const PlayerRow* before,
                          std::int64_t now, PlayerRow& row) {
  KeyVerdict verdict;
  const auto issue = [&](std::int64_t issuedMillis) {
    verdict.issued = keys.KeyFor(row.id, issuedMillis);
    row.hasKey = true;
    row.keyHash = PlayerKeys::Hash(verdict.issued);
    row.keyIssuedMillis = issuedMillis;
  };
  if (before == nullptr || !before->hasKey) {
    issue(now);  // what it presents is no key of ours
    return verdict;
  }
  row.hasKey = true;
  row.keyHash = before->keyHash;
  if (!presented.empty()) {
    verdict.refused = !PlayerKeys::Matches(before->keyHash, presented);
    row.keyIssuedMillis = 0;  // presented: never handed out again
    return verdict;
  }
  const std::int64_t issued = before->keyIssuedMillis;
  if (issued <= 0 || now - issued >= kKeyReissueMillis) {
    verdict.refused = true;
    return verdict;
  }
  // Never presented yet: the same key again, or a new one when this process did not issue it.
  issue(issued);
  if (row.keyHash != before->keyHash)
    issue(now);
  return verdict;
}

}  // namespace quenvale::backend
