#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/TextEntry.h"
#include "engine/platform/Config.h"
#include "engine/text/CaretGeometry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tests/engine/input/InputTestBase.h"

namespace vorn::test {
namespace {

using engine::Input;
using engine::InputContentType;
using engine::InputField;
using engine::InputLineType;
using engine::Key;
using engine::ScreenKeyboard;
using engine::Vector2;

// Canvas > Name and Email (input fields with a background image and a text
// child), and Send (a button).
class KeyboardTest : public InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        name = MakeField("Name", {100, 800, 400, 80});
        email = MakeField("Email", {100, 600, 400, 80});
        Box(canvas, "Send", {100, 400, 400, 80})->AddComponent<PressProbe>();
    }

    InputField* MakeField(const std::string& objectName, engine::Rect r) {
        engine::GameObject* o = Box(canvas, objectName, r);
        auto* field = o->AddComponent<InputField>();
        auto* label = Box(o, "Text", {10, 10, r.width - 20, r.height - 20}, false)
                          ->AddComponent<engine::Text>();
        field->SetTextComponent(label);
        field->onValueChanged = [this, objectName](const std::string& t) {
            log.push_back(objectName + " changed " + t);
        };
        field->onEndEdit = [this, objectName](const std::string& t) {
            log.push_back(objectName + " end " + t);
        };
        return field;
    }

    static constexpr Vector2 kOnName{300, 840};
    static constexpr Vector2 kOnNameLabel{120, 830};
    static constexpr Vector2 kOnEmail{300, 640};
    static constexpr Vector2 kOnSend{300, 440};
    static constexpr Vector2 kOnNothing{700, 100};

    InputField* name = nullptr;
    InputField* email = nullptr;
    std::vector<std::string> log;
};

TEST_F(KeyboardTest, TappingMovesTheFocusAndTheKeyboardShowsWhileAFieldHasIt) {
    engine::Config::Set("input.keyboardHeight", "420");
    EXPECT_FALSE(ScreenKeyboard::IsVisible());
    EXPECT_EQ(ScreenKeyboard::GetHeight(), 0.f);
    TapAt(kOnNameLabel);  // the label inside the field counts as the field
    EXPECT_TRUE(name->IsFocused());
    EXPECT_TRUE(ScreenKeyboard::IsVisible());
    EXPECT_EQ(ScreenKeyboard::GetHeight(), 420.f);
    EXPECT_EQ(ScreenKeyboard::GetTarget(), name);

    Type("Ana");
    TapAt(kOnEmail);  // the name ends its edit before the email takes the focus
    EXPECT_TRUE(email->IsFocused());
    Type("a@b");
    TapAt(kOnSend);  // a tap elsewhere ends the edit before the button hears of it
    EXPECT_EQ(InputField::GetFocused(), nullptr);
    EXPECT_FALSE(ScreenKeyboard::IsVisible());
    EXPECT_EQ(log, (std::vector<std::string>{"Name changed Ana", "Name end Ana",
                                             "Email changed a@b", "Email end a@b"}));
    EXPECT_EQ(TakeHeard(), (Events{"Send.down", "Send.up", "Send.click"}));
    TapAt(kOnName);
    TapAt(kOnNothing);
    EXPECT_EQ(InputField::GetFocused(), nullptr);
}

TEST_F(KeyboardTest, FieldsThatCannotBeEditedTakeNoFocus) {
    struct Case {
        const char* name;
        std::function<void()> setup;
    };
    const Case cases[] = {
        {"not interactable", [this] { name->SetInteractable(false); }},
        {"disabled", [this] { name->SetEnabled(false); }},
        {"under a non-interactable group",
         [this] {
             name->GetGameObject()->AddComponent<engine::CanvasGroup>()->SetInteractable(false);
         }},
        {"covered by something",
         [this] {
             Box(canvas, "Cover", {0, 700, 720, 300});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.setup();
        TapAt(kOnEmail);
        ASSERT_TRUE(email->IsFocused());
        TapAt(kOnName);  // counts as a tap elsewhere
        EXPECT_FALSE(name->IsFocused());
        EXPECT_EQ(InputField::GetFocused(), nullptr);
    }
}

TEST_F(KeyboardTest, TypingEditsAtTheCaret) {
    TapAt(kOnName);
    Type("ação");
    EXPECT_EQ(name->GetCaretPosition(), 4);
    Key(Key::Left);
    Key(Key::Left);
    Type("x");
    EXPECT_EQ(name->GetText(), "açxão");
    Key(Key::Backspace);
    Key(Key::Delete);
    EXPECT_EQ(name->GetText(), "aço");
    EXPECT_EQ(name->GetCaretPosition(), 2);
    Key(Key::Home);
    Key(Key::Backspace);  // nothing before the caret
    Type("Z");
    Key(Key::End);
    Type("!");
    EXPECT_EQ(name->GetText(), "Zaço!");
    Key(Key::Right);  // already at the end
    Key(Key::Delete);
    EXPECT_EQ(name->GetText(), "Zaço!");
    EXPECT_EQ(name->GetCaretPosition(), 5);
}

TEST_F(KeyboardTest, TheFieldsRulesHoldForTypedText) {
    struct Case {
        InputContentType type;
        int limit;
        const char* typed;
        const char* text;
    };
    const Case cases[] = {
        {InputContentType::Standard, 3, "abcdef", "abc"},
        {InputContentType::IntegerNumber, 0, "1a2-3", "123"},
        {InputContentType::Pin, 4, "12x345", "1234"},
        {InputContentType::EmailAddress, 0, "a b@c@d", "ab@cd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        name->SetTextWithoutNotify("");
        name->SetContentType(c.type);
        name->SetCharacterLimit(c.limit);
        TapAt(kOnName);
        Type(c.typed);
        EXPECT_EQ(name->GetText(), c.text);
        TapAt(kOnNothing);
    }
    // A read-only field takes the focus but no text.
    name->SetReadOnly(true);
    TapAt(kOnName);
    EXPECT_TRUE(name->IsFocused());
    Type("x");
    Key(Key::Backspace);
    EXPECT_EQ(name->GetText(), "ab@cd");
}

TEST_F(KeyboardTest, EnterEndsASingleLineEditAndBreaksALineWhereTheFieldAllowsIt) {
    TapAt(kOnName);
    Type("Bia");
    Key(Key::Enter);
    EXPECT_FALSE(name->IsFocused());
    EXPECT_EQ(log.back(), "Name end Bia");

    email->SetLineType(InputLineType::MultiLineNewline);
    TapAt(kOnEmail);
    Type("a");
    Key(Key::Enter);
    Type("b");
    EXPECT_TRUE(email->IsFocused());
    EXPECT_EQ(email->GetText(), "a\nb");

    email->SetLineType(InputLineType::MultiLineSubmit);
    Key(Key::Enter);
    EXPECT_FALSE(email->IsFocused());
    EXPECT_EQ(email->GetText(), "a\nb");
}

TEST_F(KeyboardTest, UpAndDownMoveTheCaretByLines) {
    name->SetLineType(InputLineType::MultiLineNewline);
    name->SetTextWithoutNotify("abcd\nxy\nlonger");
    struct Case {
        int from;
        bool up;
        int to;
    };
    const Case cases[] = {
        {3, true, 0},     // first line: to the start
        {3, false, 7},    // "abc|d" down to "xy|": the column is cut to the line
        {6, false, 9},    // "x|y" down to "l|onger"
        {14, true, 7},    // "longer|" up to "xy|"
        {9, true, 6},     // "l|onger" up to "x|y"
        {6, true, 1},     // "x|y" up to "a|bcd"
        {10, false, 14},  // last line: to the end
        {4, false, 7},    // end of the first line to the end of the second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        name->SetCaretPosition(c.from);
        EXPECT_EQ(engine::TextEntry::CaretOnOtherLine(*name, c.up), c.to);
    }
    // Through the keys; a single-line field goes to its start and end.
    TapAt(kOnName);
    name->SetCaretPosition(14);
    Key(Key::Up);
    EXPECT_EQ(name->GetCaretPosition(), 7);
    email->SetTextWithoutNotify("plain");
    TapAt(kOnEmail);
    Key(Key::Up);
    EXPECT_EQ(email->GetCaretPosition(), 0);
    Key(Key::Down);
    EXPECT_EQ(email->GetCaretPosition(), 5);
}

TEST_F(KeyboardTest, TextWithoutAFocusedFieldGoesNowhere) {
    Type("abc");
    Key(Key::Backspace);
    EXPECT_EQ(name->GetText(), "");
    EXPECT_EQ(email->GetText(), "");
    EXPECT_TRUE(log.empty());
}

TEST_F(KeyboardTest, TheBackKeyIsReportedForOneFrameAndToItsListeners) {
    int calls = 0;
    Input::AddBackListener([&] { ++calls; });
    engine::Input::ListenerId once = 0;
    once = Input::AddBackListener([&] {
        ++calls;
        Input::RemoveBackListener(once);
    });
    Input::InjectKeyDown(Key::Back);
    Frame();
    EXPECT_TRUE(Input::WasBackPressed());
    EXPECT_TRUE(Input::WasKeyPressed(Key::Back));
    EXPECT_TRUE(Input::IsKeyHeld(Key::Back));
    EXPECT_EQ(calls, 2);
    Frame();
    EXPECT_FALSE(Input::WasBackPressed());
    EXPECT_TRUE(Input::IsKeyHeld(Key::Back));
    Input::InjectKeyUp(Key::Back);
    Frame();
    EXPECT_FALSE(Input::IsKeyHeld(Key::Back));
    Key(Key::Back);
    EXPECT_TRUE(Input::WasBackPressed());
    EXPECT_EQ(calls, 3);  // the one-shot listener is gone
}

TEST_F(KeyboardTest, TheBackKeyClosesAShownKeyboardFirst) {
    int calls = 0;
    Input::AddBackListener([&] { ++calls; });
    TapAt(kOnName);
    Type("Lu");
    Key(Key::Back);
    EXPECT_FALSE(Input::WasBackPressed());
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(name->IsFocused());
    EXPECT_FALSE(ScreenKeyboard::IsVisible());
    EXPECT_EQ(log.back(), "Name end Lu");
    Key(Key::Back);
    EXPECT_TRUE(Input::WasBackPressed());
    EXPECT_EQ(calls, 1);
}

TEST_F(KeyboardTest, AKeyboardPutAwayKeepsTheFocusUntilTheFieldIsTappedAgain) {
    TapAt(kOnName);
    ScreenKeyboard::Hide();
    EXPECT_FALSE(ScreenKeyboard::IsVisible());
    EXPECT_EQ(ScreenKeyboard::GetHeight(), 0.f);
    EXPECT_TRUE(name->IsFocused());
    // Keys still reach the field; the back key now goes to the app.
    Type("x");
    EXPECT_EQ(name->GetText(), "x");
    Key(Key::Back);
    EXPECT_TRUE(Input::WasBackPressed());
    EXPECT_TRUE(name->IsFocused());
    TapAt(kOnName);
    EXPECT_TRUE(ScreenKeyboard::IsVisible());
    // A new focus shows it as well, even on the same field after a blur.
    ScreenKeyboard::Hide();
    TapAt(kOnNothing);
    name->ActivateInputField();
    EXPECT_TRUE(ScreenKeyboard::IsVisible());
}

TEST_F(KeyboardTest, AFieldThatDestroysThingsWhenItsEditEndsIsSafe) {
    // The name's end of edit removes the button being tapped.
    name->onEndEdit = [this](const std::string&) {
        engine::Object::DestroyImmediate(engine::GameObject::Find("Send"));
    };
    TapAt(kOnName);
    TapAt(kOnSend);
    EXPECT_EQ(InputField::GetFocused(), nullptr);
    EXPECT_TRUE(TakeHeard().empty());
    EXPECT_TRUE(errors.empty());
}

// The label of "Name" spans x 110..490 and y 810..870 on the screen.
TEST_F(KeyboardTest, ATapPutsTheCaretAtTheNearestGapUnderTheFinger) {
    engine::Text* label = name->GetTextComponent();
    auto caretX = [&](const std::string& text, int caret) {
        return 110.f +
               engine::CaretGeometry::CaretRect(text, label->GetSettings(), 380, 60, caret, 0.f).x;
    };
    auto lineY = [&](const std::string& text, int caret) {
        const auto r =
            engine::CaretGeometry::CaretRect(text, label->GetSettings(), 380, 60, caret, 0.f);
        return 870.f - (r.y + r.height / 2);
    };
    const std::string word = "abcdefgh";
    name->SetTextWithoutNotify(word);
    struct Case {
        const char* what;
        Vector2 at;
        int caret;
    } cases[] = {
        {"left of the text", {111, 840}, 0},
        {"past its end", {489, 840}, 8},
        {"just right of the gap before e", {caretX(word, 4) + 1, 840}, 4},
        {"just left of the gap before e", {caretX(word, 4) - 1, 840}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TapAt(kOnNothing);
        TapAt(c.at);
        ASSERT_TRUE(name->IsFocused());
        EXPECT_EQ(name->GetCaretPosition(), c.caret);
    }
    // Tapping the focused field again moves the caret too.
    TapAt({111, 840});
    EXPECT_EQ(name->GetCaretPosition(), 0);

    // On a lower line of a multi-line text, the caret stays on that line.
    name->SetLineType(InputLineType::MultiLineNewline);
    const std::string lines = "abcd\nxyz";
    name->SetTextWithoutNotify(lines);
    TapAt({111, lineY(lines, 5)});
    EXPECT_EQ(name->GetCaretPosition(), 5);
    TapAt({489, lineY(lines, 5)});
    EXPECT_EQ(name->GetCaretPosition(), 8);
    TapAt({489, lineY(lines, 0)});
    EXPECT_EQ(name->GetCaretPosition(), 4);

    // A password counts its hidden characters.
    email->SetContentType(InputContentType::Password);
    email->SetTextWithoutNotify("segredo");
    TapAt({489, 640});
    EXPECT_EQ(email->GetCaretPosition(), 7);
}

}  // namespace
}  // namespace vorn::test
