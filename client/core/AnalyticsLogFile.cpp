/*
 * Turns an event name into one time-stamped line and appends it to the log file. LogEvent takes
 * the time from the engine clock, has UtcStamp format it, and opens and closes the file for each
 * event, so no handle is held in between.
 */
#include "client/core/AnalyticsLogFile.h"

#include <time.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <utility>

#include "engine/app/Engine.h"
#include "engine/loop/Clock.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace {

// "2023-11-14T22:13:20.000Z"
std::string UtcStamp(std::int64_t millis) {
    std::int64_t seconds = millis / 1000;
    std::int64_t part = millis % 1000;
    // Division rounds toward zero, so times before 1970 need a borrow: -1 ms gives 0 s and -1,
    // which becomes -1 s and 999, printed as 23:59:59.999.
    if (part < 0) {
        part += 1000;
        --seconds;
    }
    const time_t whole = static_cast<time_t>(seconds);
    tm utc{};
    gmtime_r(&whole, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(part));
    return text;
}

}  // namespace

AnalyticsLogFile::AnalyticsLogFile(std::string path) : path_(std::move(path)) {}

std::string AnalyticsLogFile::GetFilePath() const {
    return path_.empty() ? engine::DataFolder::GetFilePath(kFileName) : path_;
}

void AnalyticsLogFile::LogEvent(const std::string& name) {
    std::string line = UtcStamp(engine::Engine::GetClock().GetUtcMilliseconds());
    line += ' ';
    for (char c : name) line += (c == '\n' || c == '\r') ? ' ' : c;
    line += '\n';
    const std::string path = GetFilePath();
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (out) out << line;
    // Closing flushes the buffer, so a write that fails only then still shows in the test below.
    if (out) out.close();
    if (!out && !warned_) {
        warned_ = true;
        engine::Log::Warning("analytics: cannot append to " + path);
    }
}

}  // namespace vorn
