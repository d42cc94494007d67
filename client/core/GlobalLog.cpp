/*
 * Writes joined texts and analytics events to the engine's log, and keeps the one shared analytics
 * service that events go to.
 */
#include "client/core/GlobalLog.h"

#include <utility>

#include "engine/platform/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace vorn {

namespace {

std::shared_ptr<IAnalytics> analyticsService;

}  // namespace

void GlobalLog::log(const std::vector<std::string>& list) {
    std::string line;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // An empty item still gets its space, so "a", "", "b" has two between the letters; an
        // empty list logs an empty line.
        if (i > 0) line += ' ';
        line += list[i];
    }
    engine::Log::Info(line);
}

void GlobalLog::LogAnalytics(const std::string& val) {
    // Held: the event may replace the service.
    std::shared_ptr<IAnalytics> service = analyticsService;
    // Checked before both the log line and the event: what comes too early is dropped, not queued.
    if (!service || !service->IsReady()) return;
    engine::Log::Info("LogAnalytics " + val);
    service->LogEvent(val);
}

std::string GlobalLog::GetTransformPath(const engine::Component* transform) {
    // A component whose object is null also ends as empty text, through the other overload.
    return transform ? GetTransformPath(transform->GetGameObject()) : std::string();
}

std::string GlobalLog::GetTransformPath(const engine::GameObject* object) {
    return object ? object->GetPath() : std::string();
}

const std::shared_ptr<IAnalytics>& GlobalLog::analytics() {
    return analyticsService;
}

void GlobalLog::SetAnalytics(std::shared_ptr<IAnalytics> service) {
    analyticsService = std::move(service);
}

std::string GlobalLog::StackTrace() {
    return {};
}

void GlobalLog::Reset() {
    analyticsService = nullptr;
}

}  // namespace vorn
