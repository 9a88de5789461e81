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

}  // namespace quenvale::utf8
