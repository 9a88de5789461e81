#include "server/PlayerName.h"

#include <optional>
#include <string>

#include "platform/services/Services.h"
#include "platform/ui/Utf8.h"

namespace quenvale {

namespace {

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

bool IsReservedPrefixOnly(const std::u32string& codePoints) {
  return codePoints.size() == 3 && (codePoints[0] == U's' || codePoints[0] == U'S') &&
         (codePoints[1] == U'x' || codePoints[1] == U'X') && codePoints[2] == U'_';
}

// The rules shared by the name field and the upload: no bad word, allowed
// characters only, not "SX_".
bool PassesContentRules(std::string_view utf8, const std::u32string& codePoints,
                        const IProfanityFilter* filter) {
  for (const char32_t c : codePoints) {
    if (!IsNameCharacter(c)) {
      return false;
    }
  }
  if (IsReservedPrefixOnly(codePoints)) {
    return false;
  }
  return filter == nullptr || !filter->IsReady() || !filter->ContainsBadWord(utf8);
}

}  // namespace

std::optional<std::size_t> Utf16Length(std::string_view utf8) {
  const std::optional<std::u32string> codePoints = utf8::Decode(utf8);
  if (!codePoints) {
    return std::nullopt;
  }
  return CountUtf16Units(*codePoints);
}

bool IsAcceptedPlayerName(std::string_view utf8, const IProfanityFilter* filter) {
  const std::optional<std::u32string> codePoints = utf8::Decode(utf8);
  if (!codePoints || codePoints->empty() || CountUtf16Units(*codePoints) > kMaxPlayerNameLength) {
    return false;
  }
  if (codePoints->front() == U' ') {
    return false;
  }
  return PassesContentRules(utf8, *codePoints, filter);
}

bool IsUploadablePlayerName(std::string_view utf8, const IProfanityFilter* filter) {
  if (utf8.empty() || utf8 == "Player") {
    return false;
  }
  const std::optional<std::u32string> codePoints = utf8::Decode(utf8);
  return codePoints && PassesContentRules(utf8, *codePoints, filter);
}

}  // namespace quenvale
