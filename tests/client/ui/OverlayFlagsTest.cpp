// The requested states of the loading and lock overlays.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/Global.h"

using namespace vorn;

namespace {

// Exercises the global load and lock flags without a UI tree. A recording view takes the place of
// the real overlays and appends "<screen> open" or "<screen> close" to one list, so the tests
// check both the flag and the exact order of notifications. Repeating a request sends nothing: two
// opens and two closes leave one entry of each. The view captures the fixture, so global state is
// reset before and after each test.
class OverlayFlagsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Global::Reset();
        Global::SetOverlayView([this](const std::string& screen, bool open) {
            seen.push_back(screen + (open ? " open" : " close"));
        });
    }
    void TearDown() override { Global::Reset(); }
    std::vector<std::string> seen;
};

TEST_F(OverlayFlagsTest, CallsAreNotCounted) {
    Global::LoadScreen(true);
    Global::LoadScreen(true);
    Global::LoadScreen(false);
    EXPECT_FALSE(Global::isLoadScreenOpen());
    Global::LoadScreen(false);
    EXPECT_EQ(seen, (std::vector<std::string>{"LoadingScreen open", "LoadingScreen close"}));
}

TEST_F(OverlayFlagsTest, TheTwoOverlaysAreIndependent) {
    Global::LoadScreen(true);
    Global::LockScreen(true);
    EXPECT_TRUE(Global::isLoadScreenOpen());
    EXPECT_TRUE(Global::isLockScreenOpen());
    Global::LockScreen(false);
    EXPECT_TRUE(Global::isLoadScreenOpen());
    EXPECT_FALSE(Global::isLockScreenOpen());
    EXPECT_EQ(seen, (std::vector<std::string>{"LoadingScreen open", "LockScreen open",
                                              "LockScreen close"}));
}

}  // namespace
