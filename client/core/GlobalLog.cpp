#include "client/core/GlobalLog.h"

#include "engine/platform/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

std::shared_ptr<IAnalytics> GlobalLog::analytics;

void GlobalLog::log(const std::vector<std::string>& list) {
    std::string line;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) line += ' ';
        line += list[i];
    }
    engine::Log::Info(line);
}

void GlobalLog::LogAnalytics(const std::string& val) {
    // Held: the event may replace the service.
    std::shared_ptr<IAnalytics> service = analytics;
    if (!service || !service->IsReady()) return;
    engine::Log::Info("LogAnalytics " + val);
    service->LogEvent(val);
}

std::string GlobalLog::GetTransformPath(const engine::Component* transform) {
    return transform ? GetTransformPath(transform->GetGameObject()) : std::string();
}

std::string GlobalLog::GetTransformPath(const engine::GameObject* object) {
    return object ? object->GetPath() : std::string();
}

void GlobalLog::Reset() {
    analytics = nullptr;
}
