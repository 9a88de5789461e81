#pragma once

namespace quenvale {

// The highest level any shop item can hold. Far beyond honest play (level 10,000 of the cheapest producer
// costs more than 10^860 paper at the built-in balance), and low enough that a price or a production at it
// stays a number of a few thousand digits. The game clamps a stored level to it and the server refuses an
// upload that holds more.
inline constexpr int kMaxShopLevel = 10000;

}  // namespace quenvale
