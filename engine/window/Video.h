#pragma once

#include <string>

namespace engine {

class OffscreenTarget;
class RenderTarget;
class Renderer;
class Window;

enum class VideoMode {
    Window,     // a desktop window
    Offscreen,  // a picture in memory, no display needed
};

// The app's drawing: one target (a window, or offscreen) and its renderer,
// hooked into the frame loop. The Input phase takes the window's events;
// the Draw phase fits the root canvases to the target (720 layout units
// wide) and draws the frame if anything changed.
//
// Settings: "video.mode" = "window" (default) or "offscreen";
// "video.width" and "video.height" = the screen in pixels (720 x 1280; a
// window is shrunk to fit the desktop, and may be resized).
class Video {
  public:
    // Starts as the settings say. False (logged) when no target could be
    // made. A running video is stopped first.
    static bool Start();
    static bool Start(VideoMode mode, int width, int height);
    // Removes the hooks and closes the target.
    static void Stop();
    static bool IsStarted();
    static VideoMode GetMode();

    // Null while stopped.
    static Renderer* GetRenderer();
    static RenderTarget* GetTarget();
    // Null unless in that mode.
    static OffscreenTarget* GetOffscreenTarget();
    static Window* GetWindow();

    // Fits the root canvases to the target and draws the frame if anything
    // changed (what the Draw phase does). True when it drew.
    static bool DrawFrame();
    // The current frame as a PNG file (drawn first if anything changed).
    static bool SaveScreenshot(const std::string& path, std::string* error = nullptr);
    // Offscreen: a new size for the screen (the next frame is drawn anew).
    static void ResizeOffscreen(int width, int height);

    // Back to the start state: stopped.
    static void Reset() { Stop(); }
};

}  // namespace engine
