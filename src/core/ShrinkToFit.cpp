#include "core/ShrinkToFit.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/GameObject.h"
#include "platform/ui/Text.h"

namespace quenvale {

void ShrinkToFit::Fit() {
  Text* label = gameObject().GetComponent<Text>();
  if (!label)
    return;
  const float boxWidth = gameObject().rect.size.x;
  if (fitted_ && label->text() == fittedText_ && boxWidth == fittedWidth_)
    return;
  fitted_ = true;
  fittedText_ = label->text();
  fittedWidth_ = boxWidth;
  label->wrap = false;
  // Text widths are in proportion to the font size, so one measure at the present size gives the size
  // that fills the box; whole sizes keep the set of fonts the window opens small.
  const float width = label->preferredWidth();
  const float wanted = width > 0.0f ? std::floor(label->fontSize * boxWidth / width) : largestFontSize;
  label->fontSize = std::clamp(wanted, smallestFontSize, largestFontSize);
}

}  // namespace quenvale
