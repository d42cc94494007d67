/*
 * Runs SaveUnderFreshPin against scripted save attempts, without a store, to check when it tries
 * again and when it gives up. The callback reads one letter per attempt and returns or throws
 * accordingly, while a log listener collects the warnings.
 */
#include "server/quiz/QuizPin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "server/store/StoreError.h"

namespace server {
namespace {

// Saving under a drawn PIN: each attempt is scripted as 'T' (saved), 'F'
// (saved nothing), 'C' (the PIN was taken) or 'E' (another store failure).
class QuizPinTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        // The listener captures this fixture, so TearDown must reset the log before the fixture is
        // destroyed.
        engine::Log::SetListener(
            [this](engine::LogLevel level, const std::string& message, const std::string&) {
                if (level == engine::LogLevel::Warning) warnings.push_back(message);
            });
    }
    void TearDown() override { engine::Log::Reset(); }

    std::vector<std::string> warnings;
};

TEST_F(QuizPinTest, OnlyATakenPinIsDrawnAgainAndOnlyUpToTheTries) {
    struct Case {
        std::string script;
        std::size_t calls;
        std::string thrown;  // "" when it returns
    };
    const std::string eight(QuizPin::kDrawTries, 'C');
    // "FT" takes two calls and no warning. Eight "C"s followed by "T" must stop at call 8, though
    // a ninth would have succeeded. "CE" warns once, then lets the second error through.
    const Case cases[] = {
        {"T", 1, ""},           {"CCT", 3, ""},
        {"FT", 2, ""},          {eight + "T", eight.size(), "quiz: no free PIN after 8"},
        {"CE", 2, "disk full"},
    };
    for (const Case& c : cases) {
        warnings.clear();
        std::size_t calls = 0;
        std::string thrown;
        try {
            QuizPin::SaveUnderFreshPin("quiz", [&] {
                // at() throws past the end of the script, so an attempt too many fails the test.
                const char step = c.script.at(calls++);
                if (step == 'C') throw StoreConstraintError("UNIQUE constraint failed");
                if (step == 'E') throw StoreError("disk full");
                return step == 'T';
            });
        } catch (const StoreError& e) {
            thrown = e.what();
        }
        EXPECT_EQ(calls, c.calls) << c.script;
        EXPECT_EQ(thrown, c.thrown) << c.script;
        const std::size_t taken = std::count(c.script.begin(), c.script.begin() + calls, 'C');
        EXPECT_EQ(warnings.size(), taken) << c.script;
    }
    // Sees only the last case's warnings, so that case must contain a "C".
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.back(), "quiz: a drawn PIN was taken; drawing again");
}

}  // namespace
}  // namespace server
