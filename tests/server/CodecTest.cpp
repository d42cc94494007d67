/*
 * Exercises the server's text and byte helpers: Base64, gzip, password hashes and random tokens.
 * Each is checked on good input and, where it reads data back, on damaged input, which must be
 * refused by an empty result or false rather than by a wrong value. The cases are independent and
 * need no running server.
 */
#include <gtest/gtest.h>

#include <set>

#include "server/util/Base64.h"
#include "server/util/Gzip.h"
#include "server/util/PasswordHasher.h"
#include "server/util/SecureRandom.h"
#include "tests/server/TextChecks.h"

namespace server_test {
namespace {

using server::Base64;
using server::Gzip;

TEST(Base64Test, MatchesTheStandardVectors) {
    // The last vector needs its explicit length 3 because it ends in a zero byte. Its bits split
    // into 63, 63, 56 and 0, giving "//4A", so it also covers the slash of the standard alphabet.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xff\xfe\x00", 3), "//4A"},
    };
    for (const auto& [bytes, encoded] : vectors) {
        EXPECT_EQ(Base64::Encode(bytes), encoded);
        EXPECT_EQ(Base64::Decode(encoded), bytes) << encoded;
    }
    EXPECT_EQ(Base64::Decode("Zm9v\r\nYmFy"), "foobar");  // wrapped lines
}

TEST(Base64Test, RefusesMalformedText) {
    // Covers missing and surplus padding, a foreign character, text after the padding, and the "-"
    // and "_" of the URL-safe alphabet, which this decoder does not take.
    for (const char* text : {"Zg=", "Zg", "Z", "Zm9v!", "Zg==Zg==", "Z===", "=Zg=", "Zm9v-_"}) {
        EXPECT_FALSE(Base64::Decode(text)) << text;
    }
}

TEST(GzipTest, RoundTripsAndRefusesDamage) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "linha " + std::to_string(i) + " ção\n";
    const std::string member = Gzip::Compress(text);
    ASSERT_EQ(member.substr(0, 2), "\x1f\x8b");  // gzip magic
    // The limit is inclusive: output of exactly text.size() bytes passes, while one byte less is
    // refused below.
    EXPECT_EQ(Gzip::Expand(member, text.size()), text);
    EXPECT_EQ(Gzip::Expand(Gzip::Compress(""), 0), "");

    EXPECT_FALSE(Gzip::Expand(member.substr(0, member.size() / 2), 1 << 24)) << "truncated";
    EXPECT_FALSE(Gzip::Expand(member.substr(0, member.size() - 1), 1 << 24)) << "no trailer";
    EXPECT_FALSE(Gzip::Expand(member + "junk", 1 << 24)) << "trailing bytes";
    EXPECT_FALSE(Gzip::Expand(text, 1 << 24)) << "not gzip";
    std::string flipped = member;
    // A gzip member ends with four CRC bytes and then four length bytes, so size - 6 is the third
    // byte of the CRC. The compressed data stays intact and only the checksum can reveal the
    // change.
    flipped[member.size() - 6] ^= 0x55;  // inside the CRC
    EXPECT_FALSE(Gzip::Expand(flipped, 1 << 24)) << "bad CRC";
    EXPECT_FALSE(Gzip::Expand(member, text.size() - 1)) << "over the size limit";
}

TEST(GzipTest, AnExpansionPastTheLimitStopsThere) {
    // 64 MiB of zeros packs into under 100,000 bytes, so the limit has to act on the expanded
    // size; the size of the input tells nothing.
    const std::string bomb = Gzip::Compress(std::string(64 << 20, '\0'));
    ASSERT_LT(bomb.size(), 100'000u);
    bool tooLarge = false;
    EXPECT_FALSE(Gzip::Expand(bomb, 1 << 20, &tooLarge));
    EXPECT_TRUE(tooLarge);
    const std::string exact(1000, 'x');
    // tooLarge is still true from the call before, so this also proves that a successful Expand
    // resets it.
    EXPECT_EQ(Gzip::Expand(Gzip::Compress(exact), 1000, &tooLarge), exact);
    EXPECT_FALSE(tooLarge);
    EXPECT_FALSE(Gzip::Expand(Gzip::Compress(exact), 999, &tooLarge));
    EXPECT_TRUE(tooLarge);
    // Again the flag starts out true: a failure for another reason must clear it, so that callers
    // can tell the two apart.
    EXPECT_FALSE(Gzip::Expand("not gzip", 1000, &tooLarge));
    EXPECT_FALSE(tooLarge) << "damage is not size";
}

TEST(PasswordHasherTest, VerifiesOnlyTheRightPassword) {
    const server::PasswordHasher hasher(1000);
    const std::string a = hasher.Hash("segredo1");
    const std::string b = hasher.Hash("segredo1");
    const std::string prefix = "pbkdf2-sha256$1000$";
    // The stored form is prefix, 32 hex digits of salt, "$", 64 hex digits of hash: here 19 + 32 +
    // 1 + 64 = 116 characters.
    ASSERT_EQ(a.size(), prefix.size() + 32 + 1 + 64) << a;
    EXPECT_EQ(a.substr(0, prefix.size()), prefix);
    EXPECT_TRUE(IsLowerHex(a.substr(prefix.size(), 32), 32)) << a;
    EXPECT_EQ(a[prefix.size() + 32], '$');
    EXPECT_TRUE(IsLowerHex(a.substr(prefix.size() + 33), 64)) << a;
    EXPECT_NE(a, b) << "each hash has its own salt";
    EXPECT_TRUE(hasher.Verify("segredo1", a));
    EXPECT_TRUE(hasher.Verify("segredo1", b));
    for (const char* wrong : {"segredo2", "Segredo1", "segredo", "segredo11", ""}) {
        EXPECT_FALSE(hasher.Verify(wrong, a)) << wrong;
    }
    // A hash made with another count still verifies: the count is stored.
    EXPECT_TRUE(hasher.Verify("x", server::PasswordHasher(7).Hash("x")));
}

TEST(PasswordHasherTest, MalformedStoredTextNeverVerifies) {
    const server::PasswordHasher hasher(10);
    const std::string good = hasher.Hash("pw");
    // The first "$" is at index 13, so searching from 14 finds the one after the count, at 16, and
    // the salt starts at 17.
    const std::string salt = good.substr(good.find('$', 14) + 1, 32);
    const std::string hash = good.substr(good.rfind('$') + 1);
    const std::string cases[] = {
        "",
        "pw",
        "pbkdf2-sha256$10$" + salt,
        "pbkdf2-sha1$10$" + salt + "$" + hash,
        "pbkdf2-sha256$0$" + salt + "$" + hash,
        "pbkdf2-sha256$-1$" + salt + "$" + hash,
        "pbkdf2-sha256$99999999999$" + salt + "$" + hash,
        "pbkdf2-sha256$10x$" + salt + "$" + hash,
        "pbkdf2-sha256$10$" + salt + "$" + hash.substr(2),
        "pbkdf2-sha256$10$zz" + salt.substr(2) + "$" + hash,
        "pbkdf2-sha256$10$" + salt + "$" + hash + "$",
    };
    // Shows that the undamaged text verifies, so each refusal below comes from the damage done to
    // it.
    ASSERT_TRUE(hasher.Verify("pw", good));
    for (const std::string& stored : cases) {
        EXPECT_FALSE(hasher.Verify("pw", stored)) << stored;
    }
    // The decoy has the shape of a real hash with the current count, and
    // matches nothing.
    EXPECT_EQ(hasher.Decoy().rfind("pbkdf2-sha256$10$", 0), 0u) << hasher.Decoy();
    // Equal length holds because both use the count 10; another number of digits would change it.
    EXPECT_EQ(hasher.Decoy().size(), good.size());
    EXPECT_FALSE(hasher.Verify("pw", hasher.Decoy()));
    EXPECT_FALSE(hasher.Verify("", hasher.Decoy()));
    EXPECT_THROW(server::PasswordHasher(0), std::invalid_argument);
}

TEST(SecureRandomTest, TokensAndCodesHaveTheirShape) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string hex = server::SecureRandom::Hex(32);
        EXPECT_TRUE(IsLowerHex(hex, 64)) << hex;
        // Insert reports false for a repeat, so all 200 tokens must differ.
        EXPECT_TRUE(seen.insert(hex).second);
    }
    // Every digit turns up across many codes.
    std::set<char> digits;
    // 50 codes of 8 give 400 digits; the chance that an even draw misses one of the ten is about
    // 10 * 0.9^400, far too small to make the test flaky.
    for (int i = 0; i < 50; ++i) {
        const std::string code = server::SecureRandom::Digits(8);
        ASSERT_TRUE(IsDigits(code, 8)) << code;
        digits.insert(code.begin(), code.end());
    }
    EXPECT_EQ(digits.size(), 10u);
}

}  // namespace
}  // namespace server_test
