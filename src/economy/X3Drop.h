#pragma once

#include "core/BigRational.h"
#include "platform/runtime/Component.h"

namespace quenvale {

class Image;

// A drop that falls across the screen and is tapped for a rewarded video: the x3 booster, or the bonus
// amount of paper.
class X3Drop : public ComponentBase<X3Drop> {
 public:
  // The video sign on the drop, coloured by the availability of rewarded videos.
  Image* VideoAdImage = nullptr;
  // The paper the bonus drop grants.
  BigRational amount;

  void SetAmount(const BigRational& value) { amount = value; }
};

}  // namespace quenvale
