#pragma once

namespace quenvale {

// The opening scene with the intro. What the game scene needs of it now is its class-wide hand-over flag.
class SplashScene {
 public:
  // The intro had reached its white end when the game scene took over.
  static bool UntilWhite;
};

}  // namespace quenvale
