/*
 * Issues player keys and checks those presented. KeyFor turns an identifier and a time of issue
 * into the hex of an HMAC-SHA-256 under the secret the constructor drew, so equal arguments give
 * the same key for the life of the object. Hash makes the digest to store, Matches compares a
 * presented key with it, and BearerToken cuts the token out of a header value.
 */
#include "backend/PlayerKeys.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace quenvale::backend {

namespace {

std::string Hex(const unsigned char* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(2 * size, '0');
  for (std::size_t i = 0; i < size; ++i) {
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 0x0f];
  }
  return text;
}

}  // namespace

PlayerKeys::PlayerKeys() {
  if (RAND_bytes(secret_.data(), static_cast<int>(secret_.size())) != 1)
    throw std::runtime_error("no randomness for the player keys");
}

std::string PlayerKeys::KeyFor(std::string_view id, std::int64_t issuedMillis) const {
  // The colon keeps the two parts apart: a1 issued at 23 and a issued at 123 would otherwise give
  // the same message.
  const std::string message = std::string(id) + ":" + std::to_string(issuedMillis);
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
           reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &size) == nullptr)
    throw std::runtime_error("cannot derive a player key");
  return Hex(mac, size);
}

PlayerKeyHash PlayerKeys::Hash(std::string_view key) {
  PlayerKeyHash hash{};
  unsigned int size = 0;
  if (EVP_Digest(key.data(), key.size(), hash.data(), &size, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("cannot hash a player key");
  return hash;
}

bool PlayerKeys::Matches(const PlayerKeyHash& stored, std::string_view presented) {
  const PlayerKeyHash hash = Hash(presented);
  return CRYPTO_memcmp(hash.data(), stored.data(), hash.size()) == 0;
}

std::string_view BearerToken(std::string_view authorization) {
  constexpr std::string_view kScheme = "bearer ";
  // A value no longer than the scheme holds no token; returning here also keeps the loop below
  // within the text.
  if (authorization.size() <= kScheme.size())
    return {};
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    const char c = authorization[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kScheme[i])
      return {};
  }
  std::string_view token = authorization.substr(kScheme.size());
  while (!token.empty() && token.front() == ' ')
    token.remove_prefix(1);
  while (!token.empty() && token.back() == ' ')
    token.remove_suffix(1);
  return token;
}

}  // namespace quenvale::backend
