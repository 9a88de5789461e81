#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "backend/PlayerKeys.h"
#include "backend/Storage.h"

namespace quenvale::backend {

// How long a key that was never presented is handed out again to an upload without one: the answer that
// carried it may have been lost, or two first uploads crossed. A playing client presents it 5 s later.
inline constexpr std::int64_t kKeyReissueMillis = 10 * 60 * 1000;

// What an upload's key decided: refused, or accepted and perhaps issued a key.
struct KeyVerdict {
  bool refused = false;
  std::string issued;  // the key the answer carries, "" for none
};

// Whether an upload presenting presented ("" for none) may change before (null for a new identity) at the
// server time now; sets the key fields of row, the row the upload leaves. A new identity, or one stored
// before keys, is issued a key; one holding a key needs it, or, while that key was never presented and
// for kKeyReissueMillis after its issue, gets it again.
KeyVerdict CheckPlayerKey(const PlayerKeys& keys, std::string_view presented, const PlayerRow* before,
                          std::int64_t now, PlayerRow& row);

}  // namespace quenvale::backend
