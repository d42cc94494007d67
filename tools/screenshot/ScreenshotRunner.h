#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/testing/ScreenScript.h"

namespace engine {
class GameObject;
class Scene;
class VirtualClock;
}  // namespace engine

namespace vorn::tools {

// Runs a scene offscreen on a virtual clock at 60 frames per second, plays
// script actions through the engine's input, and saves frames as PNGs.
class ScreenshotRunner {
  public:
    struct Options {
        std::string scene;              // relative to the scenes folder
        std::vector<std::string> show;  // object paths activated after loading
        int width = 720;
        int height = 1280;
        std::string outputFolder = ".";
        // The last frame's file name (without ".png") when the script takes
        // no shot: the scene's name by default.
        std::string finalShot;
    };

    explicit ScreenshotRunner(Options options);
    ~ScreenshotRunner();

    // Loads the scene and draws the first frames. False with the reason.
    bool Start(std::string* error);
    // Plays the actions; when none was a shot, saves the last frame too.
    bool Run(const std::vector<engine::ScriptAction>& actions, std::string* error);
    // The files written so far.
    const std::vector<std::string>& GetWritten() const { return written_; }

  private:
    void Frames(double seconds);
    engine::GameObject* Find(const std::string& path) const;
    bool Tap(const engine::ScriptAction& action, std::string* error);
    bool Shot(const std::string& name, std::string* error);

    Options options_;
    std::shared_ptr<engine::VirtualClock> clock_;
    engine::Scene* scene_ = nullptr;
    std::vector<std::string> written_;
};

}  // namespace vorn::tools
