#pragma once

#include <cstddef>
#include <string_view>

namespace quenvale::utf8 {

// Small UTF-8 helpers for text editing and layout. Malformed input is never rejected: a byte that does not
// begin a complete, well-formed sequence counts as one code point of its own, so every byte of any text
// belongs to exactly one code point and editing can never split a valid character.

// Length in bytes of the code point that starts at text[pos] (1 for a malformed byte); pos < text.size().
std::size_t CodePointLength(std::string_view text, std::size_t pos);
// Number of code points.
std::size_t CodePointCount(std::string_view text);
// Start of the code point that ends at end (0 < end <= text.size()).
std::size_t PreviousCodePointStart(std::string_view text, std::size_t end);
// The longest prefix of at most maxCodePoints code points.
std::string_view Truncate(std::string_view text, std::size_t maxCodePoints);

}  // namespace quenvale::utf8
