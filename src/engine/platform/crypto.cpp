/*
 * Wraps nettle's keyed digest and turns bytes into text and back. The functions share no state:
 * each works in local contexts and buffers and returns its result by value. Base64Decode is the
 * one that can refuse its input, and it checks the text itself before nettle sees it.
 */
#include "engine/platform/crypto.h"

#include <nettle/base64.h>
#include <nettle/hmac.h>

namespace engine::crypto {

Md5Digest HmacMd5(std::string_view key, std::string_view data) {
    hmac_md5_ctx context;
    hmac_md5_set_key(&context, key.size(), reinterpret_cast<const uint8_t*>(key.data()));
    hmac_md5_update(&context, data.size(), reinterpret_cast<const uint8_t*>(data.data()));
    Md5Digest out{};
    hmac_md5_digest(&context, out.size(), out.data());
    return out;
}

std::string Base64Encode(std::span<const uint8_t> bytes) {
    std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '=');
    if (!bytes.empty()) base64_encode_raw(out.data(), bytes.size(), bytes.data());
    return out;
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
    // Padded Base64 comes in groups of four, so "TQ=" is refused, while empty text passes and
    // yields an empty vector.
    if (text.size() % 4 != 0) return std::nullopt;
    // nettle's decoder skips white space; the digest file's text must be exact, so the alphabet is checked here.
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                        c == '/';
        // Padding only in the last two places, and nothing but padding after it.
        bool padding = c == '=' && i + 2 >= text.size() && (i + 1 == text.size() || text[i + 1] == '=');
        if (!alphabet && !padding) return std::nullopt;
    }
    // An upper bound that ignores padding: "TQ==" gets (4 + 1) * 6 / 8 = 3 bytes but decodes to
    // one, so the final resize drops the rest.
    std::vector<uint8_t> out(BASE64_DECODE_LENGTH(text.size()));
    if (text.empty()) return out;
    base64_decode_ctx context;
    base64_decode_init(&context);
    size_t length = out.size();
    if (!base64_decode_update(&context, &length, out.data(), text.size(), text.data()) ||
        !base64_decode_final(&context)) {
        return std::nullopt;
    }
    out.resize(length);
    return out;
}

std::string HexUpper(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out(bytes.size() * 2, '0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        // High nibble first: 0x3F gives '3', then 'F'.
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 0xF];
    }
    return out;
}

}  // namespace engine::crypto
