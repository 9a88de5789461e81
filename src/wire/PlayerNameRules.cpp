/*
 * Judges player names for three uses: typing one in, uploading it, and showing it to others. Each
 * check first decodes the UTF-8 into code points, on which the length and character rules work,
 * while the bad-word check gets the original bytes. The typed-name and upload checks share the
 * content rules and differ in what surrounds them; a ranked name must pass both. Nothing is kept
 * between calls.
 */
#include "wire/PlayerNameRules.h"

#include <boost/locale/utf.hpp>
#include <optional>
#include <string>

namespace quenvale {

namespace {

using Utf8 = boost::locale::utf::utf_traits<char>;

// The code points of utf8, or nothing when it is not well-formed UTF-8.
std::optional<std::u32string> DecodeUtf8(std::string_view utf8) {
  std::u32string codePoints;
  // A code point takes at least one byte, so the byte count is enough room for them all.
  codePoints.reserve(utf8.size());
  auto it = utf8.begin();
  while (it != utf8.end()) {
    // decode moves the iterator past the sequence it read, which is what ends the loop.
    const boost::locale::utf::code_point c = Utf8::decode(it, utf8.end());
    // "Incomplete" is a sequence cut off by the end of the text, such as a lone 0xC2 as last byte.
    if (c == boost::locale::utf::illegal || c == boost::locale::utf::incomplete) {
      return std::nullopt;
    }
    codePoints.push_back(static_cast<char32_t>(c));
  }
  return codePoints;
}

std::size_t CountUtf16Units(const std::u32string& codePoints) {
  std::size_t units = 0;
  for (const char32_t c : codePoints) {
    units += c > 0xFFFF ? 2 : 1;
  }
  return units;
}

// Blanks, ASCII letters and digits, and _ ! § $ % & ( ) = ? ^ -.
bool IsNameCharacter(char32_t c) {
  if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9')) {
    return true;
  }
  return std::u32string_view(U" _!\u00A7$%&()=?^-").find(c) != std::u32string_view::npos;
}

// Refuses the three characters alone, in either case: "sx_" is reserved, "SX_Bob" is not.
bool IsReservedPrefixOnly(const std::u32string& codePoints) {
  return codePoints.size() == 3 && (codePoints[0] == U's' || codePoints[0] == U'S') &&
         (codePoints[1] == U'x' || codePoints[1] == U'X') && codePoints[2] == U'_';
}

// The rules shared by the name field and the upload: allowed characters only, not "SX_", no bad word.
std::optional<NameRefusal> RefuseContent(std::string_view utf8, const std::u32string& codePoints,
                                         const BadWordCheck& containsBadWord) {
  for (const char32_t c : codePoints) {
    if (!IsNameCharacter(c)) {
      return NameRefusal::Characters;
    }
  }
  // An empty BadWordCheck would throw if called, so it is tested first.
  if (IsReservedPrefixOnly(codePoints) || (containsBadWord && containsBadWord(utf8))) {
    return NameRefusal::NotAllowed;
  }
  return std::nullopt;
}

bool PassesContentRules(std::string_view utf8, const std::u32string& codePoints,
                        const BadWordCheck& containsBadWord) {
  return !RefuseContent(utf8, codePoints, containsBadWord);
}

}  // namespace

std::optional<std::size_t> Utf16Length(std::string_view utf8) {
  const std::optional<std::u32string> codePoints = DecodeUtf8(utf8);
  if (!codePoints) {
    return std::nullopt;
  }
  return CountUtf16Units(*codePoints);
}

std::optional<NameRefusal> RefusePlayerName(std::string_view utf8, const BadWordCheck& containsBadWord) {
  const std::optional<std::u32string> codePoints = DecodeUtf8(utf8);
  if (!codePoints) {
    return NameRefusal::Characters;
  }
  if (codePoints->empty()) {
    return NameRefusal::Empty;
  }
  // Seven emoji beyond U+FFFF count 14 units, so they give TooLong before their characters are
  // looked at.
  if (CountUtf16Units(*codePoints) > kMaxPlayerNameLength) {
    return NameRefusal::TooLong;
  }
  // front() needs the check for an empty name above.
  if (codePoints->front() == U' ') {
    return NameRefusal::LeadingBlank;
  }
  return RefuseContent(utf8, *codePoints, containsBadWord);
}

bool IsAcceptedPlayerName(std::string_view utf8, const BadWordCheck& containsBadWord) {
  return !RefusePlayerName(utf8, containsBadWord);
}

std::string_view RefusalText(NameRefusal refusal) {
  switch (refusal) {
    case NameRefusal::Empty:
      return "Type a name";
    case NameRefusal::TooLong:
      return "At most 13 characters";
    case NameRefusal::LeadingBlank:
      return "A name cannot start with a blank";
    case NameRefusal::Characters:
      return "Letters A-Z, digits and _ ! \u00A7 $ % & ( ) = ? ^ - only";
    case NameRefusal::NotAllowed:
      return "That name is not allowed";
  }
  // Reached only by a value outside the enumerators.
  return "That name is not allowed";
}

// Sets no limit on length and lets a leading blank pass; RankedPlayerName adds those rules.
bool IsUploadablePlayerName(std::string_view utf8, const BadWordCheck& containsBadWord) {
  if (utf8.empty() || utf8 == "Player") {
    return false;
  }
  const std::optional<std::u32string> codePoints = DecodeUtf8(utf8);
  return codePoints && PassesContentRules(utf8, *codePoints, containsBadWord);
}

std::optional<std::string> RankedPlayerName(std::string_view uploaded, const BadWordCheck& containsBadWord) {
  // Neither test covers the other: "Player" passes the first alone, a name of 14 letters the
  // second alone.
  if (IsAcceptedPlayerName(uploaded, containsBadWord) && IsUploadablePlayerName(uploaded, containsBadWord)) {
    return std::string(uploaded);
  }
  return std::nullopt;
}

bool IsNumberedPlayerName(std::string_view name) {
  constexpr std::string_view kPrefix = "Player ";
  if (!name.starts_with(kPrefix)) {
    return false;
  }
  const std::string_view digits = name.substr(kPrefix.size());
  // The size test comes first, so front() never meets an empty view. "Player 1000" to "Player
  // 99999" match; "Player 0123" does not.
  return digits.size() >= 4 && digits.size() <= 5 && digits.front() != '0' &&
         digits.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace quenvale
