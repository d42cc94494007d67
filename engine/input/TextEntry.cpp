/*
 * Links presses, keys and typed text to the focused input field. Press decides which field has the
 * focus and where its caret goes; HandleKey and HandleText then act on whichever field InputField
 * reports as focused, so no focus state is kept here. Caret positions count decoded characters,
 * not UTF-8 bytes.
 */
#include "engine/input/TextEntry.h"

#include <algorithm>
#include <string>

#include "engine/input/ScreenKeyboard.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/World.h"
#include "engine/text/CaretGeometry.h"
#include "engine/text/Utf8.h"
#include "engine/ui/CanvasVisibility.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// The first enabled field at or above `hit`.
InputField* FieldAt(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->GetParent()) {
        for (InputField* field : o->GetComponents<InputField>()) {
            // A disabled field is passed over and the search goes on upwards. An enabled one that
            // may not take the focus still ends it, and Press then treats the hit as no field.
            if (field->IsActiveAndEnabled()) return field;
        }
    }
    return nullptr;
}

bool CanFocus(const InputField& field) {
    // Both the field's own flag and the canvas state evaluated for its object must allow it.
    return field.IsInteractable() &&
           CanvasVisibility::Evaluate(*field.GetGameObject()).interactable;
}

// The caret of `field` to the gap nearest to the screen point, measured in
// the text component's own rectangle (the masked text for passwords).
void PlaceCaret(InputField& field, Vector2 point) {
    Text* text = field.GetTextComponent();
    // An empty value has just one caret position, so there is nothing to choose.
    if (!text || field.GetText().empty() || !text->GetTransform()) return;
    const RectTransform& rect = *text->GetTransform();
    const Vector3 local = rect.InverseTransformPoint({point.x, point.y, 0.f});
    const Rect box = rect.GetRect();
    // Text space: from the rectangle's top-left corner, y down.
    const Vector2 inText{local.x - box.x, box.y + box.height - local.y};
    // Example for the conversion above: in a box with y -20 and height 40, a local y of 15 lies
    // -20 + 40 - 15 = 5 below the top edge.
    field.SetCaretPosition(CaretGeometry::CaretAt(text->GetText(), text->GetSettings(), box.width,
                                                  box.height, inText));
}

}  // namespace

void TextEntry::Press(GameObject* hit, std::optional<Vector2> point) {
    World::DispatchScope scope;
    InputField* field = FieldAt(hit);
    if (field && !CanFocus(*field)) field = nullptr;
    InputField* focused = InputField::GetFocused();
    // A press on the field already in focus does not activate it again. It moves the caret and
    // brings back a keyboard the user had put away.
    if (field && field == focused) {
        if (point) PlaceCaret(*field, *point);
        ScreenKeyboard::Show();
        return;
    }
    if (field) {
        field->ActivateInputField();
        // Checked again because the field may not hold the focus after the activation call.
        if (point && field->IsFocused()) PlaceCaret(*field, *point);
        return;
    }
    if (focused) focused->DeactivateInputField();
}

// Returns whether the key was used up. Without a focused field, and for Back, it returns false and
// leaves the key to the caller.
bool TextEntry::HandleKey(Key key) {
    InputField* field = InputField::GetFocused();
    if (!field) return false;
    World::DispatchScope scope;
    // In decoded characters, as caret positions are: an "é" stored as two bytes counts once.
    const int length = static_cast<int>(Utf8::Decode(field->GetText()).size());
    switch (key) {
        case Key::Backspace:
            field->DeleteBackward();
            break;
        case Key::Delete:
            field->DeleteForward();
            break;
        case Key::Left:
            field->SetCaretPosition(field->GetCaretPosition() - 1);
            break;
        case Key::Right:
            field->SetCaretPosition(field->GetCaretPosition() + 1);
            break;
        case Key::Home:
            field->SetCaretPosition(0);
            break;
        case Key::End:
            field->SetCaretPosition(length);
            break;
        case Key::Up:
        case Key::Down:
            field->SetCaretPosition(CaretOnOtherLine(*field, key == Key::Up));
            break;
        case Key::Enter:
            // Other line types take Enter as the end of the edit.
            if (field->GetLineType() == InputLineType::MultiLineNewline) {
                field->InsertText("\n");
            } else {
                field->DeactivateInputField();
            }
            break;
        case Key::Back:
            return false;
    }
    return true;
}

void TextEntry::HandleText(std::string_view utf8) {
    InputField* field = InputField::GetFocused();
    if (!field || utf8.empty()) return;
    World::DispatchScope scope;
    field->InsertText(utf8);
}

// Lines here are split at newline characters only, not where the text wraps. In "abcd\nxy\nefgh" a
// caret at 11 is in column 3 of the last line; Up goes to 7, the end of the shorter "xy". The
// column is not remembered, so Down from there gives 10, not 11.
int TextEntry::CaretOnOtherLine(const InputField& field, bool up) {
    const std::u32string text = Utf8::Decode(field.GetText());
    const auto length = static_cast<int>(text.size());
    const int caret = std::clamp(field.GetCaretPosition(), 0, length);
    auto lineStart = [&](int pos) {
        while (pos > 0 && text[pos - 1] != U'\n') --pos;
        return pos;
    };
    auto lineEnd = [&](int pos) {
        while (pos < length && text[pos] != U'\n') ++pos;
        return pos;
    };
    const int start = lineStart(caret);
    const int column = caret - start;
    if (up) {
        // On the first line Up goes to the start of the text, as Down on the last line goes to its
        // end.
        if (start == 0) return 0;
        // start - 1 is the position just before the newline that ends the previous line, so the
        // search from there finds that line's start, even when the line is empty.
        const int previous = lineStart(start - 1);
        return previous + std::min(column, start - 1 - previous);
    }
    const int end = lineEnd(caret);
    if (end == length) return length;
    const int next = end + 1;
    return next + std::min(column, lineEnd(next) - next);
}

}  // namespace engine
