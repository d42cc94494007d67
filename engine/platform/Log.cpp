#include "engine/platform/Log.h"

#include <cstdio>

namespace engine {

namespace {
Log::Listener g_listener;
bool g_echo = true;
bool g_inListener = false;  // a listener that logs must not recurse forever

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "I";
        case LogLevel::Warning: return "W";
        case LogLevel::Error: return "E";
    }
    return "?";
}
}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    if (g_echo) {
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()),
                     message.data());
    }
    if (g_listener && !g_inListener) {
        struct Guard {
            Guard() { g_inListener = true; }
            ~Guard() { g_inListener = false; }
        } guard;
        // Copy first: the listener may replace itself while running.
        Listener listener = g_listener;
        listener(level, std::string(message), std::string());
    }
}

void Log::SetListener(Listener listener) { g_listener = std::move(listener); }
void Log::SetEcho(bool echo) { g_echo = echo; }

void Log::Reset() {
    g_listener = nullptr;
    g_echo = true;
}

}  // namespace engine
