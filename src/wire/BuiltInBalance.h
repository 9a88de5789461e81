#pragma once

#include <string>

namespace quenvale {

// The default balance as one JSON text in the form of BalanceResponse. It is stored under "Balance" on
// the first start and read whenever that key is missing; the text lives for the whole program.
const std::string& BuiltInBalanceText();

}  // namespace quenvale
