/*
 * Sends each message to standard error and to the registered listeners. All levels pass through
 * Write(), which copies the settings and listeners under the mutex and calls them after letting go
 * of it. The registration methods take the same mutex, so they may be called from any thread and
 * from inside a listener.
 */
#include "engine/platform/Log.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

namespace engine {

namespace {
// The app logs from the main thread only, but an in-process server (tests,
// tools) logs from its own; the listener slot is therefore guarded.
std::mutex g_mutex;
Log::Listener g_listener;
std::map<Log::ListenerId, Log::Listener> g_listeners;
Log::ListenerId g_nextId = 1;
bool g_echo = true;
// Per thread, so a listener running on one thread does not silence messages logged on another.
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

// Calling listeners under the lock would deadlock as soon as one logs or changes the
// registrations, since the mutex is not recursive. A listener removed after the copy may still get
// this one message.
void Log::Write(LogLevel level, std::string_view message) {
    std::vector<Listener> listeners;
    bool echo;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        echo = g_echo;
        // Copies: a listener may replace or remove itself while running.
        if (!g_inListener) {
            if (g_listener) listeners.push_back(g_listener);
            for (const auto& [id, added] : g_listeners) listeners.push_back(added);
        }
    }
    if (echo) {
        // The length is given because a string_view need not end in a zero.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()),
                     message.data());
    }
    if (!listeners.empty()) {
        // The destructor clears the flag even when a listener throws; otherwise this thread's
        // later messages would reach no listener.
        struct Guard {
            Guard() { g_inListener = true; }
            ~Guard() { g_inListener = false; }
        } guard;
        const std::string text(message);
        for (const Listener& listener : listeners) listener(level, text, std::string());
    }
}

void Log::SetListener(Listener listener) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_listener = std::move(listener);
}

Log::ListenerId Log::AddListener(Listener listener) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Counting starts at 1, and Reset() leaves the counter alone, so an old id never removes a
    // listener added later.
    const ListenerId id = g_nextId++;
    g_listeners.emplace(id, std::move(listener));
    return id;
}

bool Log::RemoveListener(ListenerId id) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_listeners.erase(id) > 0;
}

void Log::SetEcho(bool echo) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_echo = echo;
}

void Log::Reset() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_listener = nullptr;
    g_listeners.clear();
    g_echo = true;
}

}  // namespace engine
