#pragma once

#include <stdexcept>
#include <string>

namespace quenvale {

// Raised by the exact number type for a division by zero, a text that is not a number, or a value that
// does not fit the machine number it is converted to. The game keeps its values where these cannot occur
// and does not catch it.
class NumberError : public std::runtime_error {
 public:
  explicit NumberError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace quenvale
