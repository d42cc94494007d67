/*
 * Keeps an editable string that is stored as UTF-8 but edited as code points, so caret, limit and
 * filter count characters, not bytes. Setting and typing both decode, pass each character through
 * Accepts against the text built so far, encode the result and end in Changed, which refreshes the
 * label before the callback runs. Deletion skips the filter but ends the same way. Focus lives
 * outside the fields, in one weak reference and a counter shared by the whole program; activating
 * a field first ends the edit of the field that held it.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/assets/SceneFields.h"
#include "engine/scene/World.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

WeakRef<InputField>& Focused() {
    static WeakRef<InputField> focused;
    return focused;
}

// Only ActivateInputField moves this; giving the focus up or Reset() leaves it, so the count does
// not run backwards.
std::uint64_t& FocusCount() {
    static std::uint64_t count = 0;
    return count;
}

bool IsDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

bool IsAsciiLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// ASCII and the Latin letters of Portuguese and its neighbours (Latin-1
// Supplement and Latin Extended-A/B, less the two signs among them).
bool IsLetter(char32_t c) {
    return IsAsciiLetter(c) || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

bool IsLineBreak(char32_t c) {
    return c == U'\n' || c == U'\r';
}

constexpr std::u32string_view kEmailSpecials = U"!#$%&'*+-/=?^_`{|}~";

}  // namespace

// ---- Text

bool InputField::Accepts(const std::u32string& text, std::size_t pos, char32_t c,
                         bool typed) const {
    if (c == 0) return false;
    // These refusals hold for set texts too, whereas a multi-line-submit field refuses only typed
    // breaks and keeps those that SetText brings.
    if (lineType_ == InputLineType::SingleLine && (IsLineBreak(c) || c == U'\t')) return false;
    // Enter submits a multi-line-submit field instead of breaking the line.
    if (typed && lineType_ == InputLineType::MultiLineSubmit && IsLineBreak(c)) return false;
    // `pos` is where `c` would be inserted, so position 0 of "-5" lies before the sign: a "3"
    // there would give "3-5", and a second minus "--5".
    const bool beforeMinus = pos == 0 && !text.empty() && text[0] == U'-';
    auto has = [&](char32_t x) { return text.find(x) != std::u32string::npos; };
    switch (contentType_) {
        case InputContentType::Standard:
        case InputContentType::Autocorrected:
        case InputContentType::Password:
            return true;
        case InputContentType::IntegerNumber:
            if (beforeMinus) return false;
            return IsDigit(c) || (c == U'-' && pos == 0);
        case InputContentType::DecimalNumber:
            if (beforeMinus) return false;
            if (IsDigit(c) || (c == U'-' && pos == 0)) return true;
            // Either separator rules out both: "1.5" takes no further "." or ",". Its position is
            // free, so ".5" can be typed.
            return (c == U'.' || c == U',') && !has(U'.') && !has(U',');
        case InputContentType::Pin:
            return IsDigit(c);
        case InputContentType::Alphanumeric:
            return IsAsciiLetter(c) || IsDigit(c);
        case InputContentType::Name: {
            if (IsLetter(c)) return true;
            const char32_t before = pos > 0 ? text[pos - 1] : U' ';
            const char32_t after = pos < text.size() ? text[pos] : U'\n';
            if (c == U' ') return before != U' ' && after != U' ';
            // One apostrophe for the whole text, not one per word.
            if (c == U'\'') return before != U' ' && before != U'\'' && !has(U'\'');
            return false;
        }
        case InputContentType::EmailAddress: {
            if (IsAsciiLetter(c) || IsDigit(c)) return true;
            if (c == U'@') return !has(U'@');
            if (kEmailSpecials.find(c) != std::u32string_view::npos) return true;
            if (c == U'.') {
                // Looking at both neighbours stops a second dot on either side of an existing one:
                // in "a.b" a dot is refused at position 1 and at position 2.
                const char32_t before = pos > 0 ? text[pos - 1] : U' ';
                const char32_t after = pos < text.size() ? text[pos] : U' ';
                return before != U'.' && after != U'.';
            }
            return false;
        }
    }
    return false;
}

// Rebuilds the text from nothing, so each character is judged at the end of what was accepted
// before it: "12-3" in an integer field becomes "123". Refused characters don't count towards the
// limit. If the filtered result equals the present text, neither the label nor the callback is
// touched.
void InputField::Set(std::string_view text, bool notify) {
    std::u32string accepted;
    for (char32_t c : Utf8::Decode(text)) {
        if (characterLimit_ > 0 && accepted.size() >= static_cast<std::size_t>(characterLimit_)) {
            break;
        }
        if (Accepts(accepted, accepted.size(), c, false)) accepted.push_back(c);
    }
    std::string result = Utf8::Encode(accepted);
    if (result == text_) return;
    text_ = std::move(result);
    // The caret stays where it was unless the new text is shorter: caret 5 with "abc" becomes 3.
    caretPosition_ = std::min(caretPosition_, static_cast<int>(accepted.size()));
    Changed(notify);
}

void InputField::InsertText(std::string_view typed) {
    if (readOnly_ || !interactable_) return;
    std::u32string text = Utf8::Decode(text_);
    std::size_t caret = std::min(static_cast<std::size_t>(caretPosition_), text.size());
    bool changed = false;
    for (char32_t c : Utf8::Decode(typed)) {
        if (characterLimit_ > 0 && text.size() >= static_cast<std::size_t>(characterLimit_)) break;
        // A refused character is skipped and the rest still tried, whereas a full field ends the
        // loop. As the check sees the text already grown, "1.2.3" typed into an empty decimal
        // field gives "1.23".
        if (!Accepts(text, caret, c, true)) continue;
        text.insert(caret, 1, c);
        ++caret;
        changed = true;
    }
    // Stored before Changed, so that an onValueChanged handler reads the new caret.
    caretPosition_ = static_cast<int>(caret);
    if (!changed) return;
    text_ = Utf8::Encode(text);
    Changed(true);
}

void InputField::DeleteBackward() {
    if (readOnly_ || !interactable_ || caretPosition_ <= 0) return;
    std::u32string text = Utf8::Decode(text_);
    std::size_t caret = std::min(static_cast<std::size_t>(caretPosition_), text.size());
    if (caret == 0) return;
    text.erase(caret - 1, 1);
    caretPosition_ = static_cast<int>(caret - 1);
    text_ = Utf8::Encode(text);
    Changed(true);
}

// The caret stays put because the following text moves up to it: "abc" with the caret at 1 becomes
// "ac", caret still 1. At the end nothing happens.
void InputField::DeleteForward() {
    if (readOnly_ || !interactable_) return;
    std::u32string text = Utf8::Decode(text_);
    std::size_t caret = static_cast<std::size_t>(caretPosition_);
    if (caret >= text.size()) return;
    text.erase(caret, 1);
    text_ = Utf8::Encode(text);
    Changed(true);
}

void InputField::SetCaretPosition(int position) {
    const int length = static_cast<int>(Utf8::Decode(text_).size());
    caretPosition_ = std::clamp(position, 0, length);
}

void InputField::Changed(bool notify) {
    UpdateLabel();
    if (notify && onValueChanged) onValueChanged(text_);
}

// ---- Settings and display

void InputField::SetContentType(InputContentType type) {
    // The present text is not filtered again under the new type; only its masking can change.
    // Later input meets the new rules.
    if (type == contentType_) return;
    contentType_ = type;
    UpdateLabel();
}

bool InputField::IsPassword() const {
    return contentType_ == InputContentType::Password || contentType_ == InputContentType::Pin;
}

void InputField::SetAsteriskChar(char32_t c) {
    if (c == asteriskChar_) return;
    asteriskChar_ = c;
    UpdateLabel();
}

void InputField::SetTextComponent(Text* text) {
    // No check for the same component, so the label is written on every call. A component that is
    // replaced keeps what it last showed.
    textComponent_ = text;
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    placeholder_ = placeholder;
    UpdateLabel();
}

std::string InputField::GetDisplayText() const {
    if (!IsPassword()) return text_;
    // Masked by code point, not byte: "ção" takes five bytes in UTF-8 but shows three asterisks.
    std::u32string masked(Utf8::Decode(text_).size(), asteriskChar_);
    return Utf8::Encode(masked);
}

void InputField::UpdateLabel() {
    if (Text* text = textComponent_.Get()) text->SetText(GetDisplayText());
    // Decided by the stored text, not by the masked one. Either reference may be empty, and then
    // its half is skipped.
    if (Graphic* placeholder = placeholder_.Get()) placeholder->SetEnabled(text_.empty());
}

// ---- Focus

bool InputField::IsFocused() const {
    return Focused().Get() == this;
}

InputField* InputField::GetFocused() {
    return Focused().Get();
}

std::uint64_t InputField::GetFocusCount() {
    return FocusCount();
}

void InputField::ActivateInputField() {
    // A field that already has the focus returns here, so its caret and the focus count stay as
    // they are.
    if (!interactable_ || !IsActiveAndEnabled() || IsFocused()) return;
    if (InputField* previous = Focused().Get()) {
        // Its onEndEdit may change anything, this field included.
        World::DispatchScope scope;
        previous->DeactivateInputField();
        // The handler may have destroyed or disabled this field, or focused another; in the last
        // case the newer focus stands and this call gives way.
        if (!IsAlive() || !IsActiveAndEnabled() || Focused().Get()) return;
    }
    Focused() = this;
    ++FocusCount();
    caretPosition_ = static_cast<int>(Utf8::Decode(text_).size());
}

void InputField::DeactivateInputField() {
    if (!IsFocused()) return;
    // Cleared before the callback, so the handler sees the field unfocused, may focus another one,
    // and a nested call returns at the check above instead of firing onEndEdit twice.
    Focused().Reset();
    if (onEndEdit) onEndEdit(text_);
}

void InputField::Reset() {
    // Unlike DeactivateInputField, this fires no onEndEdit.
    Focused().Reset();
}

void InputField::LoadFields(const SceneFields& fields) {
    contentType_ = fields.GetEnum("contentType", contentType_,
                                  {{"Standard", InputContentType::Standard},
                                   {"Autocorrected", InputContentType::Autocorrected},
                                   {"IntegerNumber", InputContentType::IntegerNumber},
                                   {"DecimalNumber", InputContentType::DecimalNumber},
                                   {"Alphanumeric", InputContentType::Alphanumeric},
                                   {"Name", InputContentType::Name},
                                   {"EmailAddress", InputContentType::EmailAddress},
                                   {"Password", InputContentType::Password},
                                   {"Pin", InputContentType::Pin}});
    lineType_ = fields.GetEnum("lineType", lineType_,
                               {{"SingleLine", InputLineType::SingleLine},
                                {"MultiLineSubmit", InputLineType::MultiLineSubmit},
                                {"MultiLineNewline", InputLineType::MultiLineNewline}});
    SetCharacterLimit(fields.GetInt("characterLimit", characterLimit_));
    readOnly_ = fields.GetBool("readOnly", readOnly_);
    interactable_ = fields.GetBool("interactable", interactable_);
    // Must follow the content type, line type and limit, since the text is filtered by them as it
    // is set.
    SetTextWithoutNotify(fields.GetString("text", text_));
    fields.BindComponent("textComponent", textComponent_);
    fields.BindComponent("placeholder", placeholder_);
}

}  // namespace engine
