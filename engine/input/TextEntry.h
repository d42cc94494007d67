#pragma once

#include <optional>
#include <string_view>

#include "engine/input/Key.h"
#include "engine/math/Vector2.h"

namespace engine {

class GameObject;
class InputField;

// Focus moves and typing into input fields.
//
// A press on an input field (the first one at or above the object hit)
// that is active, enabled and interactable, under no non-interactable
// canvas group, gives it the focus; the field that had it ends its edit
// first (onEndEdit). A press anywhere else, or on nothing, takes the focus
// away. A press on the focused field shows the keyboard again. Given the
// press's screen point, the caret goes to the character gap nearest to it
// (else to the end of the text).
//
// Text and editing keys go to the focused field: text is inserted at the
// caret (the field checks its content type and character limit), Backspace
// and Delete remove around the caret, the arrows, Home and End move it (Up
// and Down by lines of a multi-line text, else to the start and the end),
// and Enter either types a line break (MultiLineNewline) or ends the edit.
class TextEntry {
  public:
    // A press landed on `hit` (null: on nothing), at `point` when known.
    static void Press(GameObject* hit, std::optional<Vector2> point = std::nullopt);
    // True when a focused field took the key.
    static bool HandleKey(Key key);
    // Dropped when no field has the focus.
    static void HandleText(std::string_view utf8);
    // The caret one line up or down in `field`'s text, keeping the column.
    static int CaretOnOtherLine(const InputField& field, bool up);
};

}  // namespace engine
