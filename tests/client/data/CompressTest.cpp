#include "client/data/Compress.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace vorn;

namespace {

TEST(Compress, RoundTripKeepsEveryText) {
    const std::string big(200000, 'x');
    for (const std::string& text :
         {std::string(), std::string("a"), std::string("Ação, pão e maçã — ünï ✓ 😀"),
          std::string("linha 1\nlinha 2\r\n\t\"q\"\\"), big}) {
        EXPECT_EQ(DecompressString(CompressString(text)), text);
    }
}

TEST(Compress, OutputIsBase64OfOneGzipMember) {
    std::string bytes = Base64Decode(CompressString("ação"));
    ASSERT_GE(bytes.size(), 18u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x1f);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x8b);
    // The trailer's last four bytes hold the UTF-8 length (6 bytes) little-endian.
    EXPECT_EQ(static_cast<unsigned char>(bytes[bytes.size() - 4]), 6);
    EXPECT_EQ(bytes[bytes.size() - 3], 0);
}

TEST(Compress, Base64KnownVectors) {
    struct Case {
        const char* plain;
        const char* encoded;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"},
                 {"\xff\xfe", "//4="}};
    for (const auto& c : cases) {
        EXPECT_EQ(Base64Encode(c.plain), c.encoded);
        EXPECT_EQ(Base64Decode(c.encoded), c.plain);
    }
    EXPECT_EQ(Base64Decode("Zm9v\nYmFy"), "foobar");  // line-wrapped input
}

TEST(Compress, DamagedInputThrowsInsteadOfReturningGarbage) {
    std::string good = Base64Decode(CompressString("um texto qualquer para comprimir"));
    std::string flipped = good;
    flipped[12] ^= 0x55;  // corrupt the deflate data
    std::string lyingSize = good;
    lyingSize[lyingSize.size() - 1] = '\x7f';  // trailer claims ~2 GB
    const std::string cases[] = {"não é base64!",
                                 "Zg",
                                 "Zm9v=YmFy",
                                 Base64Encode("plain text, not gzip"),
                                 Base64Encode(good.substr(0, good.size() - 6)),
                                 Base64Encode(flipped)};
    for (const auto& c : cases) EXPECT_THROW(DecompressString(c), std::runtime_error) << c;
    // A size field that lies is only a hint: it must neither allocate 2 GB nor
    // cut the text; the checksum and length check then reject the member.
    EXPECT_THROW(DecompressString(Base64Encode(lyingSize)), std::runtime_error);
}

}  // namespace
