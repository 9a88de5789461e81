#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quenvale {

// What the values of a store's keys may be, as the program that keeps them knows it. A SecureStore given
// rules passes every value it opens through them before a read hands it on, so a value edited or damaged
// outside the program never reaches the code that reads it.
class StoredValueRules {
 public:
  virtual ~StoredValueRules() = default;

  // The text a read of key gives when the store holds text: text itself when it lies within the key's
  // range, the range's highest value when it lies above, and nothing when it lies below or is no value of
  // the key's kind (the read then gives the caller's default). A key without a rule reads as stored.
  virtual std::optional<std::string> Checked(std::string_view key, std::string text) const = 0;
};

}  // namespace quenvale
