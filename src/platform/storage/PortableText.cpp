/*
 * Wraps libsodium so that bytes become pasteable text and come back, with a separate hash for
 * telling a damaged paste. The functions are independent: ToBase64 adds no checksum and FromBase64
 * tests none.
 */
#include "platform/storage/PortableText.h"

#include <sodium.h>

#include <array>
#include <cstring>

namespace quenvale::portable_text {
namespace {

constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL;
constexpr std::size_t kChecksumBytes = 16;

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

std::string ToBase64(std::string_view bytes) {
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), kVariant), '\0');
  sodium_bin2base64(text.data(), text.size(), Bytes(bytes), bytes.size(), kVariant);
  // The encoded length counts a closing NUL, which is cut here: 3 bytes need a buffer of 5 and
  // leave 4 characters.
  text.resize(std::strlen(text.c_str()));
  return text;
}

std::optional<std::string> FromBase64(std::string_view text) {
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  std::size_t size = 0;
  const char* end = nullptr;
  // Given an end pointer, libsodium reports success even when it stops at a foreign character, so
  // end must also have reached the end of the text.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), nullptr, &size, &end, kVariant) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  bytes.resize(size);
  return bytes;
}

std::string Checksum(std::string_view bytes) {
  std::array<unsigned char, kChecksumBytes> hash{};
  crypto_generichash(hash.data(), hash.size(), Bytes(bytes), bytes.size(), nullptr, 0);
  std::string hex(hash.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), hash.data(), hash.size());
  hex.pop_back();
  return hex;
}

}  // namespace quenvale::portable_text
