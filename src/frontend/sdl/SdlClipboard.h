#pragma once

#include "platform/services/Services.h"

namespace quenvale {

// The desktop's clipboard through SDL; needs SDL's video started (the window does that).
class SdlClipboard final : public IClipboard {
 public:
  bool SetText(std::string_view text) override;
  std::optional<std::string> GetText() const override;
};

}  // namespace quenvale
