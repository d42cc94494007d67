/*
 * Keeps one process-wide table from type name to component type and runs the methods that scenes
 * bind by name. Registering and looking up both pass through EnsureBuiltIns first, so the engine's
 * own types are in the table before the caller's request is handled. A call goes through three
 * stages: FindMethod picks the method, Accepts checks the argument against it, and World::Invoke
 * runs it. The list of built-in sets lives apart from the table, which lets Reset empty the table
 * and the next use fill it again.
 */
#include "engine/assets/ComponentRegistry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

struct State {
    // Registering a name again or calling Reset() destroys the old ComponentType, so pointers from
    // Find() last only until then.
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> types;
    bool builtInsRegistered = false;
    // Set while the sets run: their Register calls come back into EnsureBuiltIns, which must
    // return at once instead of starting over.
    bool registeringBuiltIns = false;
};

State& S() {
    static State state;
    return state;
}

// Outside the state: the sets outlive Reset().
std::vector<void (*)()>& BuiltInSets() {
    static std::vector<void (*)()> sets;
    return sets;
}

// The engine's own types, the first time anyone asks.
void EnsureBuiltIns() {
    State& s = S();
    if (s.builtInsRegistered || s.registeringBuiltIns) return;
    s.registeringBuiltIns = true;
    ComponentRegistry::Register<Behaviour>().Method("SetEnabled", &Behaviour::SetEnabled);
    // By index: a set may add another while it runs.
    for (std::size_t i = 0; i < BuiltInSets().size(); ++i) BuiltInSets()[i]();
    s.registeringBuiltIns = false;
    s.builtInsRegistered = true;
}

}  // namespace

// ---- ComponentRegistry

ComponentType& ComponentRegistry::RegisterType(
    std::string name, std::function<Component*(GameObject&)> create,
    std::function<void(Component&, const SceneFields&)> load) {
    // Built-ins go in first. Run later, they would overwrite an app type registered under the same
    // name.
    EnsureBuiltIns();
    auto type = std::make_unique<ComponentType>();
    type->name_ = name;
    type->create_ = std::move(create);
    type->loadFields_ = std::move(load);
    ComponentType& ref = *type;
    S().types[std::move(name)] = std::move(type);
    return ref;
}

const ComponentType* ComponentRegistry::Find(std::string_view typeName) {
    EnsureBuiltIns();
    auto& types = S().types;
    auto it = types.find(typeName);
    return it == types.end() ? nullptr : it->second.get();
}

std::vector<std::string> ComponentRegistry::GetTypeNames() {
    EnsureBuiltIns();
    std::vector<std::string> names;
    for (const auto& [name, type] : S().types) names.push_back(name);
    return names;
}

const ComponentMethod* ComponentRegistry::FindMethod(const Component& component,
                                                     std::string_view name) {
    if (const ComponentType* own = Find(component.GetTypeName())) {
        if (const ComponentMethod* method = own->FindMethod(name)) return method;
    }
    // Methods registered on a base type serve every type derived from it.
    for (const auto& [typeName, type] : S().types) {
        // The walk follows the map's name order, so when two base types expose the same method,
        // the name that sorts first wins, not the nearer base.
        if (typeName == component.GetTypeName() || !component.IsOfTypeName(typeName)) continue;
        if (const ComponentMethod* method = type->FindMethod(name)) return method;
    }
    return nullptr;
}

bool ComponentRegistry::Accepts(const ComponentMethod& method, const MethodArg& arg,
                                std::string* why) {
    if (arg.GetKind() != method.argKind) {
        if (why) {
            *why = std::string("takes ") + MethodArg::KindName(method.argKind) + ", given " +
                   MethodArg::KindName(arg.GetKind());
        }
        return false;
    }
    // With the kind already checked, GetNumber() is the real value: 3.0 passes, while 2.5 has
    // floor 2 and is refused.
    if (method.integral && std::floor(arg.GetNumber()) != arg.GetNumber()) {
        if (why) *why = "takes a whole number, given " + arg.ToString();
        return false;
    }
    return true;
}

bool ComponentRegistry::CallMethod(Component& component, std::string_view name,
                                   const MethodArg& arg) {
    const ComponentMethod* method = FindMethod(component, name);
    if (!method) {
        Log::Error("Component " + component.GetPath() + ": no scene method \"" + std::string(name) +
                   "\"");
        return false;
    }
    std::string why;
    if (!Accepts(*method, arg, &why)) {
        Log::Error("Component " + component.GetPath() + ": " + std::string(name) + " " + why);
        return false;
    }
    // Set only after the method returns, so an exception leaves the result false.
    bool ok = false;
    // The method may be replaced (a type registered again) while it runs.
    ComponentMethod call = *method;
    World::Invoke(&component, name, [&] {
        call.call(component, arg);
        ok = true;
    });
    return ok;
}

void ComponentRegistry::AddBuiltIns(void (*registerSet)()) {
    auto& sets = BuiltInSets();
    if (!registerSet || std::find(sets.begin(), sets.end(), registerSet) != sets.end()) return;
    sets.push_back(registerSet);
    // A set added while the built-ins are still registering is not run here; the index loop in
    // EnsureBuiltIns reaches it.
    if (S().builtInsRegistered) registerSet();
}

void ComponentRegistry::Reset() {
    State& s = S();
    s.types.clear();
    s.builtInsRegistered = false;
    s.registeringBuiltIns = false;
}

}  // namespace engine
