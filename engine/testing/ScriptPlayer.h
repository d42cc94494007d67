#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/math/Vector2.h"
#include "engine/testing/ScreenScript.h"

namespace engine {

// Plays a script of taps and typing inside the app's own frame loop, one
// step per frame, on whatever clock the engine runs (the real one in a
// scripted run of the app). Shots are written by the video's target, so a
// window or the offscreen picture both work. Paths are looked up as
// ObjectPath does. When the script ends, or a step fails, `onFinished` is
// told whether every step succeeded (and the reason otherwise).
class ScriptPlayer {
  public:
    using Finished = std::function<void(bool ok, const std::string& error)>;

    ScriptPlayer(std::vector<ScriptAction> actions, std::string outputFolder, Finished onFinished);
    ~ScriptPlayer();
    ScriptPlayer(const ScriptPlayer&) = delete;
    ScriptPlayer& operator=(const ScriptPlayer&) = delete;

    // Adds the frame hook; the first step runs in the next frame.
    void Start();
    const std::vector<std::string>& GetWritten() const { return written_; }

  private:
    void Step();
    bool RunAction(const ScriptAction& action);
    void Finish(bool ok, const std::string& error);

    std::vector<ScriptAction> actions_;
    std::string outputFolder_;
    Finished onFinished_;
    std::vector<std::string> written_;
    std::size_t next_ = 0;
    Engine::HookId hook_ = 0;
    // Waiting: until this unscaled time, or (Until) until the path shows.
    double waitUntil_ = -1;
    bool releasePending_ = false;
    Vector2 releaseAt_;
    bool done_ = false;
};

}  // namespace engine
