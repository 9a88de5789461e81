#pragma once

#include <cstddef>
#include <string>

#include "wire/Records.h"

namespace quenvale::backend {

// Whether every field of an upload that the server reads holds a value of its type and range, as the
// client sends it: play times from 0 to a century, the production as the game's amount text, one level
// from 0 to kMaxShopLevel for each of shopItems, the random number and the counters in their ranges. why
// names the first field that does not.
bool FieldsInRange(const GameState& state, std::size_t shopItems, std::string& why);

}  // namespace quenvale::backend
