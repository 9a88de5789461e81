#pragma once

#include "effects/IncreaseScoreText.h"
#include "effects/SimplePool.h"

namespace quenvale {

// The floating score texts. Texts stay active all the time, so a text is free while it is ready (its
// animation has ended), not while inactive.
class IncreaseScoreTextPool : public SimplePool<IncreaseScoreText> {
 public:
  // Texts still rising or fading.
  int BusyCount() const {
    int busy = 0;
    for (const IncreaseScoreText* text : pooledObjects)
      busy += text->isReady ? 0 : 1;
    return busy;
  }

 protected:
  bool IsFree(const IncreaseScoreText& text) const override { return text.isReady; }
};

}  // namespace quenvale
