#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The engine's log: every message of the app and of the engine goes through
// here at one of three levels. A listener (the app's logger) may capture each
// message; messages are also echoed to standard error unless muted.
enum class LogLevel { Info, Warning, Error };

class Log {
  public:
    // Called for every message with its level, text and a stack trace text
    // (empty when none is available).
    using Listener =
        std::function<void(LogLevel, const std::string& message, const std::string& stackTrace)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // The main listener (tests, tools): one at a time; an empty function
    // removes it. Logging is safe from any thread; listeners run on the
    // thread that logged. A message logged inside a listener reaches none.
    static void SetListener(Listener listener);
    // Further listeners (the app's logger), beside the main one; ids are
    // never 0.
    using ListenerId = unsigned long long;
    static ListenerId AddListener(Listener listener);
    static bool RemoveListener(ListenerId id);
    // Echo to standard error (on by default; tests may mute it).
    static void SetEcho(bool echo);

    // Back to the start state: no listeners, echo on.
    static void Reset();
};

}  // namespace engine
