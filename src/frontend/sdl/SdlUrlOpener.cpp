/*
 * Checks that text looks like a link before SDL passes it to the desktop.
 */
#include "frontend/sdl/SdlUrlOpener.h"

#include <cctype>
#include <string>

#include <SDL_misc.h>

namespace quenvale {

bool SdlUrlOpener::HasScheme(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
    return false;
  for (std::size_t i = 1; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
      return false;
  }
  // The loop stops at the colon, so this also refuses whitespace after it, as in "mailto:a b".
  return url.find_first_of(" \t\r\n") == std::string_view::npos;
}

bool SdlUrlOpener::OpenUrl(std::string_view url) {
  if (!HasScheme(url))
    return false;
  // The copy supplies the terminating null that a string_view may lack.
  return SDL_OpenURL(std::string(url).c_str()) == 0;
}

}  // namespace quenvale
