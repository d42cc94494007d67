#include "engine/platform/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {
// The app logs from the main thread only, but an in-process server (tests,
// tools) logs from its own; the listener slot is therefore guarded.
std::mutex g_mutex;
Log::Listener g_listener;
bool g_echo = true;
thread_local bool g_inListener = false;  // a listener that logs must not recurse forever

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "I";
        case LogLevel::Warning:
            return "W";
        case LogLevel::Error:
            return "E";
    }
    return "?";
}
}  // namespace

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view message) {
    Listener listener;
    bool echo;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        echo = g_echo;
        // A copy: the listener may replace itself while running.
        if (!g_inListener) listener = g_listener;
    }
    if (echo) {
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()),
                     message.data());
    }
    if (listener) {
        struct Guard {
            Guard() { g_inListener = true; }
            ~Guard() { g_inListener = false; }
        } guard;
        listener(level, std::string(message), std::string());
    }
}

void Log::SetListener(Listener listener) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_listener = std::move(listener);
}

void Log::SetEcho(bool echo) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_echo = echo;
}

void Log::Reset() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_listener = nullptr;
    g_echo = true;
}

}  // namespace engine
