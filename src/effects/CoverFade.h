#pragma once

#include "platform/runtime/Component.h"

namespace quenvale {

class Image;

// A cover over the whole screen as a scene starts: its image fades from the colour it has at the first frame
// to transparent over `duration` seconds, then the object switches itself off. A cover that starts
// transparent goes at once.
class CoverFade : public ComponentBase<CoverFade> {
 public:
  float duration = 0.6f;  // set by the scene

  void Start() override;
  void Update() override;

 private:
  Image* image_ = nullptr;
  float startAlpha_ = 0.0f;
  float elapsed_ = 0.0f;
};

}  // namespace quenvale
