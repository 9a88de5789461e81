#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quenvale::utf8 {

// The one UTF-8 decoder of the game, for text editing, layout and name rules. The editing helpers never
// reject malformed input: a byte that does not begin a complete, well-formed sequence counts as one code
// point of its own, so every byte of any text belongs to exactly one code point and editing can never split
// a valid character. Overlong forms, surrogates and code points above U+10FFFF are malformed.

// Length in bytes of the code point that starts at text[pos] (1 for a malformed byte); pos < text.size().
std::size_t CodePointLength(std::string_view text, std::size_t pos);
// Number of code points.
std::size_t CodePointCount(std::string_view text);
// Start of the code point that ends at end (0 < end <= text.size()).
std::size_t PreviousCodePointStart(std::string_view text, std::size_t end);
// The longest prefix of at most maxCodePoints code points.
std::string_view Truncate(std::string_view text, std::size_t maxCodePoints);

// The code points of text, or nothing when any of it is not well-formed UTF-8.
std::optional<std::u32string> Decode(std::string_view text);

// Any text made safe for one line of a log, in double quotes: at most maxBytes of it, cut between code
// points; control characters (C0, DEL, C1), line and paragraph separators, direction overrides and
// isolates, the quote, the backslash and malformed bytes are escaped (\n, \t, \r, \", \\, else \xNN per
// byte). A text cut short is followed by its length: "abc..." (300 bytes).
std::string QuotedForLog(std::string_view text, std::size_t maxBytes = 64);

}  // namespace quenvale::utf8
