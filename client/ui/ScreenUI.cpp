/*
 * Keeps the tree of screens and opens or closes them by name. The topmost screen's EnableUI stores
 * it as the shared root and starts AwakeScreen, which fills each screen's map of direct child
 * screens and closes all but the root. Only after that can the by-name calls resolve, since
 * FindScreen reads those maps: first the caller's, then the root's. Visibility itself is just the
 * canvas flag, set by the OpenScreen and CloseScreen forms without arguments, which subclasses
 * override.
 */
#include "client/ui/ScreenUI.h"

#include <stdexcept>

#include "client/ui/AnimExtensions.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneCheck.h"
#include "engine/assets/SceneFields.h"
#include "engine/assets/SceneLoader.h"
#include "engine/platform/Guard.h"
#include "engine/platform/Log.h"
#include "engine/ui/Canvas.h"

namespace vorn {

namespace {

// How far up the tree a screen is looked for (as BaseUI does).
constexpr int kMaxScreenDepth = 30;

// The nearest screen strictly above `object`, for objects whose components
// have not woken (the scene check).
const ScreenUI* ScreenAbove(const engine::GameObject& object) {
    const engine::GameObject* above = object.GetParent();
    for (int level = 0; level < kMaxScreenDepth && above; ++level, above = above->GetParent()) {
        if (const auto* screen = above->GetComponent<ScreenUI>()) return screen;
    }
    return nullptr;
}

void CollectChildScreens(const engine::GameObject& object, const ScreenUI& owner,
                         std::map<std::string, std::vector<const engine::GameObject*>>& byName) {
    for (const engine::GameObject* child : object.GetChildren()) {
        // Objects switched off in the file are not registered when the tree wakes.
        if (!child->IsActiveSelf()) continue;
        // The walk also goes down below the child screens it finds. Comparing the nearest screen
        // above with the owner leaves out those nested deeper, as they belong to another screen's
        // names.
        if (child->GetComponent<ScreenUI>() && ScreenAbove(*child) == &owner)
            byName[child->GetName()].push_back(child);
        CollectChildScreens(*child, owner, byName);
    }
}

// The screens on `object` and below it, in hierarchy order, skipping
// objects switched off. Own flags are read rather than active-in-hierarchy,
// which the engine is still setting further down while the root wakes.
std::vector<ScreenUI*> ScreensBelow(const engine::GameObject& object) {
    std::vector<ScreenUI*> found = object.GetComponents<ScreenUI>();
    for (const engine::GameObject* child : object.GetChildren()) {
        if (!child->IsActiveSelf()) continue;
        std::vector<ScreenUI*> below = ScreensBelow(*child);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

// The state behind the accessors of the same names.
struct ScreenUIState {
    engine::WeakRef<ScreenUI> root;
};
ScreenUIState state;

}  // namespace

// ----- State ---------------------------------------------------------------

const engine::WeakRef<ScreenUI>& ScreenUI::root() {
    return state.root;
}

ScreenUI::~ScreenUI() = default;

void ScreenUI::Reset() {
    state.root.Reset();
}

std::string ScreenUI::ToString() const {
    return "ScreenUI::" + GetName();
}

void ScreenUI::LoadFields(const engine::SceneFields& fields) {
    isPartial = fields.GetBool("isPartial", isPartial);
}

engine::Canvas* ScreenUI::GetCanvas() {
    // Runs again whenever the weak reference is empty, so it serves calls made before AwakeScreen
    // has stored the canvas.
    if (!canvas) canvas = GetComponent<engine::Canvas>();
    return canvas.Get();
}

// ---- Waking the tree

void ScreenUI::EnableUI() {
    BaseUI::EnableUI();
    // Set again on each enable, so an override that narrows searchT has to do so after calling
    // this base method.
    searchT = rectTransform;
    if (rectTransform && !rectTransform->GetParent()) {
        isRoot = true;
        state.root = this;
        // The registry is built once; enabling the root again later keeps
        // the screens as they are.
        if (!treeAwake_) {
            // Set before the walk, so that enabling the root again while the walk runs cannot
            // start a second one.
            treeAwake_ = true;
            AwakeScreen();
        }
    }
}

void ScreenUI::AwakeScreen() {
    canvas = GetComponent<engine::Canvas>();
    if (!canvas) engine::Log::Warning(GetPath() + ": a screen without a Canvas cannot hide");
    // Takes the state the scene gave the canvas. It stands for the root only, as the step at the
    // end closes the others.
    if (canvas) isOpen = canvas->IsEnabled();
    screens.clear();
    for (ScreenUI* screen : ScreensBelow(*GetGameObject())) {
        // ScreensBelow returns this object's own screens and all deeper ones, so the parent test
        // picks out the direct children. For a root holding A, and A holding B, the root's call
        // sees both but keeps A; B is registered by A's own call below.
        if (!screen->IsAlive() || screen->GetDirectScreenParent() != this) continue;
        const std::string& name = screen->GetName();
        // Without this test emplace would silently keep the first screen, and the second could not
        // be reached by name.
        if (screens.contains(name)) {
            throw std::logic_error(GetPath() + ": two child screens named \"" + name + "\"");
        }
        screens.emplace(name, screen);
        screen->AwakeScreen();
    }
    // Components only run in a running app, so this is always the running
    // case: every screen but the root starts closed.
    if (!isRoot) {
        // Sets the flags directly rather than through CloseScreen(), so a subclass's tear-down
        // does not run for a screen that was never opened.
        isOpen = false;
        if (canvas) canvas->SetEnabled(false);
    }
}

// ---- Open and close

void ScreenUI::OpenScreen() {
    isOpen = true;
    if (engine::Canvas* c = GetCanvas()) c->SetEnabled(true);
}

void ScreenUI::CloseScreen() {
    if (isRoot) return;
    isOpen = false;
    if (engine::Canvas* c = GetCanvas()) c->SetEnabled(false);
}

void ScreenUI::CloseWithAnim(const std::string& animName) {
    if (isRoot) return;
    // The screen may be destroyed while the clip plays; the callback then finds the reference
    // empty and does nothing. Otherwise it makes the virtual call, so a subclass's tear-down runs
    // too.
    engine::WeakRef<ScreenUI> self(this);
    CoreExtension::Anim(this, animName, [self](bool) {
        if (ScreenUI* screen = self.Get()) screen->CloseScreen();
    });
}

// The owner is returned with the screen because the current screen to replace belongs to the map's
// holder, which may be the root and not the caller. A name in the caller's map hides the same name
// in the root's. The maps hold weak references, so a destroyed screen still has its entry and is
// reported separately.
std::pair<ScreenUI*, ScreenUI*> ScreenUI::FindScreen(const std::string& name) {
    ScreenUI* owner = this;
    auto it = screens.find(name);
    if (it == screens.end()) {
        owner = state.root.Get();
        if (!owner) throw std::out_of_range("ScreenUI: no screen \"" + name + "\" and no root");
        it = owner->screens.find(name);
        if (it == owner->screens.end()) {
            throw std::out_of_range("ScreenUI: no screen named \"" + name + "\" under " +
                                    ToString() + " or the root");
        }
    }
    ScreenUI* screen = it->second.Get();
    if (!screen) throw std::out_of_range("ScreenUI: the screen \"" + name + "\" was destroyed");
    return {screen, owner};
}

ScreenUI* ScreenUI::OpenScreen(const std::string& name) {
    auto [screen, parent] = FindScreen(name);
    engine::WeakRef<ScreenUI> target(screen);
    // With A current, opening a partial P leaves A open and current, while opening a full B closes
    // A first and then makes B current. Opening A again closes and reopens it.
    if (!screen->isPartial) {
        if (ScreenUI* current = parent->currentScreen.Get()) current->CloseScreen();
        parent->currentScreen = target;
    }
    // The previous screen's tear-down may have destroyed anything.
    if (!target) throw std::out_of_range("ScreenUI: the screen \"" + name + "\" was destroyed");
    screen->OpenScreen();
    return screen;
}

ScreenUI* ScreenUI::CloseScreen(const std::string& name) {
    ScreenUI* screen = FindScreen(name).first;
    // The owner's currentScreen still points here afterwards, so the next full screen opened there
    // calls CloseScreen() on this one again. An override has to tolerate being closed twice.
    screen->CloseScreen();
    return screen;
}

ScreenUI* ScreenUI::OpenRootScreen(const std::string& name) {
    ScreenUI* top = state.root.Get();
    if (!top) throw std::out_of_range("ScreenUI: no root screen to open \"" + name + "\"");
    return top->OpenScreen(name);
}

ScreenUI* ScreenUI::CloseRootScreen(const std::string& name) {
    ScreenUI* top = state.root.Get();
    if (!top) throw std::out_of_range("ScreenUI: no root screen to close \"" + name + "\"");
    return top->CloseScreen(name);
}

void ScreenUI::BackMethod() {
    engine::Log::Info("Back not implemented for " + GetName());
}

// ---- Scroll views

void ScreenUI::RegisterScroll(BaseUI* view, std::function<void(float)> setScrollPosition) {
    scrolls.push_back({view, std::move(setScrollPosition)});
}

void ScreenUI::ResetScrolls() {
    // The loop runs over a copy, so a setter that registers another scroll view cannot invalidate
    // the iteration.
    const std::vector<Scroll> snapshot = scrolls;
    engine::Guarded(
        [&] {
            return "deu erro na tela :" + GetName() + " num scrolls " +
                   std::to_string(snapshot.size());
        },
        [&] {
            for (const Scroll& scroll : snapshot) {
                if (!scroll.view || !scroll.setScrollPosition)
                    throw std::runtime_error("a scroll view is gone");
                scroll.setScrollPosition(0.f);
            }
        });
}

// ---- Path queries

const engine::GameObject* ScreenUI::SearchRoot() const {
    // The fallback covers queries made before EnableUI has set searchT, and a narrowed start whose
    // rectangle has since been destroyed.
    if (engine::RectTransform* start = searchT.Get()) return start->GetGameObject();
    return GetGameObject();
}

Fhelper ScreenUI::F(std::string_view path) const {
    return Fhelper::f(path, SearchRoot());
}

engine::RectTransform* ScreenUI::C(std::string_view path) const {
    return Fhelper::c<engine::RectTransform>(path, SearchRoot());
}

// ---- Registration

std::vector<std::string> ScreenUI::FindDuplicateChildScreens(const engine::GameObject& object) {
    // Works from objects and their own active flags alone, because in a scene check no screen has
    // woken and the maps are still empty.
    std::vector<std::string> names;
    const auto* owner = object.GetComponent<ScreenUI>();
    if (!owner) return names;
    std::map<std::string, std::vector<const engine::GameObject*>> byName;
    CollectChildScreens(object, *owner, byName);
    for (const auto& [name, found] : byName) {
        if (found.size() < 2) continue;
        bool allSiblings = true;
        // A name is left out when all its holders have the same parent object, since the loader
        // refuses those itself. Two "Shop" screens in different panels of one screen are reported;
        // two in the same panel are not.
        for (const auto* o : found) allSiblings &= o->GetParent() == found.front()->GetParent();
        if (!allSiblings) names.push_back(name);
    }
    return names;
}

void ScreenUI::RegisterTypes() {
    // OpenScreen and CloseScreen are overloaded, so the casts are needed to select the by-name
    // forms.
    engine::ComponentRegistry::Register<ScreenUI>()
        .Method("OpenScreen",
                static_cast<ScreenUI* (ScreenUI::*)(const std::string&)>(&ScreenUI::OpenScreen))
        .Method("CloseScreen",
                static_cast<ScreenUI* (ScreenUI::*)(const std::string&)>(&ScreenUI::CloseScreen))
        .Method("CloseWithAnim", &ScreenUI::CloseWithAnim)
        .Method("BackMethod", &ScreenUI::BackMethod)
        .Method("ResetScrolls", &ScreenUI::ResetScrolls);
    engine::SceneLoader::SetScreenPredicate(
        [](const engine::GameObject& o) { return o.GetComponent<ScreenUI>() != nullptr; });
    // The rule yields nothing on an object without a screen, so it can be applied to any object.
    engine::SceneCheck::AddRule("child screen names", [](const engine::GameObject& o,
                                                         engine::SceneIssues& out) {
        for (const std::string& name : FindDuplicateChildScreens(o))
            out.Error(o, "two child screens named \"" + name + "\": names are unique per screen");
    });
}

}  // namespace vorn
