/*
 * Keeps a component type's methods in a map by name: adding a name again replaces its method, and
 * a found pointer refers to the map's own entry, not a copy.
 */
#include "engine/assets/ComponentType.h"

namespace engine {

const ComponentMethod* ComponentType::FindMethod(std::string_view name) const {
    auto it = methods_.find(name);
    return it == methods_.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentType::GetMethodNames() const {
    std::vector<std::string> names;
    for (const auto& [name, method] : methods_) names.push_back(name);
    return names;
}

ComponentType& ComponentType::Method(std::string name, ComponentMethod method) {
    methods_[std::move(name)] = std::move(method);
    return *this;
}

}  // namespace engine
