#pragma once

#include "platform/runtime/Component.h"

namespace quenvale {

class DesktopAds;
class Engine;
class Image;
class Text;

// The rewarded video of the desktop: a full-screen card with a title, a bouncing roll, a progress bar, a
// countdown and a close button, drawn with the engine's UI over everything else. It runs for its length
// unless closed early (by the player's close button, or by the stand-in's own early close), then removes
// itself and tells its DesktopAds how it ended.
class DesktopVideoBreak : public ComponentBase<DesktopVideoBreak> {
 public:
  // Builds the card as the last root of the last loaded scene; nullptr when no scene is loaded.
  static DesktopVideoBreak* Show(Engine& engine, DesktopAds& ads, float seconds, float closeEarlyAfter);

  DesktopVideoBreak() = default;
  DesktopVideoBreak(const DesktopVideoBreak&) = delete;
  DesktopVideoBreak& operator=(const DesktopVideoBreak&) = delete;
  ~DesktopVideoBreak() override;

  void Update() override;
  // Ends the break now; watched tells whether it ran to its end. Only the first call counts.
  void Finish(bool watched);

  float elapsed() const { return elapsed_; }
  float seconds() const { return seconds_; }

 private:
  void Animate();

  DesktopAds* ads_ = nullptr;
  float seconds_ = 5.0f;
  float closeEarlyAfter_ = -1.0f;  // below 0: only the close button ends it early
  float elapsed_ = 0.0f;
  bool finished_ = false;
  Image* roll_ = nullptr;
  Image* shadow_ = nullptr;
  Image* progress_ = nullptr;
  Text* countdown_ = nullptr;
  Text* title_ = nullptr;
};

}  // namespace quenvale
