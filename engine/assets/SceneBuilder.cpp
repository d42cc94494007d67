/*
 * Turns a parsed scene template into live objects in stages. The constructor flattens the node
 * tree into entries_, BuildSome creates objects a few at a time, Resolve runs the work deferred
 * until the objects exist, and Activate gives the top objects their own active state; Abort
 * destroys what was built instead. The stages share entries_, whose object references read as null
 * once an object is gone, so each stage checks them again. Most problems in the file are reported
 * and the build goes on with the next piece.
 */
#include "engine/assets/SceneBuilder.h"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneError.h"
#include "engine/assets/SceneFields.h"
#include "engine/assets/SceneLoader.h"
#include "engine/assets/SceneTemplate.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPath.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

using Severity = SceneIssue::Severity;

}  // namespace

// Entries point at nodes inside the template, so template_ has to be held for as long as the
// builder uses them.
SceneBuilder::SceneBuilder(std::shared_ptr<const SceneTemplate> sceneTemplate, Scene* scene,
                           GameObject* parent, SceneIssues* collect)
    : template_(std::move(sceneTemplate)),
      scene_(scene),
      parent_(parent),
      hasParent_(parent != nullptr),
      collect_(collect) {
    entries_.reserve(template_->GetObjectCount());
    for (const SceneNode& top : template_->GetTopNodes()) Flatten(top, -1);
}

// Stores the tree depth first, each parent before its children, which BuildEntry relies on. A top
// A with children B and C, where B has a child D, becomes A, B, D, C with parent indices -1, 0, 1,
// 0.
void SceneBuilder::Flatten(const SceneNode& node, long parent) {
    const long index = static_cast<long>(entries_.size());
    entries_.push_back({&node, parent, {}});
    for (const SceneNode& child : node.children) Flatten(child, index);
}

// ---- Building

bool SceneBuilder::BuildSome(std::size_t budget) {
    // Five entries with a budget of 2 take three calls, building 2, 2 and 1. A budget of 0 builds
    // nothing and only tells whether the work is done.
    for (std::size_t n = 0; n < budget && built_ < entries_.size(); ++n) {
        BuildEntry(built_);
        ++built_;
    }
    return IsBuilt();
}

void SceneBuilder::BuildEntry(std::size_t index) {
    Entry& entry = entries_[index];
    const SceneNode& node = *entry.node;
    GameObject* object = nullptr;
    if (entry.parent >= 0) {
        GameObject* parent = entries_[static_cast<std::size_t>(entry.parent)].object.Get();
        // A parent left out (checking) or destroyed while loading: so is the child.
        if (!parent) {
            // While problems are being collected, a skipped parent does not add a further message
            // for each of its descendants.
            if (!collect_)
                Report({Severity::Error, node.file, node.name, "parent destroyed while loading"});
            return;
        }
        object = parent->CreateChild(node.name);
        // A child can take its own state at once, since the inactive top object above it still
        // holds it back.
        if (object) object->SetActive(node.active);
    } else {
        // hasParent_ remembers that a parent was given. A null parent_ alone could not tell a
        // destroyed parent from none, and the object would land at the scene's root.
        if (hasParent_) {
            GameObject* parent = parent_.Get();
            if (!parent) {
                Report({Severity::Error, node.file, node.name,
                        "the object to build under was destroyed while loading"});
                return;
            }
            object = parent->CreateChild(node.name);
        } else {
            object = scene_->CreateObject(node.name);
        }
        // Top objects stay inactive until Activate(), so nothing wakes early.
        if (object) object->SetActive(false);
    }
    if (!object) {
        Report({Severity::Error, node.file, node.name, "the object could not be created"});
        return;
    }
    // Recorded before the components load, because FindObject fails for an entry whose object is
    // not set.
    entry.object = object;
    object->SetTag(node.tag);
    try {
        ApplyRect(node, *object);
    } catch (const SceneError& e) {
        // A bad rect costs only the rest of the rect; the components are still added.
        Report({Severity::Error, e.GetFile(), e.GetObjectPath(), e.GetDetail()});
    }
    for (const SceneComponentNode& component : node.components) {
        AddComponent(component, index, *object);
    }
}

void SceneBuilder::ApplyRect(const SceneNode& node, GameObject& object) {
    if (!node.rect) return;
    RectTransform* rect = object.GetTransform();
    SceneFields fields(*node.rect, node.file, object.GetPath(), "rect", nullptr, 0);
    // Each getter falls back to the current value, so a key the file leaves out changes nothing.
    rect->SetAnchorMin(fields.GetVector2("anchorMin", rect->GetAnchorMin()));
    rect->SetAnchorMax(fields.GetVector2("anchorMax", rect->GetAnchorMax()));
    rect->SetPivot(fields.GetVector2("pivot", rect->GetPivot()));
    rect->SetSizeDelta(fields.GetVector2("sizeDelta", rect->GetSizeDelta()));
    rect->SetAnchoredPosition3D(
        fields.GetVector3("anchoredPosition", rect->GetAnchoredPosition3D()));
    // Edge offsets, when given, win over the size and position on their edge.
    if (fields.Has("offsetMin")) rect->SetOffsetMin(fields.GetVector2("offsetMin"));
    if (fields.Has("offsetMax")) rect->SetOffsetMax(fields.GetVector2("offsetMax"));
    // A single number turns about z only: 90 becomes (0, 0, 90). A list gives all three angles.
    if (fields.IsNumber("rotation")) {
        rect->SetLocalEulerAngles({0.f, 0.f, fields.GetFloat("rotation")});
    } else if (fields.Has("rotation")) {
        rect->SetLocalEulerAngles(fields.GetVector3("rotation"));
    }
    // A single number scales all axes alike: 2 becomes (2, 2, 2).
    if (fields.IsNumber("scale")) {
        float s = fields.GetFloat("scale");
        rect->SetLocalScale({s, s, s});
    } else if (fields.Has("scale")) {
        // [x, y] keeps z at 1.
        const bool flat = fields.IsList("scale") && fields.GetFloatList("scale").size() == 2;
        Vector3 scale = fields.GetVector3("scale", Vector3::One());
        // So [2, 3] becomes (2, 3, 1).
        if (flat) scale.z = 1.f;
        rect->SetLocalScale(scale);
    }
    // Has to follow all the reads above, since a key not read by then is reported as unknown.
    for (const std::string& key : fields.GetUnreadKeys()) {
        Report(
            {Severity::Warning, node.file, object.GetPath(), "rect: unknown key \"" + key + "\""});
    }
}

void SceneBuilder::AddComponent(const SceneComponentNode& component, std::size_t index,
                                GameObject& object) {
    const SceneNode& node = *entries_[index].node;
    const ComponentType* type = ComponentRegistry::Find(component.type);
    // A type registered only to carry methods, such as an abstract base, is refused like an
    // unknown one.
    if (!type || !type->CanCreate()) {
        Report({Severity::Error, node.file, object.GetPath(),
                "unknown component type \"" + component.type + "\""});
        return;
    }
    Component* made = type->Create(object);
    if (!made) {
        Report({Severity::Error, node.file, object.GetPath(),
                "component " + component.type + " could not be added"});
        return;
    }
    SceneFields fields(*component.fields, node.file, object.GetPath(), component.type, this, index);
    try {
        // Handled here so that no Behaviour has to read it in its own LoadFields. For other
        // components the field is left to their LoadFields.
        if (auto* behaviour = dynamic_cast<Behaviour*>(made); behaviour && fields.Has("enabled")) {
            behaviour->SetEnabled(fields.GetBool("enabled"));
        }
        type->LoadFields(*made, fields);
    } catch (const SceneError& e) {
        Report({Severity::Error, e.GetFile(), e.GetObjectPath(), e.GetDetail()});
        // The component stays on the object with the fields applied so far. The check for unknown
        // fields is skipped, as fields not reached yet would look unknown.
        return;
    } catch (const std::exception& e) {
        Report({Severity::Error, node.file, object.GetPath(),
                component.type + ": " + std::string(e.what())});
        return;
    }
    for (const std::string& key : fields.GetUnreadKeys()) {
        Report({Severity::Warning, node.file, object.GetPath(),
                component.type + ": unknown field \"" + key + "\""});
    }
}

// ---- Resolving and activating

GameObject* SceneBuilder::FindObject(std::size_t index, std::string_view path,
                                     std::string* why) const {
    auto fail = [&](std::string reason) -> GameObject* {
        if (why) *why = std::move(reason);
        return nullptr;
    };
    const Entry& entry = entries_[index];
    GameObject* self = entry.object.Get();
    if (!self) return fail("the object asking was not built");
    if (path.empty()) return fail("empty path");
    // Walks one segment at a time: "Menu/Panel/../Button" starts at the top object Menu, enters
    // Panel, returns to Menu and ends at its child Button.
    std::vector<std::string_view> segments = ObjectPath::Split(path);
    GameObject* current = nullptr;
    std::size_t next = 0;
    if (segments[0] == "." || segments[0] == "..") {
        // next stays 0, so the loop below handles the leading dots too: "../Title" goes to the
        // asker's parent, then to its child Title.
        current = self;
    } else {
        // The first segment names a top object of the file the asker is written in.
        const int scope = entry.node->scope;
        for (const Entry& candidate : entries_) {
            // An object can carry several scope and name pairs, so it may answer to a different
            // name in each scope. The first living match in build order wins.
            for (const auto& [topScope, name] : candidate.node->topNames) {
                if (topScope == scope && name == segments[0] && candidate.object.Get()) {
                    current = candidate.object.Get();
                    break;
                }
            }
            if (current) break;
        }
        if (!current)
            return fail("no top object \"" + std::string(segments[0]) + "\" in " +
                        entry.node->file);
        next = 1;
    }
    for (std::size_t i = next; i < segments.size(); ++i) {
        std::string_view segment = segments[i];
        if (segment.empty()) return fail("empty segment");
        if (segment == ".") continue;
        if (segment == "..") {
            // The climb is not held to the template: from a top object built under a given parent,
            // ".." reaches that parent.
            current = current->GetParent();
            if (!current) return fail("\"..\" goes above the top of the scene");
            continue;
        }
        GameObject* child = current->FindChild(segment);
        if (!child)
            return fail(current->GetPath() + " has no child \"" + std::string(segment) + "\"");
        current = child;
    }
    return current;
}

// Belongs after the last BuildSome, so that a binding can refer to an object that comes later in
// the file.
void SceneBuilder::Resolve() {
    // Bindings may add more (none do today); walk by index.
    for (std::size_t i = 0; i < deferred_.size(); ++i) {
        // Moved out before it runs: if it adds to deferred_, the vector may reallocate and would
        // move the function while it is running.
        auto resolve = std::move(deferred_[i]);
        resolve();
    }
    deferred_.clear();
    CheckScreens();
}

void SceneBuilder::CheckScreens() {
    auto check = [&](const std::vector<GameObject*>& siblings) {
        // Keeps the first screen of each name, and each later one is reported against it: three
        // siblings named "Home" give two errors.
        std::map<std::string, const GameObject*, std::less<>> seen;
        for (GameObject* object : siblings) {
            if (!object || !SceneLoader::CarriesScreen(*object)) continue;
            auto [it, inserted] = seen.emplace(object->GetName(), object);
            if (inserted) continue;
            std::string file = GetFileOf(*object);
            // GetFileOf is empty for an object this builder did not make, such as one already in
            // the scene; the template's own file is named then.
            Report({Severity::Error, file.empty() ? template_->GetFile() : file, object->GetPath(),
                    "two sibling screens named \"" + object->GetName() +
                        "\" (screen names are unique among siblings)"});
        }
    };
    for (const Entry& entry : entries_) {
        if (GameObject* object = entry.object.Get()) check(object->GetChildren());
    }
    // The top objects against what already sits next to them. Only a top
    // that carries a screen can clash, so the siblings are walked only then:
    // a list filled one entry at a time stays linear.
    bool topScreen = false;
    for (const Entry& entry : entries_) {
        GameObject* object = entry.parent < 0 ? entry.object.Get() : nullptr;
        topScreen = topScreen || (object && SceneLoader::CarriesScreen(*object));
    }
    if (!topScreen) return;
    // If the given parent is gone there are no siblings left to compare, and the scene's roots are
    // not checked in its place.
    if (hasParent_) {
        if (GameObject* parent = parent_.Get()) check(parent->GetChildren());
    } else if (scene_) {
        check(scene_->GetRoots());
    }
}

// Belongs after Resolve, so that bindings are in place when the top objects come on. Children are
// passed over because BuildEntry already set their state.
void SceneBuilder::Activate() {
    for (const Entry& entry : entries_) {
        if (entry.parent >= 0) continue;
        if (GameObject* object = entry.object.Get()) object->SetActive(entry.node->active);
    }
}

// Goes through the top objects from last built to first. Children are skipped, as they go with
// their top, and objects already destroyed read as null.
void SceneBuilder::Abort() {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->parent >= 0) continue;
        if (GameObject* object = it->object.Get()) Object::DestroyImmediate(object);
    }
}

// ---- Queries

std::vector<GameObject*> SceneBuilder::GetTops() const {
    std::vector<GameObject*> tops;
    for (const Entry& entry : entries_) {
        if (entry.parent < 0 && entry.object.Get()) tops.push_back(entry.object.Get());
    }
    return tops;
}

// The living objects in build order, so a parent is listed before the children built under it.
std::vector<GameObject*> SceneBuilder::GetObjects() const {
    std::vector<GameObject*> objects;
    for (const Entry& entry : entries_) {
        if (GameObject* object = entry.object.Get()) objects.push_back(object);
    }
    return objects;
}

// Compares addresses over all entries, so the cost grows with the size of the scene. A destroyed
// entry reads as null and cannot match.
std::string SceneBuilder::GetFileOf(const GameObject& object) const {
    for (const Entry& entry : entries_) {
        if (entry.object.Get() == &object) return entry.node->file;
    }
    return {};
}

}  // namespace engine
