#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quenvale {

// Whether a text holds a bad word; an empty function checks nothing (the word lists are not loaded).
using BadWordCheck = std::function<bool(std::string_view)>;

// Longest name the name field keeps, in UTF-16 code units (what the rankings measure).
inline constexpr std::size_t kMaxPlayerNameLength = 13;

// Length of utf8 in UTF-16 code units (a character beyond U+FFFF counts 2), or nothing when utf8 is not
// well-formed UTF-8.
std::optional<std::size_t> Utf16Length(std::string_view utf8);

// Why a typed name is refused.
enum class NameRefusal { Empty, TooLong, LeadingBlank, Characters, NotAllowed };

// Whether the player may keep utf8 as the display name typed into the settings screen: 1 to 13 UTF-16
// units of valid UTF-8, no leading blank, no bad word, only blanks, ASCII letters and digits and
// _ ! § $ % & ( ) = ? ^ -, and not the reserved "SX_". Nothing when it may; else the first rule it breaks,
// in that order (a bad word and "SX_" are both "not allowed").
std::optional<NameRefusal> RefusePlayerName(std::string_view utf8, const BadWordCheck& containsBadWord);
bool IsAcceptedPlayerName(std::string_view utf8, const BadWordCheck& containsBadWord);

// The line the settings screen shows under the name field for a refusal.
std::string_view RefusalText(NameRefusal refusal);

// Whether a stored name may go out with an upload: the content rules above (bad words, characters, "SX_")
// and neither "" nor the bare default "Player", which the uploader replaces by a numbered one.
bool IsUploadablePlayerName(std::string_view utf8, const BadWordCheck& containsBadWord);

// The uploaded name as other players see it: the name itself when it passes both rules above, else
// nothing (the server then ranks the player as "Player " and a number of its own). Whatever a client
// sends, a name given holds no markup and no control character.
std::optional<std::string> RankedPlayerName(std::string_view uploaded, const BadWordCheck& containsBadWord);

// Whether name has the form of the numbered default, "Player " and 4 or 5 digits.
bool IsNumberedPlayerName(std::string_view name);

}  // namespace quenvale
