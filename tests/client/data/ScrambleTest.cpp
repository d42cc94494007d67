#include "client/data/Scramble.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace vorn;

namespace {

TEST(Scramble, KeepsLengthAndRoundTripsForEveryRotation) {
    std::mt19937 rng(7);
    for (int bits = 0; bits < 8; ++bits) {
        for (std::size_t n : {0u, 1u, 2u, 3u, 17u, 1000u}) {
            std::string bytes(n, '\0');
            for (auto& b : bytes) b = static_cast<char>(rng());
            std::string stored = Scramble(bytes, bits);
            ASSERT_EQ(stored.size(), n);
            EXPECT_EQ(Unscramble(stored, bits), bytes) << "bits=" << bits << " n=" << n;
        }
    }
}

TEST(Scramble, RotatesAcrossByteBoundariesCircularly) {
    // "{}" = 0x7B 0x7D. Rotated right by 3 as one 16-bit string:
    // byte 0 = low 3 bits of 0x7D (101) then high 5 bits of 0x7B (01111) = 0xAF;
    // byte 1 = low 3 bits of 0x7B (011) then high 5 bits of 0x7D (01111) = 0x6F.
    std::string stored = Scramble("{}", 3);
    EXPECT_EQ(static_cast<unsigned char>(stored[0]), 0xAF);
    EXPECT_EQ(static_cast<unsigned char>(stored[1]), 0x6F);
    // One byte rotates onto itself.
    EXPECT_EQ(static_cast<unsigned char>(Scramble("\x01", 1)[0]), 0x80);
}

// The rotation done one bit at a time, as the format is defined.
std::string RotateRightBitwise(const std::string& bytes, int bits) {
    const std::size_t total = bytes.size() * 8;
    std::string out(bytes.size(), '\0');
    auto bit = [&](std::size_t i) {
        return (static_cast<unsigned char>(bytes[i / 8]) >> (7 - i % 8)) & 1;
    };
    for (std::size_t i = 0; i < total; ++i) {
        const int b = bit((i + total - static_cast<std::size_t>(bits)) % total);
        out[i / 8] = static_cast<char>(out[i / 8] | (b << (7 - i % 8)));
    }
    return out;
}

TEST(Scramble, MatchesTheBitRotationAroundWordBoundaries) {
    std::mt19937 rng(11);
    for (int bits = 1; bits < 8; ++bits) {
        for (std::size_t n : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 24u, 25u, 263u}) {
            std::string bytes(n, '\0');
            for (auto& b : bytes) b = static_cast<char>(rng());
            const std::string expected = RotateRightBitwise(bytes, bits);
            EXPECT_EQ(Scramble(bytes, bits), expected) << "bits=" << bits << " n=" << n;
            EXPECT_EQ(Unscramble(expected, bits), bytes) << "bits=" << bits << " n=" << n;
        }
    }
}

TEST(Scramble, IntoReplacesWhateverTheBufferHeld) {
    std::string out(500, 'x');
    ScrambleInto("{}", 3, out);
    EXPECT_EQ(out, Scramble("{}", 3));
    std::string back(40, 'y');
    UnscrambleInto(Scramble("{\"a\":1}", 5), 5, back);
    EXPECT_EQ(back, "{\"a\":1}");
    ScrambleInto("", 5, back);
    EXPECT_TRUE(back.empty());
}

}  // namespace
