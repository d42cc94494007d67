#pragma once

#include <string>

namespace vorn {

// The analytics service: named events without parameters. The app installs
// one at start-up (Global::SetAnalytics); the desktop build writes the events to
// a file (AnalyticsLogFile), tests install their own.
class IAnalytics {
  public:
    virtual ~IAnalytics() = default;

    // Whether the service has finished starting and takes events.
    virtual bool IsReady() const = 0;
    virtual void LogEvent(const std::string& name) = 0;

  protected:
    IAnalytics() = default;
};

}  // namespace vorn
