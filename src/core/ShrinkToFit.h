#pragma once

#include <string>

#include "platform/runtime/Component.h"

namespace quenvale {

// Keeps its object's label on one line inside the box: the font is the largest size up to
// largestFontSize (and no smaller than smallestFontSize) at which the text is no wider than the box. Fit()
// right after a SetText applies it in the same frame; Update catches a text set by anyone else.
class ShrinkToFit : public ComponentBase<ShrinkToFit> {
 public:
  float largestFontSize = 120.0f;
  float smallestFontSize = 40.0f;

  // Refits when the text or the box width changed since the last fit.
  void Fit();

  void Start() override { Fit(); }
  void Update() override { Fit(); }

 private:
  bool fitted_ = false;
  std::string fittedText_;
  float fittedWidth_ = 0.0f;
};

}  // namespace quenvale
