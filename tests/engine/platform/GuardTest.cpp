// The one guard that runs a callback and logs what it throws.

#include "engine/platform/Guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/engine/EngineTestBase.h"

namespace {

// Has no std::exception base, so just a catch-all handler can stop it and there is no text to log.
struct CustomError {};

class GuardTest : public vorn::test::EngineTest {};

TEST_F(GuardTest, LogsWhatTheCallThrowsAfterItsContext) {
    struct Case {
        const char* name;
        std::function<void()> call;
        // The error line; empty when the call returns normally.
        std::string logged;
    };
    // An exception with empty text still logs the context and the separator, so its expected line
    // is not empty and cannot be mistaken for a normal return.
    const Case cases[] = {
        {"returns", [] {}, ""},
        {"std::exception", [] { throw std::runtime_error("tela quebrada"); },
         "Input: a listener threw: tela quebrada"},
        {"derived type", [] { throw std::out_of_range("index 7"); },
         "Input: a listener threw: index 7"},
        {"empty text", [] { throw std::runtime_error(""); }, "Input: a listener threw: "},
        {"not a std::exception", [] { throw CustomError{}; },
         "Input: a listener threw: unknown exception"},
        {"an int", [] { throw 42; }, "Input: a listener threw: unknown exception"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The error list collects across the loop; without clearing it, a case would also see the
        // lines of those before it.
        errors.clear();
        const bool ok = engine::Guarded("Input: a listener threw", c.call);
        // The result is true exactly when nothing was thrown.
        EXPECT_EQ(ok, c.logged.empty());
        if (c.logged.empty()) {
            EXPECT_TRUE(errors.empty());
        } else {
            EXPECT_EQ(errors, std::vector<std::string>{c.logged});
        }
        EXPECT_TRUE(warnings.empty());
    }
}

TEST_F(GuardTest, AContextFunctionIsAskedOnlyWhenSomethingWasThrown) {
    // Counts how often the context text is built. Building it may cost something, so a call that
    // succeeds must not ask for it, and one that throws asks once.
    int asked = 0;
    auto context = [&] {
        ++asked;
        return std::string("Server.Call ") + "login failed";
    };
    EXPECT_TRUE(engine::Guarded(context, [] {}));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(engine::Guarded(context, [] { throw std::runtime_error("sem rede"); }));
    EXPECT_EQ(asked, 1);
    // The text from the function is joined to the exception's message with ": ", as with a plain
    // string.
    EXPECT_EQ(errors, std::vector<std::string>{"Server.Call login failed: sem rede"});
}

}  // namespace
