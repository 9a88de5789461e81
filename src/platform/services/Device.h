#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quenvale {

// Facts about the device and the build that the game reports or keys its data to.
class Device {
 public:
  virtual ~Device() = default;

  // The application's version text, e.g. "1.0.0".
  virtual std::string AppVersion() const = 0;
  // A stable identifier of this device for this app: the same on every run, never the raw machine id.
  virtual std::string UniqueDeviceId() const = 0;
  // The upper-case region code of the user's locale ("DE", "US"), or "" when unknown.
  virtual std::string RegionCode() const = 0;
  // "ANDROID", "LINUX", "WINDOWS" or "MACOS".
  virtual std::string PlatformName() const = 0;
};

// The upper-case name of the platform this build targets.
std::string CompiledPlatformName();

// The machine identity files tried in order: systemd's, then D-Bus's.
std::vector<std::filesystem::path> DefaultMachineIdFiles();

// The text that identifies this machine: the first of machineIdFiles that holds a machine id, else a random
// id kept in dataFolder (made and saved on first use, so it stays the same on later runs).
std::string MachineIdentity(const std::vector<std::filesystem::path>& machineIdFiles,
                            const std::filesystem::path& dataFolder);

// The app's own identifier for a machine: a keyed hash of its identity, as 64 lower-case hex digits, so
// that the machine id itself never leaves the device and other apps cannot link the two.
std::string AppDeviceId(std::string_view machineIdentity);

// Device facts without a windowing system: every fact is a settable field, so tests and tools can fake
// them, and front ends fill in what they know better (the SDL front end sets the locale's region).
class HeadlessDevice : public Device {
 public:
  // Facts of the build; the device id is left empty.
  HeadlessDevice();
  // Facts of the build and this machine's app device id; dataFolder keeps the fallback id.
  explicit HeadlessDevice(const std::filesystem::path& dataFolder,
                          const std::vector<std::filesystem::path>& machineIdFiles = DefaultMachineIdFiles());

  std::string AppVersion() const override { return appVersion; }
  std::string UniqueDeviceId() const override { return uniqueDeviceId; }
  std::string RegionCode() const override { return regionCode; }
  std::string PlatformName() const override { return platformName; }

  std::string appVersion;
  std::string uniqueDeviceId;
  std::string regionCode;
  std::string platformName;
};

}  // namespace quenvale
