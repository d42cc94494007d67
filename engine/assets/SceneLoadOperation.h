#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/assets/SceneBuilder.h"

namespace engine {

class Scene;
class SceneTemplate;

// A scene loading next to the others, one step per frame (see
// SceneLoader::LoadSceneAdditive): first the file is read, then objects are
// built a batch per frame, then references are set and the objects wake.
// The scene is in the world while it loads, with its objects inactive; on
// failure it is unloaded again.
class SceneLoadOperation {
  public:
    const std::string& GetReference() const { return reference_; }
    // Loaded or failed.
    bool IsDone() const { return state_ == State::Done; }
    bool HasFailed() const { return !error_.empty(); }
    // The SceneError's message when it failed.
    const std::string& GetError() const { return error_; }
    // 0 before the first step, 1 when done.
    float GetProgress() const;
    // The loaded scene once done; null before and on failure.
    Scene* GetScene() const { return IsDone() && !HasFailed() ? scene_ : nullptr; }

    // Called once when done, loaded or failed.
    std::function<void(SceneLoadOperation&)> onCompleted;

    // One frame's work; false once done. Called by the frame task.
    bool Step(std::size_t objectsPerFrame);

    explicit SceneLoadOperation(std::string reference) : reference_(std::move(reference)) {}

  private:
    enum class State { Read, Build, Finish, Done };

    void Fail(const std::string& message);
    bool SceneStillLoaded() const;

    std::string reference_;
    State state_ = State::Read;
    std::string error_;
    Scene* scene_ = nullptr;
    std::unique_ptr<SceneBuilder> builder_;
};

}  // namespace engine
