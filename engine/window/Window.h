#pragma once

#include <memory>
#include <string>

#include "engine/math/Vector2.h"
#include "engine/render/RenderTarget.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

// A desktop window in phone proportions with an SDL renderer, and the
// platform events it receives, handed to the engine:
// - the left mouse button is a finger (pointer 0: down, move while held,
//   up), so the desktop behaves as a phone; touches arrive the same way;
// - Escape is the back key; Enter, Backspace, Delete, the arrows, Home and
//   End are editing keys; typed text goes to Input while a field has the
//   focus (SDL text input is on only then);
// - closing the window asks the engine to quit; focus and minimising become
//   the application's focus and pause.
// Positions given to Input are the renderer's pixels, origin at the
// lower-left corner, y up.
class Window final : public RenderTarget {
  public:
    // The pointer id the mouse button drives.
    static constexpr int kMouseFingerId = 0;

    // A resizable window showing a `designWidth` x `designHeight` screen,
    // scaled down to fit the desktop when it is too big. Null (logged) when
    // there is no display.
    static std::unique_ptr<Window> Open(const std::string& title, int designWidth = 720,
                                        int designHeight = 1280);
    ~Window() override;

    // Takes every waiting SDL event and hands it on.
    void PumpEvents();
    // One event (what PumpEvents() does with each); tests feed their own.
    void HandleEvent(const SDL_Event& event);
    // Turns SDL text input on while an input field has the focus, off otherwise.
    void SyncTextInput();
    // The window was resized, exposed or restored since the last call: the
    // last frame must be drawn again.
    bool TakeRedrawRequest();

    // A point in window coordinates (y down) in screen pixels (y up).
    Vector2 ToScreen(float windowX, float windowY) const;
    SDL_Window* GetSdlWindow() const { return window_; }

  private:
    explicit Window(SDL_Window* window);
    void HandleWindowEvent(const SDL_Event& event);
    void HandleKey(const SDL_Event& event, bool down);

    SDL_Window* window_ = nullptr;
    bool fingerDown_ = false;
    bool redrawRequested_ = true;
    bool textInput_ = false;
};

}  // namespace engine
