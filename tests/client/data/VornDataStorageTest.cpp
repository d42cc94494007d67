// vorn-data decode / encode against files written and read by the client.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "StorageFixture.h"
#include "VornDataTool.h"

using namespace vorn;

namespace {

using vorn::tooltest::RunTool;
using VornDataStorageTest = StorageFixture;

// The write goes through the client's own storage and the read through the separate program, so
// the two must agree on the file format.
TEST_F(VornDataStorageTest, DecodeReadsWhatTheClientWrote) {
    LocalStorage* s = LocalStorage::Get("global", true);
    s->data.Set("name", "João");
    s->Save();
    auto decoded = RunTool("decode '" + s->filePath + "'", "");
    EXPECT_EQ(decoded.status, 0);
    EXPECT_EQ(decoded.out, R"({"name":"Jo\u00e3o"})");
}

TEST_F(VornDataStorageTest, EncodeWritesWhatTheClientReads) {
    const std::string path = PathOf("12.sav");
    auto encoded = RunTool("encode '" + path + "'", "{ \"level\": 3 }");
    ASSERT_EQ(encoded.status, 0);
    LocalStorage* s = LocalStorage::Get("12", false);
    // A null storage has to end the test here, since the next line dereferences it.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->data["level"].AsInt(), 3);
    // The spaces inside the braces come back too, so the text is kept as given, not written out
    // again from the parsed JSON.
    EXPECT_EQ(RunTool("decode '" + path + "'", "").out, "{ \"level\": 3 }");
}

TEST_F(VornDataStorageTest, BadUseFailsAndWritesNothing) {
    const std::string path = PathOf("x.sav");
    struct Case {
        std::string args;
        std::string input;
    } cases[] = {
        {"encode '" + path + "'", "{\"a\":"},            // unreadable JSON
        {"encode", "{}"},                                // no file named
        {"encode '" + path + "' --bits 9", "{}"},        // rotation out of range
        {"decode '" + PathOf("missing.sav") + "'", ""},  // no such file
        {"decode '" + path + "' --raw", ""},             // --raw is for encode
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunTool(c.args, c.input).status, 1) << c.args;
        // All cases share one path, so a file left by one of them would fail the later ones as
        // well.
        EXPECT_FALSE(std::filesystem::exists(path)) << c.args;
    }
}

TEST_F(VornDataStorageTest, RawTextAndExplicitRotationRoundTrip) {
    const std::string path = PathOf("questions.sav");
    // The literal is split because a hex escape takes every hex digit after it: "\xb01" would read
    // the 1 as part of the escape.
    const std::string bank =
        "\xc2\xb0"
        "1\xc2\xb0{\"id\":1,\"question\":\"Q\"}\n";
    ASSERT_EQ(RunTool("encode '" + path + "' --raw --bits 5", bank).status, 0);
    EXPECT_EQ(RunTool("decode '" + path + "' --bits 5", "").out, bank);
    // Only the text is compared: decoding with another rotation may end in any status, but must
    // not give the bank back.
    EXPECT_NE(RunTool("decode '" + path + "' --bits 3", "").out, bank);
}

}  // namespace
