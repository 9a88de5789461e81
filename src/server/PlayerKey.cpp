/*
 * Reads the player's key from the store, sends it as a bearer header and keeps a newly issued one,
 * with the same format check on reading and on writing.
 */
#include "server/PlayerKey.h"

#include <optional>
#include <string>

#include "core/StoreKeys.h"
#include "platform/storage/SecureStore.h"
#include "wire/Records.h"

namespace quenvale {

bool IsPlayerKey(std::string_view text) {
  if (text.size() != 64)
    return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
      return false;
  }
  return true;
}

std::string StoredPlayerKey(const SecureStore* store) {
  std::string key = store != nullptr ? store->GetString(keys::Player_Key, "") : std::string();
  // A malformed stored key counts as none, so no header is added for it.
  return IsPlayerKey(key) ? key : std::string();
}

std::string AddPlayerKeyHeader(const SecureStore* store, HttpHeaders& headers) {
  std::string key = StoredPlayerKey(store);
  if (!key.empty())
    headers.emplace_back("Authorization", "Bearer " + key);
  return key;
}

void KeepIssuedPlayerKey(SecureStore* store, std::string_view answer) {
  // The plain text search spares parsing answers that carry no key.
  if (store == nullptr || answer.find("\"PlayerKey\"") == std::string_view::npos)
    return;
  const std::optional<GameStateResponse> response = ReadGameStateResponse(answer);
  // A missing or malformed key leaves the stored one untouched.
  if (response && response->PlayerKey && IsPlayerKey(*response->PlayerKey))
    store->SetString(keys::Player_Key, *response->PlayerKey);
}

}  // namespace quenvale
