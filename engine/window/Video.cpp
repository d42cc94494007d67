/*
 * Keeps one render target, its renderer and the frame hooks in a single static State. Start()
 * builds them in that order; from then on the loop's Input phase pumps the window and its Draw
 * phase calls DrawFrame(), until Stop() takes everything down and restores the defaults. The raw
 * `window` and `offscreen` pointers refer to the object that `target` owns, so at most one is set.
 */
#include "engine/window/Video.h"

#include <algorithm>
#include <memory>

#include "engine/input/Input.h"
#include "engine/loop/Loop.h"
#include "engine/platform/Config.h"
#include "engine/platform/Log.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenFit.h"
#include "engine/window/Window.h"

namespace engine {

namespace {

// Lives as long as the engine holds the draw hook: after the engine's own
// Reset() (which drops every hook and starts counting ids afresh) the weak
// reference expires, and Stop() must not remove hooks by stale ids.
struct HookToken {};

struct State {
    VideoMode mode = VideoMode::Window;
    std::unique_ptr<RenderTarget> target;
    std::unique_ptr<Renderer> renderer;
    Window* window = nullptr;
    OffscreenTarget* offscreen = nullptr;
    Loop::HookId inputHook = 0;
    Loop::HookId drawHook = 0;
    std::weak_ptr<HookToken> token;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

bool Video::Start() {
    const std::string mode = Config::Get("video.mode", "window");
    const int width = Config::GetInt("video.width", 720);
    const int height = Config::GetInt("video.height", 1280);
    if (mode != "window" && mode != "offscreen") {
        Log::Warning("video: unknown video.mode \"" + mode + "\", opening a window");
    }
    return Start(mode == "offscreen" ? VideoMode::Offscreen : VideoMode::Window, width, height);
}

bool Video::Start(VideoMode mode, int width, int height) {
    // Stopping first means a failed start leaves video stopped: both early returns below come
    // before the state is filled.
    Stop();
    State& s = S();
    width = std::max(1, width);
    height = std::max(1, height);
    if (mode == VideoMode::Window) {
        auto window = Window::Open("Vorn", width, height);
        if (!window) return false;
        s.window = window.get();
        s.target = std::move(window);
    } else {
        auto offscreen = std::make_unique<OffscreenTarget>(width, height);
        if (!offscreen->IsValid()) return false;
        s.offscreen = offscreen.get();
        s.target = std::move(offscreen);
    }
    s.mode = mode;
    s.renderer = std::make_unique<Renderer>(*s.target);
    // Once this function returns, only the hooks hold the token strongly, so it expires when the
    // loop drops them.
    auto token = std::make_shared<HookToken>();
    s.token = token;
    if (s.window) {
        s.inputHook = Loop::AddHook(FramePhase::Input, [token] {
            // The window is looked up at each call, not captured, so a hook that runs after Stop()
            // finds null.
            Window* w = S().window;
            if (!w) return;
            w->PumpEvents();
            // Handled in this frame, not the next.
            Input::ProcessEvents();
            // PumpEvents() has already synced once, but processing the events may have moved the
            // focus since.
            w->SyncTextInput();
        });
    }
    s.drawHook = Loop::AddHook(FramePhase::Draw, [token] { DrawFrame(); });
    return true;
}

void Video::Stop() {
    State& s = S();
    if (!s.token.expired()) {
        // An id of 0 means no hook was added, as for input in offscreen mode.
        if (s.inputHook) Loop::RemoveHook(s.inputHook);
        if (s.drawHook) Loop::RemoveHook(s.drawHook);
    }
    // The renderer before its target.
    s.renderer.reset();
    s.target.reset();
    s = State{};
}

bool Video::IsStarted() {
    return S().renderer != nullptr;
}

VideoMode Video::GetMode() {
    return S().mode;
}

Renderer* Video::GetRenderer() {
    return S().renderer.get();
}

RenderTarget* Video::GetTarget() {
    return S().target.get();
}

OffscreenTarget* Video::GetOffscreenTarget() {
    return S().offscreen;
}

Window* Video::GetWindow() {
    return S().window;
}

bool Video::DrawFrame() {
    State& s = S();
    if (!s.renderer) return false;
    // A resized or uncovered window needs its picture again even though nothing in the scene
    // changed.
    if (s.window && s.window->TakeRedrawRequest()) s.renderer->Invalidate();
    ScreenFit::Apply(s.target->GetWidth(), s.target->GetHeight());
    return s.renderer->Render();
}

bool Video::SaveScreenshot(const std::string& path, std::string* error) {
    if (!S().target) {
        if (error) *error = "no video";
        return false;
    }
    // The result is ignored because false can simply mean that nothing changed since the last
    // frame.
    DrawFrame();
    return S().target->SavePng(path, error);
}

void Video::ResizeOffscreen(int width, int height) {
    if (OffscreenTarget* offscreen = S().offscreen) offscreen->Resize(width, height);
}

}  // namespace engine
