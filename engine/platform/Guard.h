#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

// Logs an error "<context>: <exception text>" for what a guarded call threw.
void LogThrown(std::string_view context, std::string_view exceptionText);

// Runs `call`; what it throws is logged through LogThrown and goes no
// further, so that one failing callback (a handler, a hook, a completion)
// does not stop the loop or the caller that runs it. `context` names the
// call: a text, or a function giving one, which is only asked when
// something was thrown (building it may cost). An exception that is no
// std::exception reads "unknown exception". Returns false when `call` threw.
//
// This is the one place that catches everything; other code catches only
// the exception types it expects (docs/client.md, "Errors").
template <class Context, class Call>
bool Guarded(const Context& context, Call&& call) {
    auto log = [&context](std::string_view text) {
        if constexpr (std::is_invocable_v<const Context&>) {
            LogThrown(std::string(context()), text);
        } else {
            LogThrown(context, text);
        }
    };
    try {
        std::forward<Call>(call)();
        return true;
    } catch (const std::exception& e) {
        log(e.what());
    } catch (...) {
        log("unknown exception");
    }
    return false;
}

}  // namespace engine
