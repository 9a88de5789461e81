#pragma once

#include <optional>
#include <string>
#include <string_view>

// Texts that travel between machines by copy and paste: bytes in base64 (the standard alphabet, with
// padding) and a checksum that tells a damaged paste from an intact one.
namespace quenvale::portable_text {

std::string ToBase64(std::string_view bytes);
// Nothing unless the whole text is strict base64.
std::optional<std::string> FromBase64(std::string_view text);
// A keyless BLAKE2b hash of 16 bytes as 32 lower-case hex digits: any changed, missing or extra byte
// changes it. It guards against accidents, not against someone who means to forge a text.
std::string Checksum(std::string_view bytes);

}  // namespace quenvale::portable_text
