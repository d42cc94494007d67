/*
 * Opens an SDL window and turns its events into calls on Input and Application. PumpEvents() feeds
 * each event to HandleEvent(), which passes keys and window events to handlers of their own and
 * converts pointer positions with ToScreen(). Between events, fingerDown_ remembers a held left
 * button, redrawRequested_ collects reasons to draw again, and textInput_ mirrors the state last
 * asked of SDL.
 */
#include "engine/window/Window.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

#include "engine/input/Input.h"
#include "engine/input/ScreenKeyboard.h"
#include "engine/loop/Application.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

std::optional<Key> KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
        // The system back button, as on Android, acts like Escape.
        case SDLK_AC_BACK:
            return Key::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        // Other keys are ignored here; the characters they type arrive separately as
        // SDL_TEXTINPUT.
        default:
            return std::nullopt;
    }
}

// The window's size: the design size, shrunk to 90 % of the desktop's
// usable area when it does not fit.
std::pair<int, int> FitToDesktop(int width, int height) {
    SDL_Rect usable{0, 0, width, height};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        return {width, height};
    }
    // One factor for both sides keeps the proportions, and the 1 prevents enlarging. For 720 x
    // 1280 on a usable area of 1600 x 1000 the candidates are 1, 2 and 0.703, which gives a window
    // of 506 x 900.
    const float scale = std::min({1.f, 0.9f * static_cast<float>(usable.w) / width,
                                  0.9f * static_cast<float>(usable.h) / height});
    return {std::max(1, static_cast<int>(width * scale)),
            std::max(1, static_cast<int>(height * scale))};
}

}  // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, int designWidth, int designHeight) {
    // SDL counts these calls, so each success needs one SDL_QuitSubSystem(): the destructor's, or
    // the one below when no window could be made.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("window: no video: ") + SDL_GetError());
        return nullptr;
    }
    const auto [width, height] = FitToDesktop(std::max(1, designWidth), std::max(1, designHeight));
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Log::Error(std::string("window: cannot open: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, 90, 160);
    auto made = std::unique_ptr<Window>(new Window(window));
    // If the constructor found no renderer, dropping the object here runs the destructor, which
    // closes the SDL window and leaves the video subsystem.
    if (!made->IsValid()) return nullptr;
    return made;
}

Window::Window(SDL_Window* window) : window_(window) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    // Falls back to software drawing where no accelerated renderer can be made.
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        Log::Error(std::string("window: no renderer: ") + SDL_GetError());
        return;
    }
    SetSdlRenderer(renderer);
    // Text input only while a field has the focus (an IME would show otherwise).
    SDL_StopTextInput();
}

Window::~Window() {
    // The renderer is let go while the window it draws into still exists; the subsystem is left
    // last.
    SetSdlRenderer(nullptr);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vector2 Window::ToScreen(float windowX, float windowY) const {
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    const float pixelWidth = static_cast<float>(GetWidth());
    const float pixelHeight = static_cast<float>(GetHeight());
    // Window units and pixels differ on high-DPI screens. With a 360 x 640 window of 720 x 1280
    // pixels both factors are 2, so the point (90, 160) becomes (180, 1280 - 320) = (180, 960). A
    // window side of zero uses factor 1 to avoid dividing by zero.
    const float sx = windowWidth > 0 ? pixelWidth / static_cast<float>(windowWidth) : 1.f;
    const float sy = windowHeight > 0 ? pixelHeight / static_cast<float>(windowHeight) : 1.f;
    return {windowX * sx, pixelHeight - windowY * sy};
}

bool Window::TakeRedrawRequest() {
    const bool requested = redrawRequested_;
    // Reading clears the request, so several events before one frame cause one redraw. The flag
    // starts out true, which covers the first frame.
    redrawRequested_ = false;
    return requested;
}

void Window::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    SyncTextInput();
}

void Window::SyncTextInput() {
    const bool wanted = ScreenKeyboard::GetTarget() != nullptr;
    // This runs more than once per frame, so SDL is called only on a change. The initial false
    // matches the SDL_StopTextInput() in the constructor.
    if (wanted == textInput_) return;
    textInput_ = wanted;
    if (wanted) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void Window::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            Application::Quit();
            break;
        case SDL_WINDOWEVENT:
            // SDL has one event queue for all windows, so events of another window are skipped.
            if (event.window.windowID == SDL_GetWindowID(window_)) HandleWindowEvent(event);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            fingerDown_ = true;
            Input::InjectPointerDown(kMouseFingerId, ToScreen(static_cast<float>(event.button.x),
                                                              static_cast<float>(event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (!fingerDown_) break;  // a finger does not hover
            Input::InjectPointerMove(kMouseFingerId, ToScreen(static_cast<float>(event.motion.x),
                                                              static_cast<float>(event.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release without a tracked press is dropped, such as one that comes after the focus
            // loss below has already ended the press.
            if (event.button.button != SDL_BUTTON_LEFT || !fingerDown_) break;
            fingerDown_ = false;
            Input::InjectPointerUp(kMouseFingerId, ToScreen(static_cast<float>(event.button.x),
                                                            static_cast<float>(event.button.y)));
            break;
        case SDL_KEYDOWN:
            HandleKey(event, true);
            break;
        case SDL_KEYUP:
            HandleKey(event, false);
            break;
        case SDL_TEXTINPUT:
            Input::InjectText(event.text.text);
            break;
        default:
            break;
    }
}

void Window::HandleKey(const SDL_Event& event, bool down) {
    const auto key = KeyOf(event.key.keysym.sym);
    if (!key) return;
    if (!down) {
        Input::InjectKeyUp(*key);
        return;
    }
    // Held editing keys repeat; the back key acts once per press.
    if (event.key.repeat && *key == Key::Back) return;
    Input::InjectKeyDown(*key);
}

void Window::HandleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Application::Quit();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
            redrawRequested_ = true;
            // Ends the pause that minimising began.
            if (event.window.event == SDL_WINDOWEVENT_RESTORED) Application::SetPaused(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            Application::SetPaused(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Application::SetFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The button may be released over another window, and no up event would then end the
            // press. It is cancelled here, before the application hears of the lost focus.
            if (fingerDown_) {
                fingerDown_ = false;
                Input::InjectPointerCancel(kMouseFingerId);
            }
            Application::SetFocus(false);
            break;
        default:
            break;
    }
}

}  // namespace engine
