#pragma once

#include <functional>
#include <memory>
#include <string>

#include "client/data/JSON.h"
#include "engine/picture/Texture.h"
#include "engine/scene/WeakRef.h"

namespace vorn {

class CreateQuiz;

// The editor's state, shared by the files of CreateQuiz only.
struct CreateQuizState {
    engine::WeakRef<CreateQuiz> instance;
    JSON quiz = JSON::Dict();
    JSONList questions;
    bool vOuF = false;
    int checkNum = 0;
    std::function<void()> backAction;
    // Set in journey-quiz mode.
    std::function<void(JSON)> callbackJourney;
    // The picture picked in this visit, shown until saved.
    std::shared_ptr<const engine::Texture> tempLoadedImage;
    bool titleListener = false;
    // Dragging: where the entry came from, where it would land, and the rows.
    int posStart = 0;
    int posSlot = 0;
    float currentPos = 0.f;
    float pitch = 0.f;
};

CreateQuizState& EditorState();

}  // namespace vorn
