#pragma once

#include <charconv>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "client/core/Analytics.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace vorn {

// Global: short forms for log lines, analytics events and object paths.
class GlobalLog {
  public:
    // The analytics service; none until the app installs one.
    static const std::shared_ptr<IAnalytics>& analytics();
    static void SetAnalytics(std::shared_ptr<IAnalytics> service);

    // Logs the items' texts joined by single spaces (information level).
    // Items are texts, numbers (shortest form), flags ("true"/"false") or
    // anything with a ToString() (JSON values).
    template <class... T>
    static void log(const T&... items) {
        log(std::vector<std::string>{ToText(items)...});
    }
    static void log(const std::vector<std::string>& list);

    // When the analytics service is ready: logs "LogAnalytics <val>" and
    // sends the event `val`. Otherwise nothing.
    static void LogAnalytics(const std::string& val);

    // The names of the object and its ancestors, root first, joined by "/".
    // Empty for null.
    static std::string GetTransformPath(const engine::Component* transform);
    static std::string GetTransformPath(const engine::GameObject* object);

    // "True" or "False", as log lines write flags.
    static const char* TrueFalse(bool b) { return b ? "True" : "False"; }

    // The stack trace error texts append. There is no portable one in this
    // toolchain: empty, so that the texts keep their place for one.
    static std::string StackTrace();

    // Back to the start state: no analytics service.
    static void Reset();

  private:
    template <class T>
    static std::string ToText(const T& item) {
        if constexpr (std::is_same_v<T, bool>) {
            return item ? "true" : "false";
        } else if constexpr (std::is_same_v<T, char>) {
            return std::string(1, item);
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(item));
        } else if constexpr (std::is_arithmetic_v<T>) {
            char text[64];
            auto end = std::to_chars(text, text + sizeof text, item).ptr;
            return std::string(text, end);
        } else {
            return std::string(item.ToString());
        }
    }
};

}  // namespace vorn
