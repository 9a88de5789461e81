#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/services/Device.h"

namespace quenvale {

// The desktop's device facts: those of the build and the machine, with the region of the user's first
// preferred locale.
class SdlDevice final : public HeadlessDevice {
 public:
  explicit SdlDevice(const std::filesystem::path& dataFolder,
                     const std::vector<std::filesystem::path>& machineIdFiles = DefaultMachineIdFiles());

  // The upper-case country of the first preferred locale ("" when it names none, or there is none).
  static std::string PreferredRegion();
  // The upper-case country part of a locale's country field ("us" -> "US"); "" when it is not 2-3 letters.
  static std::string NormaliseRegion(const char* country);
};

// The per-user folder where the desktop game keeps its data, created if needed; throws SdlError when
// SDL cannot name one.
std::filesystem::path SdlPrefPath();

}  // namespace quenvale
