#pragma once

#include <optional>
#include <string_view>

#include "wire/PlayerNameRules.h"

namespace quenvale {

class IProfanityFilter;

// The name rules of wire/PlayerNameRules.h with the game's profanity service, consulted only once it is
// ready (filter may be null).
bool IsAcceptedPlayerName(std::string_view utf8, const IProfanityFilter* filter);
std::optional<NameRefusal> RefusePlayerName(std::string_view utf8, const IProfanityFilter* filter);
bool IsUploadablePlayerName(std::string_view utf8, const IProfanityFilter* filter);

}  // namespace quenvale
