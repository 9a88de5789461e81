#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quenvale::backend {

// What the server keeps of a player's key: its SHA-256. The key is 256 random bits, so a fast hash is
// as strong as a slow one would be, and the database never holds a key that uploads would accept.
using PlayerKeyHash = std::array<unsigned char, 32>;

// The keys the server issues: 64 lower-case hex digits (256 bits). A key is derived from a secret drawn at
// random when the server starts, the identifier and the moment of issue, so the server can hand the same
// key once more to a client whose answer got lost (until the key is first presented) without ever storing
// the key itself. After a restart the secret is new, and such a client is issued a fresh key.
class PlayerKeys {
 public:
  PlayerKeys();  // draws the secret; throws std::runtime_error when no randomness is to be had

  std::string KeyFor(std::string_view id, std::int64_t issuedMillis) const;

  static PlayerKeyHash Hash(std::string_view key);
  // Whether presented is the key whose hash is stored, in time that does not depend on where they differ.
  static bool Matches(const PlayerKeyHash& stored, std::string_view presented);

 private:
  std::array<unsigned char, 32> secret_{};
};

// The token of an "Authorization" header of the form "Bearer TOKEN" (the scheme in any case), or "" for
// any other value.
std::string_view BearerToken(std::string_view authorization);

}  // namespace quenvale::backend
