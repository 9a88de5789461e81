#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quenvale {

class IProfanityFilter;

// Longest name the name field keeps, in UTF-16 code units (what the rankings measure).
inline constexpr std::size_t kMaxPlayerNameLength = 13;

// Length of utf8 in UTF-16 code units (a character beyond U+FFFF counts 2), or nothing when utf8 is not
// well-formed UTF-8.
std::optional<std::size_t> Utf16Length(std::string_view utf8);

// Whether the player may keep utf8 as the display name typed into the settings screen: 1 to 13 UTF-16
// units of valid UTF-8, no leading blank, no bad word (checked only once the filter is ready; filter may be
// null), only blanks, ASCII letters and digits and _ ! § $ % & ( ) = ? ^ -, and not the reserved "SX_".
bool IsAcceptedPlayerName(std::string_view utf8, const IProfanityFilter* filter);

// Whether a stored name may go out with an upload: the content rules above (bad words, characters, "SX_")
// and neither "" nor the bare default "Player", which the uploader replaces by a numbered one.
bool IsUploadablePlayerName(std::string_view utf8, const IProfanityFilter* filter);

}  // namespace quenvale
