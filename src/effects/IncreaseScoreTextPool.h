#pragma once

#include "effects/IncreaseScoreText.h"
#include "effects/SimplePool.h"

namespace quenvale {

// The floating score texts. Texts stay active all the time, so a text is free while it is ready (its
// animation has ended), not while inactive.
class IncreaseScoreTextPool : public SimplePool<IncreaseScoreText> {
 protected:
  bool IsFree(const IncreaseScoreText& text) const override { return text.isReady; }
};

}  // namespace quenvale
