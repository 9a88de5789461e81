#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/PlainStore.h"
#include "platform/storage/StoredValueRules.h"

namespace quenvale {

// The encrypted preference store, layered on a PlainStore: each value is kept under the same key in the
// plain store, as a sealed string. Keys are one space shared by both stores.
//
// A value is sealed with XChaCha20-Poly1305 under a fresh random nonce for every write, with the key name
// as associated data, so a value copied under another key does not open. The stored text is the base64
// form of nonce || ciphertext. The cipher key is derived at run time from the device identity and a random
// installation salt (kept in the plain store under kInstallSaltKey) and is never stored. A value that is
// absent, altered, truncated, moved or sealed on another device reads as the default.
//
// Init() must run before any Get or Set (they throw StoreError otherwise). Main thread only.
class SecureStore {
 public:
  // Where the installation salt lives in the plain store; no game key starts with "__".
  static constexpr const char* kInstallSaltKey = "__install_salt";
  // A fixed text sealed once the key is known to open the store, so that a later start can tell at once
  // whether this machine's key is the one the values were sealed with.
  static constexpr const char* kKeyCheckKey = "__key_check";
  // Keys of the store's own machinery start with this; they belong to this machine and never travel.
  static constexpr std::string_view kReservedKeyPrefix = "__";

  // plain must outlive this store. deviceIdentity is the device's unique identifier text.
  SecureStore(PlainStore& plain, std::string deviceIdentity);
  // Wipes the key material.
  ~SecureStore();
  SecureStore(const SecureStore&) = delete;
  SecureStore& operator=(const SecureStore&) = delete;

  // Creates the installation salt on the first run and derives the cipher key. Later calls do nothing.
  // Throws StoreError when the crypto library cannot start.
  //
  // Before writing anything it tells whether this key opens the store at all (SealedValuesUnreadable):
  // by the key check when the store has one, else by trying every stored value that has the sealed form.
  // When none opens, Init writes nothing (not even a new salt), so the caller can keep the store aside
  // untouched. Otherwise it adds the key check (and the salt on a first run).
  void Init();
  bool IsInitialized() const { return initialized_; }
  // Sealed values exist and this key opens none of them (the save came from another machine, or this
  // machine's identity changed). A single altered value among readable ones does not count.
  bool SealedValuesUnreadable() const { return unreadable_; }

  // True when the key holds any value, sealed or not.
  bool HasKey(std::string_view key) const;
  // Ints are sealed as their decimal text; a value that opens but is not such a text gives def.
  int GetInt(std::string_view key, int def = 0) const;
  void SetInt(std::string_view key, int value);
  std::string GetString(std::string_view key) const { return GetString(key, ""); }
  std::string GetString(std::string_view key, std::string_view def) const;
  void SetString(std::string_view key, std::string_view value);
  // The opened value when key holds a value sealed by this store; nothing when it is absent, plain, or
  // does not open here (altered, or sealed on another machine).
  std::optional<std::string> OpenStored(std::string_view key) const;

  // From now on every GetInt and GetString passes the value it opens through rules (which must outlive
  // this store, or be replaced first); nullptr reads every value as stored. OpenStored is never checked:
  // it is how a whole save is copied as it is.
  void SetRules(const StoredValueRules* rules) { rules_ = rules; }

  // Runs writes as one batch of the plain store (see PlainStore::Transaction); true when it committed.
  bool Transaction(const std::function<void()>& writes) { return plain_.Transaction(writes); }

  PlainStore& plain() const { return plain_; }

 private:
  static constexpr std::size_t kKeyBytes = 32;  // the cipher's key size
  static constexpr std::size_t kSaltBytes = 32;

  void RequireInit() const;
  std::string Seal(std::string_view key, std::string_view value) const;
  std::optional<std::string> Open(std::string_view key, std::string_view sealed) const;
  // The stored salt, or a fresh one (saltIsNew set) that is not stored yet.
  std::array<unsigned char, kSaltBytes> LoadOrMakeSalt(bool& saltIsNew) const;
  bool KeyOpensTheStore() const;

  PlainStore& plain_;
  std::string deviceIdentity_;  // wiped once the key is derived
  std::array<unsigned char, kKeyBytes> key_{};
  bool initialized_ = false;
  bool unreadable_ = false;
  const StoredValueRules* rules_ = nullptr;
};

}  // namespace quenvale
