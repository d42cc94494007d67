#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/Behaviour.h"
#include "engine/scene/WeakRef.h"

namespace engine {

class Graphic;
class SceneFields;
class Text;

// What an input field accepts. Typed characters and set texts are checked
// against it one character at a time; refused characters are dropped.
enum class InputContentType {
    Standard,       // anything
    Autocorrected,  // anything (the keyboard may correct)
    IntegerNumber,  // digits, a leading minus
    DecimalNumber,  // digits, a leading minus, one separator ("." or ",")
    Alphanumeric,   // ASCII letters and digits
    Name,           // letters (accented ones too), single spaces between words, apostrophes
    EmailAddress,   // ASCII letters, digits, one "@", the address specials, no ".."
    Password,       // anything, shown masked
    Pin,            // digits, shown masked
};

enum class InputLineType {
    SingleLine,        // no line breaks
    MultiLineSubmit,   // wraps; Enter submits (typed breaks refused)
    MultiLineNewline,  // Enter types a line break
};

// An editable text: the string, how it is shown (its Text shows the text, or
// asterisks for passwords; the placeholder shows while it is empty), what it
// accepts, a caret counted in characters, and the focus. One field at a time
// has the focus (the on-screen keyboard shows while one has).
class InputField : public Behaviour {
    VORN_COMPONENT(InputField, Behaviour)

  public:
    InputField() = default;

    const std::string& GetText() const { return text_; }
    // Filtered by the line type and content type, cut at the character
    // limit; fires onValueChanged when the text changes.
    void SetText(std::string_view text) { Set(text, true); }
    void SetTextWithoutNotify(std::string_view text) { Set(text, false); }

    // Typing at the caret (the keyboard): each character is checked, the
    // limit holds, the caret moves past what was inserted. Read-only or
    // non-interactable fields take nothing.
    void InsertText(std::string_view typed);
    // Deletes the character before / after the caret.
    void DeleteBackward();
    void DeleteForward();
    // In characters from the start, 0..length.
    int GetCaretPosition() const { return caretPosition_; }
    void SetCaretPosition(int position);

    InputContentType GetContentType() const { return contentType_; }
    void SetContentType(InputContentType type);
    InputLineType GetLineType() const { return lineType_; }
    void SetLineType(InputLineType type) { lineType_ = type; }
    bool IsMultiLine() const { return lineType_ != InputLineType::SingleLine; }
    // Maximum characters (code points); 0 for none. Applies to later input.
    int GetCharacterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit) { characterLimit_ = limit < 0 ? 0 : limit; }
    bool IsReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool IsInteractable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    bool IsPassword() const;
    char32_t GetAsteriskChar() const { return asteriskChar_; }
    void SetAsteriskChar(char32_t c);

    Text* GetTextComponent() const { return textComponent_.Get(); }
    void SetTextComponent(Text* text);
    Graphic* GetPlaceholder() const { return placeholder_.Get(); }
    void SetPlaceholder(Graphic* placeholder);
    // What the text component shows: the text, or one asterisk per character.
    std::string GetDisplayText() const;

    bool IsFocused() const;
    // Takes the focus (the field that had it loses it first) and puts the
    // caret at the end. Only when active, enabled and interactable.
    void ActivateInputField();
    // Gives the focus up; fires onEndEdit.
    void DeactivateInputField();
    static InputField* GetFocused();
    // Moves each time a field takes the focus, so that a watcher (the
    // on-screen keyboard) tells a new focus from the same one kept.
    static std::uint64_t GetFocusCount();

    // After the text changed, with the new text.
    std::function<void(const std::string&)> onValueChanged;
    // When the field loses the focus, with its text.
    std::function<void(const std::string&)> onEndEdit;

    // Fields "text", "contentType", "lineType", "characterLimit", "readOnly",
    // "interactable", "textComponent" (an object with a Text), "placeholder"
    // (an object with a graphic).
    void LoadFields(const SceneFields& fields);

    // No field has the focus.
    static void Reset();

  protected:
    void OnEnable() override { UpdateLabel(); }
    void OnDisable() override { DeactivateInputField(); }

  private:
    void Set(std::string_view text, bool notify);
    // Whether `c` may go in at `pos` of `text` (line and content rules).
    bool Accepts(const std::u32string& text, std::size_t pos, char32_t c, bool typed) const;
    void Changed(bool notify);
    void UpdateLabel();

    std::string text_;
    InputContentType contentType_ = InputContentType::Standard;
    InputLineType lineType_ = InputLineType::SingleLine;
    int characterLimit_ = 0;
    bool readOnly_ = false;
    bool interactable_ = true;
    char32_t asteriskChar_ = U'*';
    int caretPosition_ = 0;
    WeakRef<Text> textComponent_;
    WeakRef<Graphic> placeholder_;
};

}  // namespace engine
