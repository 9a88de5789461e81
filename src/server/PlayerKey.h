#pragma once

#include <string>
#include <string_view>

#include "platform/services/HttpClient.h"

namespace quenvale {

class SecureStore;

// The key the server issues to this player with the answer to its first upload, which every later upload
// presents as "Authorization: Bearer KEY": the identifier names the player, the key proves it. Kept
// sealed in the secure store ("Player_Key"), so an exported save carries it along with the identifier.

// Whether text has the form of an issued key: 64 lower-case hexadecimal digits.
bool IsPlayerKey(std::string_view text);

// The stored key, or "" when none is stored or the stored one is not of the issued form (store may be null).
std::string StoredPlayerKey(const SecureStore* store);

// Adds the header that presents the stored key, and gives the key presented ("" when none is stored: no
// header then).
std::string AddPlayerKeyHeader(const SecureStore* store, HttpHeaders& headers);

// Keeps the key an upload's answer issues; an answer without one (or not an answer) changes nothing.
void KeepIssuedPlayerKey(SecureStore* store, std::string_view answer);

// Whether an upload's status says the server refused the key it presented (or that it presented none).
inline bool RefusesPlayerKey(int status) {
  return status == 401;
}

}  // namespace quenvale
