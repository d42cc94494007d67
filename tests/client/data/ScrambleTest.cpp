#include "client/data/Scramble.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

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

}  // namespace
