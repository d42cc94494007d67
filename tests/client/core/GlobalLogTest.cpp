// Stopwatch lines, joined log lines, analytics events and the desktop
// analytics file.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/core/AnalyticsLogFile.h"
#include "client/core/Global.h"
#include "client/data/JSON.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileSystem.h"
#include "tests/client/core/GlobalTestBase.h"

using namespace vorn;

namespace {

// Tests here advance the virtual clock by hand, so times in the expected lines are exact values,
// not tolerances.
class GlobalLogTest : public vorn::test::GlobalTest {};

TEST_F(GlobalLogTest, StopWatchLogsMillisecondsWithFourDecimals) {
    struct Case {
        double seconds;
        const char* text;
    };
    // The argument is in seconds and the text in milliseconds: 3e-7 s is 0.0003 ms, and 0.12345678
    // s is 123.45678 ms, rounded to 123.4568.
    const Case cases[] = {
        {0.0, "0.0000"},       {3e-7, "0.0003"},   {1e-4, "0.1000"},         {0.0125, "12.5000"},
        {1.0 / 64, "15.6250"}, {2.5, "2500.0000"}, {0.12345678, "123.4568"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this, the exact comparison below would also see the lines of earlier cases.
        infos.clear();
        Global::StartWatch("load");
        clock->Step(c.seconds);
        Global::StopWatch("load", "catalog");
        EXPECT_EQ(infos,
                  std::vector<std::string>{std::string(">> watch load(") + c.text + ") catalog"});
    }
}

TEST_F(GlobalLogTest, StopWatchRestartsAndIgnoresUnknownKeys) {
    Global::StartWatch("a");
    clock->Step(0.5);
    Global::StartWatch("b");
    clock->Step(0.25);
    Global::StopWatch("a");
    clock->Step(0.125);
    Global::StopWatch("a");  // measured from the stop before
    // b started at 0.5 s and it is now 0.875 s, so 375 ms; the two stops of a left it alone.
    Global::StopWatch("b", "x");
    Global::StartWatch("b");  // a restart starts from 0
    clock->Step(0.0625);
    Global::StopWatch("b", "y");
    Global::StopWatch("never started", "z");
    // Five stops give four lines, since the unknown key logs nothing. A stop without a text still
    // leaves the space after the parenthesis.
    EXPECT_EQ(infos, (std::vector<std::string>{
                         ">> watch a(750.0000) ",
                         ">> watch a(125.0000) ",
                         ">> watch b(375.0000) x",
                         ">> watch b(62.5000) y",
                     }));
}

TEST_F(GlobalLogTest, LogJoinsTheItemsTextsWithSpaces) {
    // The float must print as 0.1, not with the extra digits it gains when widened to double.
    Global::log("round", 3, 0.1f, true, std::string("of"), 'x', JSON::Parse(R"({"n":[1,2]})"));
    // An empty item keeps its separators, hence two spaces between a and b; a call with no items
    // still logs one empty line.
    Global::log(std::vector<std::string>{"a", "", "b"});
    Global::log();
    EXPECT_EQ(infos,
              (std::vector<std::string>{R"(round 3 0.1 true of x {"n":[1,2]})", "a  b", ""}));
}

// The test keeps its own shared pointer to this service, so it can flip `ready` and read `events`
// after handing it to Global.
class FakeAnalytics : public IAnalytics {
  public:
    bool IsReady() const override { return ready; }
    void LogEvent(const std::string& name) override { events.push_back(name); }
    bool ready = false;
    std::vector<std::string> events;
};

TEST_F(GlobalLogTest, LogAnalyticsOnlyWhenTheServiceIsReady) {
    Global::LogAnalytics("TelaHome");  // no service yet
    auto fake = std::make_shared<FakeAnalytics>();
    Global::SetAnalytics(fake);
    Global::LogAnalytics("TelaLobby");
    EXPECT_TRUE(fake->events.empty());
    EXPECT_TRUE(infos.empty());
    // Readiness is asked at each call, not when the service is set. TelaLobby, sent while it was
    // not ready, is dropped rather than kept for later.
    fake->ready = true;
    Global::LogAnalytics("TelaRanking");
    EXPECT_EQ(fake->events, std::vector<std::string>{"TelaRanking"});
    EXPECT_EQ(infos, std::vector<std::string>{"LogAnalytics TelaRanking"});
}

TEST_F(GlobalLogTest, TheDesktopServiceAppendsOneStampedLinePerEvent) {
    AnalyticsLogFile file;
    EXPECT_TRUE(file.IsReady());
    EXPECT_EQ(file.GetFilePath(), engine::DataFolder::GetFilePath("analytics.log"));
    Global::SetAnalytics(std::make_shared<AnalyticsLogFile>());
    Global::LogAnalytics("TelaLobby");
    clock->Step(1.5);
    // The line break in the name is written as a space, so one event cannot spread over two lines.
    Global::LogAnalytics("Tela\nRanking");
    // A second instance appends to the same file.
    file.LogEvent("TelaMenu");
    auto text = engine::FileSystem::ReadFile(file.GetFilePath());
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
              "2023-11-14T22:13:20.000Z TelaLobby\n"
              "2023-11-14T22:13:21.500Z Tela Ranking\n"
              "2023-11-14T22:13:21.500Z TelaMenu\n");
    EXPECT_TRUE(warnings.empty());
}

TEST_F(GlobalLogTest, AnUnwritableFileIsWarnedOnce) {
    // The folder "missing" does not exist and is not created. Both writes fail, but only the first
    // one warns.
    AnalyticsLogFile file(tempDir + "/missing/analytics.log");
    file.LogEvent("a");
    file.LogEvent("b");
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(file.GetFilePath()));
}

}  // namespace
