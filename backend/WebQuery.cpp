/*
 * Turns a request target into a path and decoded query parameters, and escapes text for the way
 * back out. ParseWebTarget splits the raw text and decodes each piece, WebTarget::Get then looks a
 * parameter up, and ParseCount turns digits into a bounded number. HtmlEscape and QueryEscape
 * prepare text for a page and for a query.
 */
#include "backend/WebQuery.h"

#include <charconv>

namespace quenvale::backend {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

std::optional<std::string> Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      // Both hex digits must lie inside the text: "%4" is refused, while "%41" gives 4 * 16 + 1 =
      // 65, 'A'.
      if (i + 2 >= text.size())
        return std::nullopt;
      const int high = HexDigit(text[i + 1]);
      const int low = HexDigit(text[i + 2]);
      if (high < 0 || low < 0)
        return std::nullopt;
      out.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

// An absent key and a repeated one both give nullopt; only the repeated one sets error, so the
// caller must look at error to tell them apart.
std::optional<std::string> WebTarget::Get(std::string_view key, std::string& error) const {
  std::optional<std::string> value;
  for (const auto& [k, v] : query) {
    if (k != key)
      continue;
    if (value) {
      error = "parameter " + std::string(key) + " given more than once";
      return std::nullopt;
    }
    value = v;
  }
  return value;
}

std::optional<WebTarget> ParseWebTarget(std::string_view target, std::size_t maxParameters) {
  WebTarget parsed;
  const std::size_t mark = target.find('?');
  parsed.path = target.substr(0, mark);
  if (mark == std::string_view::npos)
    return parsed;
  std::string_view rest = target.substr(mark + 1);
  while (!rest.empty()) {
    const std::size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    if (pair.empty())
      continue;
    // Checked before decoding, so a long query costs no more than maxParameters pairs. Empty
    // pairs, as in "a=1&&b=2", are skipped above and do not count.
    if (parsed.query.size() == maxParameters)
      return std::nullopt;
    // Splitting comes before decoding, so an encoded "%26" or "%3D" stays data. Only the first '='
    // splits: "a=b=c" gives "a" and "b=c", and a bare "a" gets an empty value.
    const std::size_t eq = pair.find('=');
    std::optional<std::string> key = Decode(pair.substr(0, eq));
    std::optional<std::string> value =
        Decode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
    if (!key || !value)
      return std::nullopt;
    parsed.query.emplace_back(std::move(*key), std::move(*value));
  }
  return parsed;
}

std::optional<long long> ParseCount(std::string_view text, long long min, long long max) {
  // Eighteen digits always fit a long long, so from_chars below cannot overflow; signs and spaces
  // are refused here.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  long long value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value < min || value > max)
    return std::nullopt;
  return value;
}

std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::string QueryEscape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // Unsigned, so that a byte above 0x7f shifts to an index from 0 to 15 in kHex rather than a
    // negative one: 0xC3 becomes "%C3".
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = byte > 0x20 && byte < 0x7f && c != '%' && c != '&' && c != '+' && c != '#' &&
                       c != '"' && c != '\'' && c != '<' && c != '>';
    if (plain) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
    }
  }
  return out;
}

}  // namespace quenvale::backend
