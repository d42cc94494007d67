/*
 * Feeds one-line scripts to ScreenScript::Parse and checks the single action that comes back, or
 * the refusal and its error text.
 */
#include "engine/testing/ScreenScript.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// "until" takes its seconds from the last word, so paths may hold names
// with spaces.
TEST(ScreenScriptTest, UntilReadsAPathWithSpacesAndOptionalSeconds) {
    struct Case {
        const char* line;
        const char* path;  // null: refused
        double seconds;
    };
    // The "(0)" that ends the fourth path is not taken for seconds, so the 30 second default
    // applies. 0 and 601 are numbers out of range, and refuse the line instead of joining the
    // path.
    const Case cases[] = {
        {"until UI/Home 20", "UI/Home", 20.0},
        {"until UI/Home", "UI/Home", 30.0},
        {"until UI/List/item (0)/btOpen 5", "UI/List/item (0)/btOpen", 5.0},
        {"until UI/List/item (0)", "UI/List/item (0)", 30.0},
        {"until UI/Home 0", nullptr, 0},
        {"until UI/Home 601", nullptr, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto actions = ScreenScript::Parse(c.line, &error);
        // A refused line yields no actions, so these rows must leave the loop body before the
        // dereferences below.
        if (!c.path) {
            EXPECT_FALSE(actions) << c.line;
            EXPECT_NE(error.find("until takes a path"), std::string::npos) << c.line;
            continue;
        }
        ASSERT_TRUE(actions && actions->size() == 1) << c.line << ": " << error;
        EXPECT_EQ((*actions)[0].kind, ScriptAction::Kind::Until);
        EXPECT_EQ((*actions)[0].argument, c.path) << c.line;
        EXPECT_DOUBLE_EQ((*actions)[0].seconds, c.seconds) << c.line;
    }
}

}  // namespace
}  // namespace engine
