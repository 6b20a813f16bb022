#include "engine/platform/crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace engine::crypto {

Md5Digest HmacMd5(std::string_view key, std::string_view data) {
    if (key.size() > static_cast<size_t>(INT_MAX)) throw std::invalid_argument("HMAC key too long");
    Md5Digest out{};
    unsigned int length = 0;
    // A null key pointer makes OpenSSL reuse a previous key, so an empty key must still point somewhere.
    static const unsigned char kNoKey = 0;
    const void* keyBytes = key.empty() ? static_cast<const void*>(&kNoKey) : key.data();
    if (!HMAC(EVP_md5(), keyBytes, static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
              data.size(), out.data(), &length) ||
        length != out.size()) {
        throw std::runtime_error("HMAC-MD5 is not available from libcrypto");
    }
    return out;
}

std::string Base64Encode(std::span<const uint8_t> bytes) {
    std::string out;
    out.resize(4 * ((bytes.size() + 2) / 3));
    if (bytes.empty()) return out;
    // EVP_EncodeBlock takes an int length; encode in chunks of whole 3-byte groups.
    constexpr size_t kChunk = 3 * 1024 * 1024;
    size_t written = 0;
    for (size_t at = 0; at < bytes.size(); at += kChunk) {
        size_t n = std::min(kChunk, bytes.size() - at);
        written += static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                                                       bytes.data() + at, static_cast<int>(n)));
    }
    out.resize(written);
    return out;
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0 || text.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                        c == '/';
        // Padding only in the last two places, and nothing but padding after it.
        bool padding = c == '=' && i + 2 >= text.size() && (i + 1 == text.size() || text[i + 1] == '=');
        if (!alphabet && !padding) return std::nullopt;
    }
    std::vector<uint8_t> out(text.size() / 4 * 3);
    if (text.empty()) return out;
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes.
    size_t pad = (text.back() == '=') + (text.size() >= 2 && text[text.size() - 2] == '=');
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

std::string HexUpper(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out(bytes.size() * 2, '0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 0xF];
    }
    return out;
}

}  // namespace engine::crypto
