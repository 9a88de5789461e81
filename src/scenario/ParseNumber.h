#pragma once

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace quenvale::scenario {

// Reads the whole of `text` as a number; false (out unspecified) when anything is left over, the value
// does not fit, or a floating-point value is not finite.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  if constexpr (std::is_floating_point_v<T>) {
    if (ec == std::errc() && !std::isfinite(out))
      return false;
  }
  return ec == std::errc() && ptr == end;
}

}  // namespace quenvale::scenario
