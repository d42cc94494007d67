/*
 * Runs a scene load as a small state machine driven by repeated Step calls. Read fetches the
 * template and creates the scene and its builder, Build repeats until BuildSome reports the end,
 * and Finish resolves references before activating. Exceptions thrown by a step are turned into
 * Fail. Success and failure both set Done and free the builder before onCompleted is called.
 */
#include "engine/assets/SceneLoadOperation.h"

#include <algorithm>
#include <exception>

#include "engine/assets/Assets.h"
#include "engine/assets/SceneError.h"
#include "engine/assets/SceneLoader.h"
#include "engine/assets/SceneTemplate.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace engine {

float SceneLoadOperation::GetProgress() const {
    switch (state_) {
        case State::Read:
            return 0.f;
        case State::Done:
            return 1.f;
        case State::Build:
        case State::Finish:
            break;
    }
    // Reading counts as one step, each object as one, finishing as one.
    const float total = static_cast<float>(builder_->GetObjectCount() + 2);
    // With 8 objects the total is 10: 0.1 right after reading, 0.5 with 4 built, 0.9 while waiting
    // for Finish.
    return static_cast<float>(builder_->GetBuiltCount() + 1) / total;
}

// Compares addresses without dereferencing scene_, since other code may have unloaded the scene
// between two steps.
bool SceneLoadOperation::SceneStillLoaded() const {
    for (std::size_t i = 0; i < World::GetSceneCount(); ++i) {
        if (World::GetScene(i) == scene_) return true;
    }
    return false;
}

bool SceneLoadOperation::Step(std::size_t objectsPerFrame) {
    if (state_ == State::Done) return false;
    try {
        switch (state_) {
            case State::Read: {
                auto sceneTemplate = Assets::GetScene(reference_);
                scene_ = World::CreateScene(SceneLoader::GetSceneName(reference_));
                builder_ = std::make_unique<SceneBuilder>(sceneTemplate, scene_, nullptr, nullptr);
                state_ = State::Build;
                return true;
            }
            case State::Build:
                if (!SceneStillLoaded()) {
                    Fail(reference_ + ": the scene was unloaded while loading");
                    return false;
                }
                // The minimum of 1 lets the load advance even when the caller passes 0.
                if (builder_->BuildSome(std::max<std::size_t>(objectsPerFrame, 1))) {
                    state_ = State::Finish;
                }
                return true;
            case State::Finish:
                if (!SceneStillLoaded()) {
                    Fail(reference_ + ": the scene was unloaded while loading");
                    return false;
                }
                builder_->Resolve();
                // Set before the objects wake, so code run by Activate already sees IsDone() and
                // gets the scene from GetScene().
                state_ = State::Done;
                builder_->Activate();
                break;
            case State::Done:
                return false;
        }
    } catch (const SceneError& e) {
        Fail(e.what());
        return false;
    } catch (const std::exception& e) {
        Fail(reference_ + ": " + e.what());
        return false;
    }
    builder_.reset();
    if (onCompleted) {
        // Called through a copy, so the callback may replace or clear onCompleted while it runs.
        auto callback = onCompleted;
        callback(*this);
    }
    return false;
}

void SceneLoadOperation::Fail(const std::string& message) {
    // HasFailed() looks for text in error_, so an empty message is replaced by one that is not.
    error_ = message.empty() ? reference_ + ": failed" : message;
    if (builder_ && SceneStillLoaded()) {
        builder_->Abort();
        World::UnloadScene(scene_);
    }
    builder_.reset();
    scene_ = nullptr;
    state_ = State::Done;
    Log::Error("Loading scene " + error_);
    if (onCompleted) {
        auto callback = onCompleted;
        callback(*this);
    }
}

}  // namespace engine
