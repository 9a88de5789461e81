#pragma once

#include "platform/services/Services.h"

namespace quenvale {

// Opens links with the desktop's handler for their scheme (the browser for web links).
class SdlUrlOpener final : public IUrlOpener {
 public:
  // False, quietly, when the text is not a URL with a scheme or the desktop has no handler for it.
  bool OpenUrl(std::string_view url) override;

  // A URL starts with a scheme: a letter, then letters, digits, '+', '-' or '.', then ':'. Anything else
  // (such as a text starting with '-') would reach the desktop's opener as something other than a link.
  static bool HasScheme(std::string_view url);
};

}  // namespace quenvale
