/*
 * Seals string and integer preferences with an authenticated cipher before a PlainStore keeps
 * them, and opens them again on reading. Init loads or draws the salt, hashes it with the device
 * identity into key_, and tests that key against what is stored before it writes anything. After
 * that, SetString passes a value through Seal into the plain store, and reads come back through
 * Open and then through the rules, if set. Open gives an empty optional for text that does not
 * decode or authenticate, which the getters turn into the caller's default.
 */
#include "platform/storage/SecureStore.h"

#include <sodium.h>

#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

namespace quenvale {

namespace {

constexpr int kBase64Variant = sodium_base64_VARIANT_ORIGINAL;
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// Separates this key's derivation from any other use of the same device identity.
constexpr std::string_view kKeyContext = "quenvale-secure-store-v1";
// Compared with the opened key check at each start, so changing this text makes KeyOpensTheStore
// return false for every store that already has one.
constexpr std::string_view kKeyCheckText = "quenvale-key-check";

static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == 32);
static_assert(crypto_generichash_KEYBYTES_MIN <= 32 && crypto_generichash_KEYBYTES_MAX >= 32);

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

std::string ToBase64(const unsigned char* data, std::size_t size) {
  // The encoded length counts a terminating NUL: three bytes need a buffer of 5, and strlen then
  // trims the text to its 4 characters.
  std::string text(sodium_base64_ENCODED_LEN(size, kBase64Variant), '\0');
  sodium_bin2base64(text.data(), text.size(), data, size, kBase64Variant);
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Decodes strict base64 (the whole text must be valid); nothing on failure.
std::optional<std::vector<unsigned char>> FromBase64(std::string_view text) {
  // An upper bound: 8 characters decode to at most 6 bytes and get room for 9; the added 3 covers
  // lengths that the division rounds down.
  std::vector<unsigned char> bytes(text.size() / 4 * 3 + 3);
  std::size_t size = 0;
  // With no ignore list and no end pointer, a space, line break or trailing character makes the
  // whole decode fail.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &size, nullptr,
                        kBase64Variant) != 0) {
    return std::nullopt;
  }
  bytes.resize(size);
  return bytes;
}

void Wipe(std::string& text) {
  sodium_memzero(text.data(), text.size());
  text.clear();
}

}  // namespace

SecureStore::SecureStore(PlainStore& plain, std::string deviceIdentity)
    : plain_(plain), deviceIdentity_(std::move(deviceIdentity)) {}

SecureStore::~SecureStore() {
  sodium_memzero(key_.data(), key_.size());
  Wipe(deviceIdentity_);
}

void SecureStore::Init() {
  if (initialized_) {
    return;
  }
  if (sodium_init() < 0) {
    throw StoreError("the crypto library could not start");
  }
  bool saltIsNew = false;
  std::array<unsigned char, kSaltBytes> salt = LoadOrMakeSalt(saltIsNew);

  crypto_generichash_state state;
  crypto_generichash_init(&state, salt.data(), salt.size(), key_.size());
  crypto_generichash_update(&state, Bytes(kKeyContext), kKeyContext.size());
  // The zero byte marks where the context ends, so that "ab" + "c" and "a" + "bc" would not feed
  // the hash the same bytes.
  const unsigned char separator = 0;
  crypto_generichash_update(&state, &separator, 1);
  crypto_generichash_update(&state, Bytes(deviceIdentity_), deviceIdentity_.size());
  crypto_generichash_final(&state, key_.data(), key_.size());

  sodium_memzero(&state, sizeof state);
  Wipe(deviceIdentity_);
  // Has to be set before the key check is written below, because SetString calls RequireInit.
  initialized_ = true;

  unreadable_ = !KeyOpensTheStore();
  if (unreadable_) {
    sodium_memzero(salt.data(), salt.size());
    return;  // the store stays exactly as it was found
  }
  if (saltIsNew || !plain_.HasKey(kKeyCheckKey)) {
    // Salt and key check commit together: a check sealed under a salt that was not stored could
    // not be opened at the next start.
    plain_.Transaction([&] {
      if (saltIsNew) {
        plain_.SetString(kInstallSaltKey, ToBase64(salt.data(), salt.size()));
      }
      SetString(kKeyCheckKey, kKeyCheckText);
    });
  }
  sodium_memzero(salt.data(), salt.size());
}

bool SecureStore::KeyOpensTheStore() const {
  if (plain_.HasKey(kKeyCheckKey)) {
    const auto check = Open(kKeyCheckKey, plain_.GetString(kKeyCheckKey));
    return check && *check == kKeyCheckText;
  }
  // A store from before the key check: any sealed value that opens proves the key.
  bool anySealed = false;
  bool anyOpens = false;
  plain_.ForEachString([&](std::string_view key, std::string_view value) {
    if (anyOpens || key == kInstallSaltKey) {
      return;
    }
    const auto bytes = FromBase64(value);
    if (!bytes || bytes->size() < kNonceBytes + kTagBytes) {
      return;  // a plain text ("PlayerName"), never sealed
    }
    anySealed = true;
    anyOpens = Open(key, value).has_value();
  });
  // Among three values of sealed form, one that opens is enough for true and none gives false; a
  // store without any, such as a new one, also gives true.
  return anyOpens || !anySealed;
}

std::array<unsigned char, SecureStore::kSaltBytes> SecureStore::LoadOrMakeSalt(bool& saltIsNew) const {
  std::array<unsigned char, kSaltBytes> salt{};
  if (auto stored = FromBase64(plain_.GetString(kInstallSaltKey)); stored && stored->size() == salt.size()) {
    std::memcpy(salt.data(), stored->data(), salt.size());
    sodium_memzero(stored->data(), stored->size());
    saltIsNew = false;
    return salt;
  }
  // First run (or a salt damaged beyond use, which leaves nothing sealed readable anyway).
  randombytes_buf(salt.data(), salt.size());
  saltIsNew = true;
  return salt;
}

void SecureStore::RequireInit() const {
  if (!initialized_) {
    throw StoreError("SecureStore used before Init()");
  }
}

std::string SecureStore::Seal(std::string_view key, std::string_view value) const {
  // Laid out as nonce, ciphertext, tag: the value "12" takes 24 + 2 + 16 = 42 bytes, stored as 56
  // base64 characters.
  std::vector<unsigned char> sealed(kNonceBytes + value.size() + kTagBytes);
  randombytes_buf(sealed.data(), kNonceBytes);
  unsigned long long cipherSize = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data() + kNonceBytes, &cipherSize, Bytes(value),
                                             value.size(), Bytes(key), key.size(), nullptr, sealed.data(),
                                             key_.data());
  return ToBase64(sealed.data(), kNonceBytes + static_cast<std::size_t>(cipherSize));
}

std::optional<std::string> SecureStore::Open(std::string_view key, std::string_view sealed) const {
  auto bytes = FromBase64(sealed);
  // Must come before the subtraction below, whose unsigned result would wrap for shorter input;
  // exactly 40 bytes is valid and can open to an empty string.
  if (!bytes || bytes->size() < kNonceBytes + kTagBytes) {
    return std::nullopt;
  }
  std::string value(bytes->size() - kNonceBytes - kTagBytes, '\0');
  unsigned long long valueSize = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(
          reinterpret_cast<unsigned char*>(value.data()), &valueSize, nullptr, bytes->data() + kNonceBytes,
          bytes->size() - kNonceBytes, Bytes(key), key.size(), bytes->data(), key_.data()) != 0) {
    return std::nullopt;
  }
  value.resize(static_cast<std::size_t>(valueSize));
  return value;
}

bool SecureStore::HasKey(std::string_view key) const {
  return plain_.HasKey(key);
}

std::string SecureStore::GetString(std::string_view key, std::string_view def) const {
  RequireInit();
  // An absent key, or one holding a plain int or float, reads as "" here, which does not open.
  auto value = Open(key, plain_.GetString(key));
  if (value && rules_) {
    value = rules_->Checked(key, std::move(*value));
  }
  return value ? std::move(*value) : std::string(def);
}

std::optional<std::string> SecureStore::OpenStored(std::string_view key) const {
  RequireInit();
  if (!plain_.HasKey(key))
    return std::nullopt;
  return Open(key, plain_.GetString(key));
}

void SecureStore::SetString(std::string_view key, std::string_view value) {
  RequireInit();
  plain_.SetString(key, Seal(key, value));
}

int SecureStore::GetInt(std::string_view key, int def) const {
  RequireInit();
  auto text = Open(key, plain_.GetString(key));
  if (text && rules_) {
    text = rules_->Checked(key, std::move(*text));
  }
  if (!text) {
    return def;
  }
  int value = 0;
  const char* end = text->data() + text->size();
  // The number must fill the whole text and fit an int: "12x" stops before the x and "99999999999"
  // is out of range, so both give def.
  auto [last, error] = std::from_chars(text->data(), end, value);
  return error == std::errc() && last == end && !text->empty() ? value : def;
}

void SecureStore::SetInt(std::string_view key, int value) {
  SetString(key, std::to_string(value));
}

}  // namespace quenvale
