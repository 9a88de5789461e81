#include "platform/ui/Utf8.h"

namespace quenvale::utf8 {
namespace {

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Expected sequence length for a lead byte, or 0 when the byte cannot begin a sequence.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80)
    return 1;
  if (lead >= 0xC2 && lead <= 0xDF)
    return 2;
  if (lead >= 0xE0 && lead <= 0xEF)
    return 3;
  if (lead >= 0xF0 && lead <= 0xF4)
    return 4;
  return 0;
}

}  // namespace

std::size_t CodePointLength(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  const std::size_t length = SequenceLength(lead);
  if (length <= 1 || pos + length > text.size())
    return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text[pos + i])))
      return 1;
  }
  // Overlong three- and four-byte forms, surrogates and code points above U+10FFFF are malformed.
  const auto second = static_cast<unsigned char>(text[pos + 1]);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
      (lead == 0xF4 && second > 0x8F))
    return 1;
  return length;
}

std::size_t CodePointCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += CodePointLength(text, pos))
    ++count;
  return count;
}

std::size_t PreviousCodePointStart(std::string_view text, std::size_t end) {
  // A well-formed sequence is at most four bytes long: try each possible start, nearest first.
  for (std::size_t back = 1; back <= 4 && back <= end; ++back) {
    const std::size_t start = end - back;
    if (IsContinuation(static_cast<unsigned char>(text[start])))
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

}  // namespace quenvale::utf8
