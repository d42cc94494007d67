// The scene check's rules for stacks, scroll views and buttons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/SceneCheck.h"
#include "tests/client/ui/ToolkitFixture.h"

namespace vorn::test {
namespace {

using Severity = engine::SceneIssue::Severity;

// Runs the scene check over the scene ToolkitFaults, flattens each issue into one line of
// severity, object path and message, and compares the lines with the faults expected.
TEST_F(ToolkitTest, TheSceneCheckReportsLayoutFaultsByObject) {
    const engine::SceneIssues issues = engine::SceneCheck::Run("ToolkitFaults");
    std::vector<std::string> found;
    for (const engine::SceneIssue& issue : issues.GetAll()) {
        // A severity other than Error is marked W, so the prefix only tells errors from the rest.
        found.push_back(std::string(issue.severity == Severity::Error ? "E " : "W ") +
                        issue.objectPath + ": " + issue.message);
    }
    const std::vector<std::string> expected = {
        "E UI/CentredStack: a vertical stack needs its pivot y at 0 or 1 (the side it grows "
        "from)",
        "E UI/TwoContents: a scroll view needs exactly one content child; the first one scrolls",
        "E UI/SidewaysStrip: a horizontal scroll view needs its pivot x at 0",
        "W UI/Bare: a button without a skin nor an image shows nothing and takes no touch",
    };
    // The vectors are compared whole: a missing, extra or reordered issue fails the test.
    EXPECT_EQ(found, expected);
}

}  // namespace
}  // namespace vorn::test
