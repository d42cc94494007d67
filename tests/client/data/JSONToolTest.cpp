// Drives the vorn-data program as a child process.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "VornDataTool.h"

using namespace vorn;

namespace {

namespace fs = std::filesystem;
using vorn::tooltest::Outcome;
using vorn::tooltest::RunTool;

TEST(JSONTool, ParsePrintsKindAndCompactText) {
    // Without the built program no case below could pass, so a missing binary ends the test here
    // with one clear failure.
    ASSERT_TRUE(fs::exists(fs::path(VORN_BINARY_DIR) / "tools" / "vorn-data" / "vorn-data"));
    struct Case {
        const char* input;
        const char* output;
    } cases[] = {
        {"{ \"a\": [1.0, 2e3, \"ação\"],\n  \"a\": true, \"b\": null }\n",
         "DICT\t{\"a\":true,\"b\":null}\n"},
        {"[1, \"x\"]", "LIST\t[1,\"x\"]\n"},
        {" \"s\" ", "SRT\t\"s\"\n"},
        {"-7", "LONG\t-7\n"},
        {"1.50", "DOUBLE\t1.5\n"},
        {"false", "BOOL\tfalse\n"},
        {"null", "NULL\tnull\n"},
        {"{\"a\":", "NULL\n"},
        {"   ", "NULL\n"},
    };
    // A printed line is the kind, a tab and the compact text. Unreadable or blank input gives NULL
    // without a tab and still exits 0, while a literal null has its text after the tab. In the
    // first case the repeated key "a" keeps its last value, true.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const Outcome o = RunTool("parse", c.input);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.out, c.output);
    }
}

TEST(JSONTool, FailsClearlyOnBadUse) {
    EXPECT_EQ(RunTool("parse", "").status, 1);  // no input
    EXPECT_EQ(RunTool("parse extra", "[]").status, 1);
    EXPECT_EQ(RunTool("frobnicate", "[]").status, 1);
    EXPECT_EQ(RunTool("", "[]").status, 1);
    // Help needs no input: the same empty input that makes parse exit with 1 leaves --help at 0.
    const Outcome help = RunTool("--help", "");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("parse"), std::string::npos);
}

}  // namespace
