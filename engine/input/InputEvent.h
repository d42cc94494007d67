#pragma once

#include <string>

#include "engine/input/Key.h"
#include "engine/math/Vector2.h"

namespace engine {

// One injected event, waiting in Input's queue for the frame.
struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, PointerCancel, KeyDown, KeyUp, Text };

    Kind kind = Kind::PointerMove;
    int pointerId = 0;
    Vector2 position;
    Key key = Key::Back;
    std::string text;
};

}  // namespace engine
