#pragma once
// Message digests and their text forms, through nettle (the same library in the browser build). Used to
// seal the save file: a keyed digest of its bytes is kept beside it, so a hand-edited file is noticed on the
// next start.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::crypto {

/// The 16 bytes of an MD5-based digest.
using Md5Digest = std::array<uint8_t, 16>;

/// HMAC (RFC 2104) over MD5 of `data` keyed with `key`.
Md5Digest HmacMd5(std::string_view key, std::string_view data);

/// Standard Base64 with padding, no line breaks.
std::string Base64Encode(std::span<const uint8_t> bytes);
/// The bytes of standard padded Base64 text, or nothing when the text is not such Base64.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

/// Upper-case hexadecimal without separators ("0A1B...").
std::string HexUpper(std::span<const uint8_t> bytes);

}  // namespace engine::crypto
