#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/core/Fhelper.h"
#include "client/ui/BaseUI.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class Canvas;
class SceneFields;
}  // namespace engine

namespace vorn {

// A screen: a rectangle of the UI with its own canvas, opened and closed by
// name. Screens form a tree: each knows its direct child screens by object
// name, and exactly one screen at the top of the scene is the root, which
// wakes the whole tree when it is enabled and leaves every other screen
// closed. Under one parent at most one full screen is current; partial
// screens (overlays) open and close without touching it.
//
// Screen classes override OpenScreen(), CloseScreen() and BackMethod() (and
// sometimes EnableUI); an override prepares or tears down its content and
// calls the base to show or hide the canvas. Since C++ hides overloads by
// name, such a class also writes `using ScreenUI::OpenScreen;` and
// `using ScreenUI::CloseScreen;` to keep the by-name forms.
class ScreenUI : public BaseUI {
    VORN_COMPONENT(ScreenUI, BaseUI)

  public:
    // A scroll view that registered with this screen.
    struct Scroll {
        engine::WeakRef<BaseUI> view;
        // Moves the view's content to the given scroll position.
        std::function<void(float)> setScrollPosition;
    };

    ScreenUI() = default;
    ~ScreenUI() override;

    // The root screen of the scene.
    static const engine::WeakRef<ScreenUI>& root();

    // From the scene ("isPartial"): opens without replacing the parent's
    // current screen.
    bool isPartial = false;
    // Shown; always the enabled flag of `canvas`.
    bool isOpen = true;
    bool isRoot = false;
    // The full child screen last opened under this screen.
    engine::WeakRef<ScreenUI> currentScreen;
    // Scroll views inside this screen, in registration order.
    std::vector<Scroll> scrolls;
    // Direct child screens by object name, built when the root wakes.
    std::map<std::string, engine::WeakRef<ScreenUI>, std::less<>> screens;
    // The screen's canvas: its enabled flag shows or hides the screen.
    engine::WeakRef<engine::Canvas> canvas;
    // Where this screen's path queries start: its own rectangle once enabled;
    // a screen may narrow it to a part of itself.
    engine::WeakRef<engine::RectTransform> searchT;

    // ---- Virtual slots
    // "ScreenUI::<object name>".
    std::string ToString() const override;
    // BaseUI's steps, then searchT; on a screen at the top of the scene,
    // becomes the root and wakes the tree (once).
    void EnableUI() override;
    // Shows the canvas.
    virtual void OpenScreen();
    // Hides the canvas (never on the root). The parent's currentScreen stays.
    virtual void CloseScreen();
    // Plays the clip `animName` on the screen's animation player, then runs
    // CloseScreen() whether the clip ended or was superseded. Without a
    // player or without that clip the screen still closes, at the end of the
    // frame. Nothing on the root.
    virtual void CloseWithAnim(const std::string& animName);
    // Opens the child screen `name` (from this screen's map, else the
    // root's) and returns it. A full screen first closes its parent's current
    // screen and becomes the current one. Throws std::out_of_range for a
    // name neither map holds; nothing changes then.
    virtual ScreenUI* OpenScreen(const std::string& name);
    // What the device's back key does while this screen is its target.
    virtual void BackMethod();

    // ---- Navigation by name
    // The same look-up as OpenScreen(name), then that screen's CloseScreen().
    ScreenUI* CloseScreen(const std::string& name);
    static ScreenUI* OpenRootScreen(const std::string& name);
    static ScreenUI* CloseRootScreen(const std::string& name);

    // ---- Scroll views
    void RegisterScroll(BaseUI* view, std::function<void(float)> setScrollPosition);
    // Every registered scroll view back to position 0, in order. A failure
    // (a destroyed view, a throwing one) skips the rest and is logged.
    void ResetScrolls();

    // ---- Path queries rooted at searchT (else at the screen's object)
    Fhelper F(std::string_view path) const;
    // The rectangle of the first match; throws when nothing matches.
    engine::RectTransform* C(std::string_view path) const;
    template <class T>
    T* C(std::string_view path) const {
        return Fhelper::c<T>(path, SearchRoot());
    }
    template <class T>
    std::vector<T*> Cs(std::string_view path) const {
        return Fhelper::cs<T>(path, SearchRoot());
    }
    using BaseUI::C;

    // The canvas, looked up when not yet known.
    engine::Canvas* GetCanvas();

    // Field "isPartial".
    void LoadFields(const engine::SceneFields& fields);

    // Makes ScreenUI known to scene files (with its scene methods), lets the
    // loader tell screens apart for its sibling-name rule, and adds the scene
    // check for child screens of one name. Screen classes register themselves
    // with engine::ComponentRegistry::Register<T>(); the methods carry over.
    // Once at start-up (after a reset of the registry and the scene check).
    static void RegisterTypes();
    // The scene check's rule: the direct child screens of `object`'s screen
    // that share a name with another (the loader already refuses siblings).
    static std::vector<std::string> FindDuplicateChildScreens(const engine::GameObject& object);
    // Back to the start state (tests): no root.
    static void Reset();

  protected:
    // Registers the child screens found below, depth first, and closes every
    // screen but the root. Throws std::logic_error when two direct child
    // screens share a name.
    void AwakeScreen();

  private:
    // The screen `name` names (own map, else the root's) and the screen whose
    // map holds it.
    std::pair<ScreenUI*, ScreenUI*> FindScreen(const std::string& name);
    const engine::GameObject* SearchRoot() const;

    bool treeAwake_ = false;
};

}  // namespace vorn
