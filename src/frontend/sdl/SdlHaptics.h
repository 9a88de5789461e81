#pragma once

#include "frontend/sdl/SdlHandles.h"
#include "platform/services/Services.h"

namespace quenvale {

// Vibration through SDL: the rumble of the first haptic device, else of the first game controller that
// can rumble. Without either, IsSupported is false and Play does nothing.
class SdlHaptics final : public IHaptics {
 public:
  SdlHaptics();
  ~SdlHaptics() override;
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;

  bool IsSupported() const override { return haptic_ != nullptr || controller_ != nullptr; }
  void Play(HapticType type) override;

 private:
  SdlSubsystem subsystems_;
  HapticPtr haptic_;
  ControllerPtr controller_;
};

}  // namespace quenvale
