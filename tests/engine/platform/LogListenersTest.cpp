/*
 * Checks who receives a log message: one main listener and added ones that are removed by id, all
 * held in state shared by the whole process.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Log.h"

namespace {

class LogListenersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Starts from a clean log, whatever ran before in this process.
        engine::Log::Reset();
        engine::Log::SetEcho(false);
    }
    // The listeners capture locals of the test body by reference, so they must not remain
    // registered after it.
    void TearDown() override { engine::Log::Reset(); }
};

TEST_F(LogListenersTest, TheMainAndAddedListenersEachGetEveryMessageUntilRemoved) {
    std::vector<std::string> main, added;
    engine::Log::SetListener(
        [&](engine::LogLevel, const std::string& m, const std::string&) { main.push_back(m); });
    const auto id = engine::Log::AddListener(
        [&](engine::LogLevel, const std::string& m, const std::string&) { added.push_back(m); });
    EXPECT_NE(id, 0u);
    engine::Log::Info("um");
    EXPECT_TRUE(engine::Log::RemoveListener(id));
    // The id is used up by the first removal.
    EXPECT_FALSE(engine::Log::RemoveListener(id));
    engine::Log::Warning("dois");
    EXPECT_EQ(main, (std::vector<std::string>{"um", "dois"}));
    EXPECT_EQ(added, (std::vector<std::string>{"um"}));
}

TEST_F(LogListenersTest, AMessageLoggedInsideAListenerReachesNoListener) {
    int calls = 0;
    engine::Log::AddListener([&](engine::LogLevel, const std::string&, const std::string&) {
        ++calls;
        engine::Log::Error("de dentro");
    });
    engine::Log::AddListener(
        [&](engine::LogLevel, const std::string&, const std::string&) { ++calls; });
    engine::Log::Info("fora");
    // One call for each listener. Delivering the inner message would raise the count and make the
    // first listener call itself without end.
    EXPECT_EQ(calls, 2);
}

}  // namespace
