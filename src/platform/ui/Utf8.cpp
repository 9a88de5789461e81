/*
 * Splits UTF-8 text into code points with Boost.Locale's decoder. CodePointLength sets the
 * boundaries, and counting, stepping back, truncating and log quoting all build on it, so they
 * agree on where a code point starts even in malformed text. Decode is the strict one: it gives up
 * at the first malformed sequence.
 */
#include "platform/ui/Utf8.h"

#include <boost/locale/utf.hpp>

namespace quenvale::utf8 {
namespace {

using Traits = boost::locale::utf::utf_traits<char>;

bool IsMalformed(boost::locale::utf::code_point c) {
  return c == boost::locale::utf::illegal || c == boost::locale::utf::incomplete;
}

}  // namespace

std::size_t CodePointLength(std::string_view text, std::size_t pos) {
  const char* begin = text.data() + pos;
  const char* it = begin;
  // The decoder may have moved past several bytes before it failed, so its position is ignored and
  // just one byte is taken.
  if (IsMalformed(Traits::decode(it, text.data() + text.size())))
    return 1;
  return static_cast<std::size_t>(it - begin);
}

std::size_t CodePointCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += CodePointLength(text, pos))
    ++count;
  return count;
}

std::size_t PreviousCodePointStart(std::string_view text, std::size_t end) {
  // A well-formed sequence is at most four bytes long: try each possible start, nearest first.
  for (std::size_t back = 1; back <= static_cast<std::size_t>(Traits::max_width) && back <= end; ++back) {
    const std::size_t start = end - back;
    if (Traits::is_trail(text[start]))
      continue;
    // The sequence found must reach exactly to end. For the bytes C3 A9 and end 2, C3 has length 2
    // and its start 0 is returned. For 61 A9, 61 has length 1 instead of 2, so the stray A9 stands
    // alone at 1.
    return CodePointLength(text, start) == back ? start : end - 1;
  }
  return end - 1;
}

std::string_view Truncate(std::string_view text, std::size_t maxCodePoints) {
  std::size_t pos = 0;
  for (std::size_t count = 0; pos < text.size() && count < maxCodePoints; ++count)
    pos += CodePointLength(text, pos);
  return text.substr(0, pos);
}

std::optional<std::u32string> Decode(std::string_view text) {
  std::u32string codePoints;
  // The byte count is an upper bound, as each code point takes at least one byte.
  codePoints.reserve(text.size());
  const char* it = text.data();
  const char* end = text.data() + text.size();
  while (it != end) {
    const boost::locale::utf::code_point c = Traits::decode(it, end);
    if (IsMalformed(c))
      return std::nullopt;
    codePoints.push_back(static_cast<char32_t>(c));
  }
  return codePoints;
}

std::string QuotedForLog(std::string_view text, std::size_t maxBytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string quoted = "\"";
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t length = CodePointLength(text, pos);
    // maxBytes counts bytes of the source, not of the escaped output. With 64, a three-byte code
    // point at 62 would reach 65 and is left out whole.
    if (pos + length > maxBytes)
      break;
    const std::string_view point = text.substr(pos, length);
    pos += length;
    const auto first = static_cast<unsigned char>(point[0]);
    // A malformed byte counts as a code point of its own; a well-formed one decodes.
    const bool malformed = length == 1 && first >= 0x80;
    const char32_t c = malformed ? char32_t{0} : Decode(point)->front();
    // Besides the malformed: controls, and the separators and direction marks that would break the line
    // or turn its order around in a viewer.
    const bool escaped = malformed || c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029 ||
                         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += point;
    } else if (escaped) {
      for (const char byte : point) {
        const auto b = static_cast<unsigned char>(byte);
        quoted += "\\x";
        // High half first: 0x9F is written as \x9F.
        quoted += kHex[b >> 4];
        quoted += kHex[b & 0xF];
      }
    } else {
      quoted += point;
    }
  }
  quoted += '"';
  if (pos < text.size())
    quoted += "... (" + std::to_string(text.size()) + " bytes)";
  return quoted;
}

}  // namespace quenvale::utf8
