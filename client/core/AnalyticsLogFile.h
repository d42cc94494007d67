#pragma once

#include <string>

#include "client/core/Analytics.h"

namespace vorn {

// The desktop stand-in for the analytics service: each event becomes one
// line "<UTC time> <name>" appended to a file, by default "analytics.log"
// in the data folder. Always ready. The time is the engine's wall clock.
class AnalyticsLogFile : public IAnalytics {
  public:
    static constexpr const char* kFileName = "analytics.log";

    // An empty path means the data folder's "analytics.log", looked up at
    // each event.
    explicit AnalyticsLogFile(std::string path = {});

    bool IsReady() const override { return true; }
    // Opens the file to append, writes the line and closes it. Line breaks
    // in the name become spaces, so that one event stays one line. A failed
    // write is logged once, as a warning.
    void LogEvent(const std::string& name) override;

    std::string GetFilePath() const;

  private:
    std::string path_;
    bool warned_ = false;
};

}  // namespace vorn
