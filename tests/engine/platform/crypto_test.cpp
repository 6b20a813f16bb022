// The save file's digest primitives: HMAC-MD5 against the published RFC 2202 vectors, and the Base64 and
// hexadecimal forms the digest file stores and compares.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/crypto.h"

namespace engine::crypto {
namespace {

std::string Bytes(size_t count, char value) { return std::string(count, value); }

// The keys are 4, 16, 25 and 80 bytes long. MD5 works on 64-byte blocks, so an 80-byte key is
// hashed first while the shorter ones are padded, and both paths are covered. The expected text is
// upper case without separators, and the truncation row still expects the full 32 digits.
TEST(CryptoTest, HmacMd5MatchesRfc2202Vectors) {
    std::string key25;
    // Builds the bytes 0x01 to 0x19 in order.
    for (int i = 1; i <= 25; ++i) key25.push_back(static_cast<char>(i));
    struct Case {
        std::string key, data, hex;
    };
    const Case cases[] = {
        {Bytes(16, '\x0b'), "Hi There", "9294727A3638BB1C13F48EF8158BFC9D"},
        {"Jefe", "what do ya want for nothing?", "750C783E6AB0B503EAA86E310A5DB738"},
        {Bytes(16, '\xaa'), Bytes(50, '\xdd'), "56BE34521D144C88DBB8C733F0E8B3F6"},
        {key25, Bytes(50, '\xcd'), "697EAF0ACA3A3AEA3A75164746FFAA79"},
        {Bytes(16, '\x0c'), "Test With Truncation", "56461EF2342EDC00F9BAB995690EFD4C"},
        {Bytes(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "6B1AB7FE4BD7BF8F0B62E6CE61B9D0CD"},
        {Bytes(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "6F630FAD67CDA0EE1FB1F562DB3AA53E"},
    };
    for (const Case& c : cases) EXPECT_EQ(HexUpper(HmacMd5(c.key, c.data)), c.hex) << c.data;
}

TEST(CryptoTest, EmptyKeyAndDataAreAValidDigest) {
    // Python's hmac.new(b"", b"", md5); an empty key must not reuse an earlier one.
    (void)HmacMd5("Jefe", "warm-up");
    EXPECT_EQ(HexUpper(HmacMd5("", "")), "74E6F7298A9C2D168935F58C001BAD88");
}

TEST(CryptoTest, Base64RoundTripsEveryPaddingLength) {
    // Lengths 0 to 17 meet each remainder modulo 3 six times, giving no padding, "==" and "=" in
    // turn.
    for (size_t n = 0; n <= 17; ++n) {
        std::vector<uint8_t> bytes;
        // The cast wraps modulo 256, so the bytes run 250, 31, 68 and so on, mixing values above
        // and below 128.
        for (size_t i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(i * 37 + 250));
        std::string text = Base64Encode(bytes);
        // Each started group of three bytes yields four characters: 4 bytes give 4 * (6 / 3) = 8,
        // and no bytes give an empty text.
        EXPECT_EQ(text.size(), 4 * ((n + 2) / 3));
        std::optional<std::vector<uint8_t>> back = Base64Decode(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(*back, bytes);
    }
    const std::string foobar = "foobar";
    EXPECT_EQ(Base64Encode(std::vector<uint8_t>(foobar.begin(), foobar.end())), "Zm9vYmFy");
    EXPECT_EQ(Base64Encode(std::vector<uint8_t>{'f', 'o'}), "Zm8=");
}

// The bad texts have a length that is no multiple of four, padding at the front, in the middle or
// three deep, or a character outside the alphabet. White space counts as such a character and is
// not skipped.
TEST(CryptoTest, Base64DecodeRejectsWhatIsNotPaddedBase64) {
    for (const char* bad : {"Zm8", "Zm9v\n", "Zm=v", "Z===", "Zm9v YmFy", "Zm9v!mFy", "=Zm9"}) {
        EXPECT_FALSE(Base64Decode(bad).has_value()) << bad;
    }
    // Empty text is valid and decodes to zero bytes, which differs from the empty optional that
    // marks a refusal.
    EXPECT_EQ(Base64Decode("")->size(), 0u);
}

}  // namespace
}  // namespace engine::crypto
