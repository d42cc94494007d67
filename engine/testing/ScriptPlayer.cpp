/*
 * Plays a parsed script against the running engine from a late-update hook, starting at most one
 * action per frame. Step() is a small state machine: next_ is the current action, while
 * releasePending_ and waitUntil_ hold the script back until a tap is released or a wait is over.
 * RunAction() carries out one action and calls Finish() itself when it fails. The outcome is
 * reported once, at the first failure or after the last action.
 */
#include "engine/testing/ScriptPlayer.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "engine/loop/Clock.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPath.h"
#include "engine/ui/CanvasVisibility.h"
#include "engine/window/Video.h"

namespace engine {

namespace {

// The first finger, as a phone's.
constexpr int kFinger = 0;

// Active and drawn: a closed screen keeps its objects active but switches
// its canvas off.
bool Shown(const GameObject* object) {
    return object && object->IsActiveInHierarchy() && CanvasVisibility::IsVisible(*object);
}

bool ActiveAt(const std::string& path) {
    return Shown(ObjectPath::Find(path));
}

std::optional<Key> KeyNamed(std::string_view name) {
    // Compares with the engine's own key names, letter case included, and gives nothing for an
    // unknown name.
    for (int i = 0; i < kKeyCount; ++i) {
        const auto key = static_cast<Key>(i);
        if (GetKeyName(key) == name) return key;
    }
    return std::nullopt;
}

double Now() {
    return Engine::GetClock().GetUnscaledTime();
}

}  // namespace

ScriptPlayer::ScriptPlayer(std::vector<ScriptAction> actions, std::string outputFolder,
                           Finished onFinished)
    : actions_(std::move(actions)),
      outputFolder_(std::move(outputFolder)),
      onFinished_(std::move(onFinished)) {}

ScriptPlayer::~ScriptPlayer() {
    // The hook captured `this`, so it must not outlive the player.
    if (hook_ != 0) Engine::RemoveHook(hook_);
}

void ScriptPlayer::Start() {
    // A second call while a hook is held does nothing; two hooks would run two steps per frame.
    if (hook_ == 0) hook_ = Engine::AddHook(FramePhase::LateUpdate, [this] { Step(); });
}

void ScriptPlayer::Finish(bool ok, const std::string& error) {
    if (done_) return;
    // Set before the callback, so that a Finish() reached from inside it cannot report twice. The
    // hook stays until the destructor, and Step() returns at once from here on.
    done_ = true;
    if (onFinished_) onFinished_(ok, error);
}

void ScriptPlayer::Step() {
    if (done_) return;
    // Comes before the end-of-script check, so a tap that is the last action is released before
    // the script finishes. next_ already moved on in the frame of the press.
    if (releasePending_) {
        // A tap is a press in one frame and a release in the next.
        Input::InjectPointerUp(kFinger, releaseAt_);
        releasePending_ = false;
        return;
    }
    if (next_ >= actions_.size()) {
        Finish(true, "");
        return;
    }
    const ScriptAction& action = actions_[next_];
    // A negative value means that no wait is running. Wait runs until the deadline; Until ends
    // early once its object is shown, and still succeeds if that happens in the frame of the
    // deadline.
    if (waitUntil_ >= 0) {
        const bool arrived = action.kind == ScriptAction::Kind::Until && ActiveAt(action.argument);
        if (!arrived && Now() < waitUntil_) return;
        waitUntil_ = -1;
        if (action.kind == ScriptAction::Kind::Until && !arrived) {
            Finish(false, "line " + std::to_string(action.line) + ": " + action.argument +
                              " never became active");
            return;
        }
        // The frame that ends a wait starts nothing else; the next action runs one frame later.
        ++next_;
        return;
    }
    // A wait that has just begun keeps next_ on its action, since the following steps read its
    // kind, path and line from there.
    if (RunAction(action) && waitUntil_ < 0) ++next_;
}

bool ScriptPlayer::RunAction(const ScriptAction& action) {
    const std::string where = "line " + std::to_string(action.line) + ": ";
    switch (action.kind) {
        case ScriptAction::Kind::Tap: {
            Vector2 point;
            if (action.point) {
                // From the picture's top-left corner to screen pixels (y up).
                const RenderTarget* target = Video::GetTarget();
                // With a picture 1280 high, a script's y of 100 becomes 1180. The same height is
                // assumed when there is no target.
                const float height = target ? static_cast<float>(target->GetHeight()) : 1280.f;
                point = {action.point->first, height - action.point->second};
            } else {
                GameObject* object = ObjectPath::Find(action.argument);
                if (!Shown(object)) {
                    Finish(false, where + "no shown object " + action.argument + " to tap");
                    return false;
                }
                // A quarter of each of the four corners adds up to the centre, for a rotated
                // object too.
                for (const auto& c : object->GetTransform()->GetWorldCorners())
                    point += c.XY() * 0.25f;
            }
            Input::InjectPointerDown(kFinger, point);
            releasePending_ = true;
            // Kept so that the release lands where the press did, even if the object moves in
            // between.
            releaseAt_ = point;
            return true;
        }
        case ScriptAction::Kind::Type:
            Input::InjectText(action.argument);
            return true;
        case ScriptAction::Kind::Key: {
            const auto key = KeyNamed(action.argument);
            if (!key) {
                Finish(false, where + "unknown key " + action.argument);
                return false;
            }
            Input::InjectKeyDown(*key);
            Input::InjectKeyUp(*key);
            return true;
        }
        case ScriptAction::Kind::Wait:
        case ScriptAction::Kind::Until:
            // For Wait this is the end of the pause, for Until the time limit. The object is first
            // looked for in the next step, so even one already shown costs a frame.
            waitUntil_ = Now() + action.seconds;
            return true;
        case ScriptAction::Kind::Shot: {
            std::error_code ec;
            // The overload with an error code does not throw on a file system error, and a folder
            // that already exists is no error.
            std::filesystem::create_directories(outputFolder_, ec);
            const std::string path =
                (std::filesystem::path(outputFolder_) / (action.argument + ".png")).string();
            std::string error;
            if (!Video::SaveScreenshot(path, &error)) {
                Finish(false, where + error);
                return false;
            }
            written_.push_back(path);
            Log::Info("script: wrote " + path);
            return true;
        }
        case ScriptAction::Kind::Show:
        case ScriptAction::Kind::Hide: {
            GameObject* object = ObjectPath::Find(action.argument);
            if (!object) {
                Finish(false, where + "no object " + action.argument);
                return false;
            }
            const bool show = action.kind == ScriptAction::Kind::Show;
            // An object is active in the hierarchy only if its parents are, so showing
            // "Canvas/Popup" activates Popup and then Canvas. Hiding stops after the object
            // itself.
            for (GameObject* o = object; o; o = show ? o->GetParent() : nullptr) o->SetActive(show);
            return true;
        }
    }
    return false;
}

}  // namespace engine
