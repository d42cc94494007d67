/*
 * Plays a script against a scene drawn offscreen, moving time only by stepping a virtual clock.
 * Start sets the clock, opens the video, loads the scene and draws the first frames, and must
 * succeed before Run. Run turns each action into injected input, a change of active state, a wait
 * or a saved picture, and goes through Frames to let the engine react. Objects are looked up by
 * path with Find whenever an action needs them, so no pointer is kept from one action to the next.
 */
#include "tools/screenshot/ScreenshotRunner.h"

#include <filesystem>
#include <string_view>

#include "engine/app/Engine.h"
#include "engine/assets/SceneError.h"
#include "engine/assets/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "engine/loop/VirtualClock.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/window/Video.h"

namespace vorn::tools {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// The pointer the taps use: the first finger, as a phone's.
constexpr int kFinger = 0;

// The name must match exactly, letter case included; an unknown one gives nullopt, which Run
// reports with the script line.
std::optional<engine::Key> KeyNamed(std::string_view name) {
    for (int i = 0; i < engine::kKeyCount; ++i) {
        const auto key = static_cast<engine::Key>(i);
        if (engine::GetKeyName(key) == name) return key;
    }
    return std::nullopt;
}

std::string Where(const engine::ScriptAction& action) {
    return "line " + std::to_string(action.line) + ": ";
}

}  // namespace

ScreenshotRunner::ScreenshotRunner(Options options) : options_(std::move(options)) {}

// Runs after a failed Start too, so the early returns there need no cleanup of their own.
ScreenshotRunner::~ScreenshotRunner() {
    engine::Video::Stop();
}

void ScreenshotRunner::Frames(double seconds) {
    // At least one frame, so that what was injected is handled and drawn.
    int frames = std::max(1, static_cast<int>(seconds / kFrameSeconds + 0.5));
    while (frames-- > 0) {
        // Time moves before the frame runs, so the frame already sees the new time.
        clock_->Step(kFrameSeconds);
        engine::Engine::RunFrame();
    }
}

bool ScreenshotRunner::Start(std::string* error) {
    clock_ = std::make_shared<engine::VirtualClock>();
    // The clock is in place before the scene loads, and the runner keeps its own shared reference
    // to step it later.
    engine::Engine::SetClock(clock_);
    if (!engine::Video::Start(engine::VideoMode::Offscreen, options_.width, options_.height)) {
        if (error) *error = "cannot draw offscreen";
        return false;
    }
    try {
        scene_ = engine::SceneLoader::Load(options_.scene);
    } catch (const engine::SceneError& e) {
        if (error) *error = e.what();
        return false;
    }
    for (const std::string& path : options_.show) {
        engine::GameObject* object = Find(path);
        if (!object) {
            if (error) *error = "no object " + path + " to show";
            return false;
        }
        // The parents are switched on as well, because an object under an inactive parent is not
        // active in the hierarchy. This happens before the first frames, so those already draw it.
        for (engine::GameObject* o = object; o; o = o->GetParent()) o->SetActive(true);
    }
    if (options_.finalShot.empty())
        options_.finalShot = engine::SceneLoader::GetSceneName(options_.scene);
    // Start() of every behaviour and a first drawn frame.
    Frames(kFrameSeconds * 2);
    return true;
}

// Follows a path such as "Canvas/Menu/Play": the part before the first slash picks a root object
// by name, and each later part picks a child of the object found so far. All loaded scenes are
// searched and the first root with the name wins; a later root of the same name is not tried if
// the children do not match. Returns null when a part is missing.
engine::GameObject* ScreenshotRunner::Find(const std::string& path) const {
    const auto slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    engine::GameObject* found = nullptr;
    for (std::size_t s = 0; s < engine::World::GetSceneCount() && !found; ++s) {
        engine::Scene* scene = engine::World::GetScene(s);
        for (std::size_t r = 0; scene && r < scene->GetRootCount() && !found; ++r) {
            engine::GameObject* root = scene->GetRoot(r);
            if (root && root->GetName() == rootName) found = root;
        }
    }
    std::size_t at = slash;
    // For "Canvas/Menu", at is 6 and next is npos, so substr takes the rest, "Menu", and the loop
    // ends.
    while (found && at != std::string::npos) {
        const auto next = path.find('/', at + 1);
        found =
            found->FindChild(path.substr(at + 1, next == std::string::npos ? next : next - at - 1));
        at = next;
    }
    return found;
}

bool ScreenshotRunner::Tap(const engine::ScriptAction& action, std::string* error) {
    engine::Vector2 point;
    // With a height of 1280, a script point 100 pixels below the top becomes y 1180.
    if (action.point) {
        // From the picture's top-left corner to screen pixels (y up).
        point = {action.point->first, static_cast<float>(options_.height) - action.point->second};
    } else {
        engine::GameObject* object = Find(action.argument);
        if (!object || !object->IsActiveInHierarchy()) {
            if (error) *error = Where(action) + "no active object " + action.argument + " to tap";
            return false;
        }
        const auto corners = object->GetTransform()->GetWorldCorners();
        // A quarter of each of the four corners adds up to the centre of the rectangle.
        for (const auto& c : corners) point += c.XY() * 0.25f;
    }
    // Press and release get a frame each, so the engine handles them as separate steps at the same
    // point.
    engine::Input::InjectPointerDown(kFinger, point);
    Frames(kFrameSeconds);
    engine::Input::InjectPointerUp(kFinger, point);
    Frames(kFrameSeconds);
    return true;
}

bool ScreenshotRunner::Shot(const std::string& name, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(options_.outputFolder, ec);
    const std::string path =
        (std::filesystem::path(options_.outputFolder) / (name + ".png")).string();
    if (!engine::Video::SaveScreenshot(path, error)) return false;
    written_.push_back(path);
    return true;
}

// Stops at the first action that fails; pictures saved before it stay listed in GetWritten.
bool ScreenshotRunner::Run(const std::vector<engine::ScriptAction>& actions, std::string* error) {
    bool shot = false;
    for (const engine::ScriptAction& action : actions) {
        switch (action.kind) {
            case engine::ScriptAction::Kind::Tap:
                if (!Tap(action, error)) return false;
                break;
            case engine::ScriptAction::Kind::Type:
                engine::Input::InjectText(action.argument);
                Frames(kFrameSeconds);
                break;
            case engine::ScriptAction::Kind::Key: {
                const auto key = KeyNamed(action.argument);
                if (!key) {
                    if (error) *error = Where(action) + "unknown key " + action.argument;
                    return false;
                }
                // Unlike a tap, both halves of the key press go in before a single frame.
                engine::Input::InjectKeyDown(*key);
                engine::Input::InjectKeyUp(*key);
                Frames(kFrameSeconds);
                break;
            }
            case engine::ScriptAction::Kind::Wait:
                Frames(action.seconds);
                break;
            case engine::ScriptAction::Kind::Until: {
                double left = action.seconds;
                auto active = [&] {
                    engine::GameObject* object = Find(action.argument);
                    return object && object->IsActiveInHierarchy();
                };
                // The object is checked before any frame runs, so one that is already active costs
                // no time. The limit counts virtual seconds, about 60 frames for each.
                while (!active() && left > 0) {
                    Frames(kFrameSeconds);
                    left -= kFrameSeconds;
                }
                // Checked again because the object may have become active in the last frame
                // allowed.
                if (!active()) {
                    if (error) *error = Where(action) + action.argument + " never became active";
                    return false;
                }
                break;
            }
            case engine::ScriptAction::Kind::Shot:
                if (!Shot(action.argument, error)) return false;
                shot = true;
                break;
            case engine::ScriptAction::Kind::Show:
            case engine::ScriptAction::Kind::Hide: {
                engine::GameObject* object = Find(action.argument);
                if (!object) {
                    if (error) *error = Where(action) + "no object " + action.argument;
                    return false;
                }
                const bool show = action.kind == engine::ScriptAction::Kind::Show;
                // Showing climbs to the root, while hiding stops after the object itself and
                // leaves its parents active.
                for (engine::GameObject* o = object; o; o = show ? o->GetParent() : nullptr) {
                    o->SetActive(show);
                }
                Frames(kFrameSeconds);
                break;
            }
        }
    }
    return shot || Shot(options_.finalShot, error);
}

}  // namespace vorn::tools
