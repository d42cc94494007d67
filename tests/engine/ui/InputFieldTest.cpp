/*
 * Exercises a text field both through code that sets its text and through the insert and delete
 * calls that act as typing. Incoming text passes the content type, line type and character limit
 * on either path, but read-only and non-interactable fields refuse only typing. Caret positions
 * and limits count characters, not UTF-8 bytes. Focus is one static slot shared by all fields, so
 * the fixture resets it around each case, and the callbacks are recorded in order in changes and
 * ends.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/engine/EngineTestBase.h"

namespace vorn::test {
namespace {

using engine::InputContentType;
using engine::InputField;
using engine::InputLineType;

class InputFieldTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        InputField::Reset();
        engine::Scene* scene = engine::World::CreateScene("ui");
        object = scene->CreateObject("Email");
        field = object->AddComponent<InputField>();
        label = object->CreateChild("Text")->AddComponent<engine::Text>();
        placeholder = object->CreateChild("Placeholder")->AddComponent<engine::Text>();
        field->SetTextComponent(label);
        field->SetPlaceholder(placeholder);
        field->onValueChanged = [this](const std::string& t) { changes.push_back(t); };
        field->onEndEdit = [this](const std::string& t) { ends.push_back(t); };
    }
    void TearDown() override {
        // Undoes SetUp in reverse order: the static focus slot first, then the base fixture.
        InputField::Reset();
        EngineTest::TearDown();
    }

    engine::GameObject* object = nullptr;
    InputField* field = nullptr;
    engine::Text* label = nullptr;
    engine::Text* placeholder = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> ends;
};

TEST_F(InputFieldTest, SetTextNotifiesOnChangeOnlyAndWithoutNotifyNever) {
    field->SetText("ana");
    field->SetText("ana");
    field->SetTextWithoutNotify("bia");
    field->SetText("");
    // The second "ana" is no change and "bia" is silent, but the empty text differs from "bia" and
    // so is reported.
    EXPECT_EQ(changes, (std::vector<std::string>{"ana", ""}));
    EXPECT_EQ(field->GetText(), "");
}

TEST_F(InputFieldTest, TheLabelShowsTheTextAndThePlaceholderOnlyWhileEmpty) {
    EXPECT_TRUE(placeholder->IsEnabled());
    field->SetTextWithoutNotify("joão");
    EXPECT_EQ(label->GetText(), "joão");
    EXPECT_FALSE(placeholder->IsEnabled());
    field->SetContentType(InputContentType::Password);
    EXPECT_EQ(label->GetText(), "****");  // one per character, not per byte
    // Masking touches only what is displayed; the stored text stays readable to code.
    EXPECT_EQ(field->GetText(), "joão");
    field->SetAsteriskChar(U'•');
    EXPECT_EQ(field->GetDisplayText(), "••••");
    field->SetText("");
    EXPECT_TRUE(placeholder->IsEnabled());
}

TEST_F(InputFieldTest, ContentTypesAndLineTypesFilterWhatIsSet) {
    struct Case {
        InputContentType type;
        InputLineType line;
        const char* in;
        const char* out;
    };
    // Numbers take a minus only at the start and a single separator, so in "-3,5.2" the comma wins
    // and the dot goes. Names lose leading spaces, doubled spaces, digits and a second apostrophe.
    // Email addresses lose a dot that follows a dot, a second @, spaces and accented letters. A
    // submit field keeps line breaks that are set by code, although it refuses typed ones.
    const Case cases[] = {
        {InputContentType::Standard, InputLineType::SingleLine, "a\nb\tc\rd", "abcd"},
        {InputContentType::Standard, InputLineType::MultiLineNewline, "a\nb", "a\nb"},
        {InputContentType::Standard, InputLineType::MultiLineSubmit, "a\nb", "a\nb"},
        {InputContentType::IntegerNumber, InputLineType::SingleLine, "-12a3-4", "-1234"},
        {InputContentType::IntegerNumber, InputLineType::SingleLine, "1-2", "12"},
        {InputContentType::DecimalNumber, InputLineType::SingleLine, "-3,5.2", "-3,52"},
        {InputContentType::DecimalNumber, InputLineType::SingleLine, "10.50", "10.50"},
        {InputContentType::Pin, InputLineType::SingleLine, "12-ab34", "1234"},
        {InputContentType::Alphanumeric, InputLineType::SingleLine, "Ab 1_ç", "Ab1"},
        {InputContentType::Name, InputLineType::SingleLine, "  José  da Silva3", "José da Silva"},
        {InputContentType::Name, InputLineType::SingleLine, "Joana D'Arc O'Neil",
         "Joana D'Arc ONeil"},
        {InputContentType::EmailAddress, InputLineType::SingleLine, "ana..b@x@y.com",
         "ana.b@xy.com"},
        {InputContentType::EmailAddress, InputLineType::SingleLine, "jo ão+1@mail.br",
         "joo+1@mail.br"},
        {InputContentType::Password, InputLineType::SingleLine, "s3nh@ ç", "s3nh@ ç"},
    };
    for (const Case& c : cases) {
        // Emptied first, so that the change of type meets no text from the row before.
        field->SetTextWithoutNotify("");
        field->SetContentType(c.type);
        field->SetLineType(c.line);
        // Comes after both type calls, so the row's own filters are in force when the text
        // arrives.
        field->SetTextWithoutNotify(c.in);
        EXPECT_EQ(field->GetText(), c.out) << c.in;
    }
}

TEST_F(InputFieldTest, TheCharacterLimitCountsCharactersNotBytes) {
    field->SetCharacterLimit(4);
    field->SetText("açaí!");
    // Five characters are cut to four; the result takes six bytes, so a limit on bytes would have
    // cut it shorter.
    EXPECT_EQ(field->GetText(), "açaí");
    field->SetCaretPosition(2);
    field->InsertText("x");
    // A full field refuses the insertion, even in the middle, instead of pushing out its last
    // character, and no change is reported.
    EXPECT_EQ(field->GetText(), "açaí");
    EXPECT_EQ(changes, (std::vector<std::string>{"açaí"}));
}

TEST_F(InputFieldTest, TypingEditsAtTheCaret) {
    field->SetTextWithoutNotify("ação");
    field->ActivateInputField();
    // Taking the focus puts the caret after the last of the four characters.
    EXPECT_EQ(field->GetCaretPosition(), 4);
    field->SetCaretPosition(2);
    field->InsertText("ç");
    EXPECT_EQ(field->GetText(), "açção");
    // The caret was between ç and ã, and moves past the inserted ç from 2 to 3. The two deletions
    // that follow remove one ç each and bring it back to 1, just before the ã that DeleteForward
    // takes.
    EXPECT_EQ(field->GetCaretPosition(), 3);
    field->DeleteBackward();
    field->DeleteBackward();
    EXPECT_EQ(field->GetText(), "aão");
    EXPECT_EQ(field->GetCaretPosition(), 1);
    field->DeleteForward();
    EXPECT_EQ(field->GetText(), "ao");
    field->SetCaretPosition(0);
    field->DeleteBackward();  // nothing before the caret
    field->SetCaretPosition(99);
    EXPECT_EQ(field->GetCaretPosition(), 2);
    field->DeleteForward();  // nothing after
    // One entry for each edit that changed the text; the two deletions at the ends left none.
    EXPECT_EQ(changes, (std::vector<std::string>{"açção", "ação", "aão", "ao"}));

    // Typed line breaks: single-line and submit fields refuse them.
    field->InsertText("\n");
    field->SetLineType(InputLineType::MultiLineSubmit);
    field->InsertText("\n");
    EXPECT_EQ(field->GetText(), "ao");
    field->SetLineType(InputLineType::MultiLineNewline);
    field->InsertText("\n");
    EXPECT_EQ(field->GetText(), "ao\n");
}

TEST_F(InputFieldTest, ValidationLooksAtTheCaret) {
    field->SetContentType(InputContentType::IntegerNumber);
    field->SetTextWithoutNotify("12");
    field->SetCaretPosition(0);
    // A minus is valid here because the caret is at 0, so the filter needs the insertion point as
    // well as the character.
    field->InsertText("-");
    EXPECT_EQ(field->GetText(), "-12");
    field->SetCaretPosition(0);
    field->InsertText("5-");  // nothing goes before the minus
    EXPECT_EQ(field->GetText(), "-12");
    field->SetCaretPosition(3);
    // Characters are judged one at a time: the minus is refused at position 3, yet the 3 behind it
    // still goes in.
    field->InsertText("-3");
    EXPECT_EQ(field->GetText(), "-123");
}

TEST_F(InputFieldTest, ReadOnlyAndNonInteractableFieldsTakeNoTyping) {
    field->SetReadOnly(true);
    field->InsertText("x");
    // Lifted before the next attempt, so that the second refusal comes from the interactable flag
    // alone.
    field->SetReadOnly(false);
    field->SetInteractable(false);
    field->InsertText("y");
    EXPECT_EQ(field->GetText(), "");
    // Code may still set the text.
    field->SetText("z");
    EXPECT_EQ(field->GetText(), "z");
}

TEST_F(InputFieldTest, OneFieldHasTheFocusAndLosingItEndsTheEdit) {
    auto* other = object->GetScene()->CreateObject("Password")->AddComponent<InputField>();
    std::vector<std::string> otherEnds;
    other->onEndEdit = [&](const std::string& t) { otherEnds.push_back(t); };
    field->SetTextWithoutNotify("a@b.c");
    field->ActivateInputField();
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(InputField::GetFocused(), field);
    other->ActivateInputField();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(InputField::GetFocused(), other);
    // Activating another field ends this one's edit, and its handler gets the current text
    // although nothing was typed.
    EXPECT_EQ(ends, (std::vector<std::string>{"a@b.c"}));
    other->DeactivateInputField();
    other->DeactivateInputField();
    // The second deactivation finds the field without focus and must not report another end.
    EXPECT_EQ(otherEnds, (std::vector<std::string>{""}));
    EXPECT_EQ(InputField::GetFocused(), nullptr);

    // A field that goes away gives the focus up.
    field->ActivateInputField();
    object->SetActive(false);
    EXPECT_EQ(InputField::GetFocused(), nullptr);
    // Losing the focus through deactivation counts as the end of an edit too, so the handler has
    // now run twice.
    EXPECT_EQ(ends.size(), 2u);
    // Inactive or non-interactable fields do not take it.
    field->ActivateInputField();
    EXPECT_EQ(InputField::GetFocused(), nullptr);
    // This field's object is still active, so only the interactable flag can be what keeps it from
    // the focus.
    other->SetInteractable(false);
    other->ActivateInputField();
    EXPECT_EQ(InputField::GetFocused(), nullptr);
}

TEST_F(InputFieldTest, AnEndEditHandlerMayDestroyTheFieldTakingTheFocus) {
    engine::GameObject* otherObject = object->GetScene()->CreateObject("Other");
    auto* other = otherObject->AddComponent<InputField>();
    field->ActivateInputField();
    // Runs inside other->ActivateInputField(), because taking the focus first ends the edit of the
    // field that had it. By the time the handler returns, the field being activated is gone, so
    // the activation must notice that before it stores itself in the slot, or GetFocused() would
    // return a dangling pointer.
    field->onEndEdit = [otherObject](const std::string&) {
        engine::Object::DestroyImmediate(otherObject);
    };
    other->ActivateInputField();
    EXPECT_EQ(InputField::GetFocused(), nullptr);
}

TEST_F(InputFieldTest, ADestroyedFocusedFieldLeavesTheSlotEmpty) {
    field->ActivateInputField();
    engine::Object::DestroyImmediate(object);
    // The slot is static and outlives the field, so destruction has to clear it.
    EXPECT_EQ(InputField::GetFocused(), nullptr);
}

}  // namespace
}  // namespace vorn::test
