#include "platform/services/Device.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace quenvale {

namespace {

// Keys the device-id hash, so the result is this app's alone.
constexpr std::string_view kDeviceIdContext = "quenvale-device-id";
// The fallback id's file in the data folder.
constexpr const char* kFallbackIdFile = "device_id";

static_assert(kDeviceIdContext.size() >= crypto_generichash_KEYBYTES_MIN);

std::string ToHex(const unsigned char* data, std::size_t size) {
  std::string hex(size * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), data, size);
  hex.pop_back();
  return hex;
}

// A machine id is 32 hex digits; an empty or "uninitialized" file (a system still booting for the first
// time) does not count.
bool IsMachineId(std::string_view text) {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

std::string ReadTrimmed(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return {};
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
  text.erase(std::find_if_not(text.rbegin(), text.rend(), isSpace).base(), text.end());
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), isSpace));
  return text;
}

void StartSodium() {
  if (sodium_init() < 0) {
    throw std::runtime_error("the crypto library could not start");
  }
}

std::string RandomId() {
  StartSodium();
  std::array<unsigned char, 16> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  return ToHex(bytes.data(), bytes.size());
}

// Writes the id next to its final name and renames it into place, so a run killed halfway leaves either
// no file or a whole one.
void SaveFallbackId(const std::filesystem::path& file, const std::string& id) {
  std::filesystem::path partial = file;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << id << '\n';
    if (!out.flush()) {
      return;  // the folder is not writable: the id lasts for this run only
    }
  }
  std::error_code ignored;
  std::filesystem::rename(partial, file, ignored);
}

}  // namespace

std::string CompiledPlatformName() {
#if defined(__ANDROID__)
  return "ANDROID";
#elif defined(_WIN32)
  return "WINDOWS";
#elif defined(__APPLE__)
  return "MACOS";
#else
  return "LINUX";
#endif
}

std::vector<std::filesystem::path> DefaultMachineIdFiles() {
  return {"/etc/machine-id", "/var/lib/dbus/machine-id"};
}

std::string MachineIdentity(const std::vector<std::filesystem::path>& machineIdFiles,
                            const std::filesystem::path& dataFolder) {
  for (const auto& file : machineIdFiles) {
    if (std::string id = ReadTrimmed(file); IsMachineId(id)) {
      return id;
    }
  }
  const std::filesystem::path fallback = dataFolder / kFallbackIdFile;
  if (std::string id = ReadTrimmed(fallback); IsMachineId(id)) {
    return id;
  }
  std::string id = RandomId();
  SaveFallbackId(fallback, id);
  return id;
}

std::string AppDeviceId(std::string_view machineIdentity) {
  StartSodium();
  std::array<unsigned char, 32> hash{};
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(machineIdentity.data()),
                     machineIdentity.size(), reinterpret_cast<const unsigned char*>(kDeviceIdContext.data()),
                     kDeviceIdContext.size());
  return ToHex(hash.data(), hash.size());
}

HeadlessDevice::HeadlessDevice() : appVersion(QUENVALE_APP_VERSION), platformName(CompiledPlatformName()) {}

HeadlessDevice::HeadlessDevice(const std::filesystem::path& dataFolder,
                               const std::vector<std::filesystem::path>& machineIdFiles)
    : HeadlessDevice() {
  uniqueDeviceId = AppDeviceId(MachineIdentity(machineIdFiles, dataFolder));
}

}  // namespace quenvale
