/*
 * Keeps the scene tree: ownership, active state, sibling order and teardown. An object is owned by
 * its parent's child list or by its scene's roots, and re-parenting moves the owning pointer from
 * one list to another. SetActive(), CreateChild(), SetParent() and DestroyNow() go through
 * RefreshActive(), which recomputes the derived flag, syncs the components and carries on into the
 * children. Handlers may change the tree while they run, so walks that call them use copied lists
 * and test IsAlive() before each step.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace engine {

GameObject::GameObject(Scene* scene, std::string name) : name_(std::move(name)), scene_(scene) {
    auto transform = std::unique_ptr<RectTransform>(new RectTransform());
    // The transform is linked by hand and gets no callbacks here: a new object starts out inactive
    // in the hierarchy, and the first RefreshActive() that turns it active syncs the transform
    // with the rest.
    transform->gameObject_ = this;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

std::unique_ptr<GameObject> GameObject::Make(Scene* scene, std::string name) {
    return std::unique_ptr<GameObject>(new GameObject(scene, std::move(name)));
}

std::string GameObject::GetPath() const {
    std::vector<const GameObject*> chain;
    // Collected from the bottom up and then read backwards, so Title below Header below Canvas
    // gives "Canvas/Header/Title".
    for (const GameObject* o = this; o; o = o->parent_) chain.push_back(o);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->name_;
    }
    return path;
}

bool GameObject::CheckUsable(std::string_view operation) const {
    if (!destroying_) return true;
    Log::Error("GameObject " + GetPath() + ": " + std::string(operation) +
               " while it is being destroyed, ignored");
    return false;
}

// ---- Active flags

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Handlers run below may destroy objects; the scope keeps their memory until it ends, so the
    // raw pointers held during the walk can still be tested.
    World::DispatchScope scope;
    RefreshActive();
}

void GameObject::RefreshActive() {
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    bool active = parentActive && activeSelf_ && !destroying_;
    // Children derive their state from this flag alone, so when it stays the same there is nothing
    // to pass down. SetActive(true) under an inactive parent, for one, changes activeSelf_ and
    // stops here.
    if (active == activeInHierarchy_) return;
    activeInHierarchy_ = active;
    // Every step re-reads the real state, so a handler that changes the tree
    // (or this very flag) leaves nothing half done: the nested call delivers
    // what it changed, and the steps here that follow find nothing to do.
    std::vector<Component*> components;
    components.reserve(components_.size());
    for (const auto& c : components_) components.push_back(c.get());
    for (Component* c : components) {
        if (c->IsAlive() && c->gameObject_ == this) c->SyncLifecycle();
    }
    for (GameObject* child : GetChildren()) {
        if (child->IsAlive() && child->parent_ == this) child->RefreshActive();
    }
}

// ---- Tree

GameObject* GameObject::CreateChild(std::string name) {
    if (!CheckUsable("CreateChild")) return nullptr;
    auto child = Make(scene_, std::move(name));
    GameObject* raw = child.get();
    raw->parent_ = this;
    children_.push_back(std::move(child));
    World::DispatchScope scope;
    // The child must already have its parent, since the flag is derived from it. It starts as
    // false, so below an active parent this call turns it on.
    raw->RefreshActive();
    return raw;
}

GameObject* GameObject::GetChild(std::size_t index) const {
    if (index >= children_.size()) {
        Log::Error("GameObject " + GetPath() + ": child " + std::to_string(index) +
                   " out of range (" + std::to_string(children_.size()) + " children)");
        return nullptr;
    }
    return children_[index].get();
}

std::vector<GameObject*> GameObject::GetChildren() const {
    std::vector<GameObject*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) out.push_back(c.get());
    return out;
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
    }
    return nullptr;
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
    if (!ancestor) return false;
    for (const GameObject* o = this; o; o = o->parent_) {
        if (o == ancestor) return true;
    }
    return false;
}

std::vector<std::unique_ptr<GameObject>>* GameObject::GetSiblingList() const {
    return parent_ ? &parent_->children_ : &scene_->roots_;
}

std::unique_ptr<GameObject> GameObject::DetachFromSiblings() {
    auto* list = GetSiblingList();
    auto it =
        std::find_if(list->begin(), list->end(), [this](const auto& p) { return p.get() == this; });
    // Null when the object is in no list. Otherwise the caller holds the one owning pointer, and
    // dropping it would delete the object and its subtree.
    if (it == list->end()) return nullptr;
    std::unique_ptr<GameObject> self = std::move(*it);
    list->erase(it);
    return self;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (!CheckUsable("SetParent")) return;
    if (parent == parent_) return;
    if (parent && (!parent->IsAlive() || parent->destroying_)) {
        Log::Error("GameObject " + GetPath() + ": SetParent to an object being destroyed, ignored");
        return;
    }
    // IsChildOf() counts the object itself, so this also refuses making an object its own parent.
    if (parent && parent->IsChildOf(this)) {
        Log::Error("GameObject " + GetPath() + ": SetParent to " + parent->GetPath() +
                   " would put it below itself, ignored");
        return;
    }
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    // World values have to be read before the move, while they still come from the old parent.
    if (worldPositionStays) {
        position = transform_->GetPosition();
        rotation = transform_->GetRotation();
        scale = transform_->GetLossyScale();
    }
    // Must run while parent_ still names the old parent, because the sibling list is looked up
    // through it.
    std::unique_ptr<GameObject> self = DetachFromSiblings();
    // Without a parent the object goes to the roots of the scene it is already in.
    Scene* scene = parent ? parent->scene_ : scene_;
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(self));
    } else {
        scene->roots_.push_back(std::move(self));
    }
    if (scene != scene_) SetSceneRecursive(scene);
    transform_->ParentChanged();
    if (worldPositionStays) {
        transform_->SetRotation(rotation);
        Vector3 parentScale = parent ? parent->transform_->GetLossyScale() : Vector3::One();
        // A world scale of 2 below a parent scaled by 4 gives a local scale of 0.5. A parent scale
        // of nearly zero cannot be undone by dividing, so the world value is then used as it is.
        auto divide = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
        transform_->SetLocalScale({divide(scale.x, parentScale.x), divide(scale.y, parentScale.y),
                                   divide(scale.z, parentScale.z)});
        transform_->SetPosition(position);
    }
    World::DispatchScope scope;
    // The new parent may differ from the old one in activity, so the derived flag is worked out
    // again once the move is complete.
    RefreshActive();
}

void GameObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    // Descendants hold scene_ pointers of their own, so they must follow into the new scene.
    for (const auto& c : children_) c->SetSceneRecursive(scene);
}

std::size_t GameObject::GetSiblingIndex() const {
    const auto* list = GetSiblingList();
    for (std::size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i].get() == this) return i;
    }
    return 0;
}

void GameObject::SetSiblingIndex(std::size_t index) {
    auto* list = GetSiblingList();
    std::size_t from = GetSiblingIndex();
    std::size_t to = std::min(index, list->size() - 1);
    if (from == to) return;
    auto first = list->begin();
    // Rotating moves one element and keeps the others in order. In A B C D, moving B from 1 to 3
    // gives A C D B, and moving D from 3 to 1 gives A D B C.
    if (from < to) {
        std::rotate(first + from, first + from + 1, first + to + 1);
    } else {
        std::rotate(first + to, first + from, first + from + 1);
    }
}

void GameObject::SetAsLastSibling() {
    SetSiblingIndex(GetSiblingList()->size() - 1);
}

// ---- Components

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    if (destroying_) {
        Log::Error("GameObject " + GetPath() + ": AddComponent<" +
                   std::string(component->GetTypeName()) +
                   "> while it is being destroyed, ignored");
        return nullptr;
    }
    Component* raw = component.get();
    // Set before the sync, which does nothing for a component without an object. On an inactive
    // object the sync does not call Awake() either; that waits for a later RefreshActive().
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    World::DispatchScope scope;
    raw->SyncLifecycle();
    // Its own Awake may have destroyed it; the memory lives until the scope ends.
    return raw->IsAlive() ? raw : nullptr;
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
    for (const auto& c : components_) {
        if (c->IsAlive() && c->IsOfTypeName(typeName)) return c.get();
    }
    return nullptr;
}

std::vector<Component*> GameObject::GetComponentsByTypeName(std::string_view typeName) const {
    std::vector<Component*> out;
    for (const auto& c : components_) {
        if (c->IsAlive() && c->IsOfTypeName(typeName)) out.push_back(c.get());
    }
    return out;
}

Component* GameObject::GetComponentAt(std::size_t index) const {
    if (index >= components_.size()) {
        Log::Error("GameObject " + GetPath() + ": component " + std::to_string(index) +
                   " out of range (" + std::to_string(components_.size()) + " components)");
        return nullptr;
    }
    return components_[index].get();
}

GameObject* GameObject::Find(std::string_view name) {
    return World::Find(name);
}

// ---- Destruction

void GameObject::MarkDestroying() {
    destroying_ = true;
    for (const auto& c : children_) c->MarkDestroying();
}

void GameObject::DeliverOnDestroy() {
    std::vector<Component*> components;
    // Copied first, because an OnDestroy() handler may remove components from the list being
    // walked.
    for (const auto& c : components_) components.push_back(c.get());
    for (Component* c : components) {
        if (c->IsAlive() && c->awakeCalled_ && !c->destroying_) {
            // Set before the call, so a handler that destroys its own component finds DestroyNow()
            // returning at once and OnDestroy() is not delivered twice.
            c->destroying_ = true;
            World::Invoke(c, "OnDestroy", [c] { c->OnDestroy(); });
        }
    }
    for (GameObject* child : GetChildren()) {
        if (child->IsAlive()) child->DeliverOnDestroy();
    }
}

void GameObject::SeverAll() {
    for (const auto& c : components_) c->Sever();
    for (const auto& c : children_) c->SeverAll();
    Sever();
}

void GameObject::DestroyNow() {
    if (destroying_ || !IsAlive()) return;
    World::DispatchScope scope;
    // Flag the whole subtree first: nothing below may be re-parented out,
    // woken or given children while the handlers run.
    MarkDestroying();
    // The flag just set forces the derived state to false, so objects that were active deliver
    // OnDisable here, ahead of OnDestroy.
    RefreshActive();
    DeliverOnDestroy();
    SeverAll();
    // The detached pointer owns the whole subtree, so one burial takes it all.
    World::Bury(DetachFromSiblings());
}

}  // namespace engine
