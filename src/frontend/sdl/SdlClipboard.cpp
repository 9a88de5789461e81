/*
 * Copies text to and from the desktop clipboard, bridging string views and SDL's null-terminated
 * strings.
 */
#include "frontend/sdl/SdlClipboard.h"

#include <string>

#include <SDL_clipboard.h>
#include <SDL_stdinc.h>

namespace quenvale {

bool SdlClipboard::SetText(std::string_view text) {
  return SDL_SetClipboardText(std::string(text).c_str()) == 0;
}

std::optional<std::string> SdlClipboard::GetText() const {
  if (!SDL_HasClipboardText())
    return std::nullopt;
  char* text = SDL_GetClipboardText();  // an empty text, never null, when it fails
  if (!text)
    return std::nullopt;
  std::string copy(text);
  // SDL allocated this text, so SDL_free releases it once it is copied.
  SDL_free(text);
  return copy;
}

}  // namespace quenvale
