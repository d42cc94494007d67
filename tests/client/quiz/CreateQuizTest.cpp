// The quiz editor through its real scene against the in-process server:
// writing a quiz with a formula, the question form's rules, reordering by
// dragging, editing an existing quiz, the journey-quiz mode, the limits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/ImageGallery.h"
#include "client/quiz/CreateQuiz.h"
#include "client/quiz/QuizScreen.h"
#include "client/ui/DragUI.h"
#include "client/ui/ScrollUI.h"
#include "engine/assets/SceneCheck.h"
#include "engine/input/Input.h"
#include "engine/picture/Texture.h"
#include "engine/scene/RectTransform.h"
#include "tests/client/quiz/QuizClientFixture.h"

namespace vorn::test {
namespace {

// Works the quiz editor as a user would, by typing, tapping and dragging on scene paths, and
// compares three views of the result: the list in CreateQuiz::questions(), the labels on screen,
// and the record the server returns. A new quiz passes through type, title, question form, edit
// screen and conclusion, while an existing or journey quiz starts on the edit screen. The
// fixture's helpers walk this path, so each expects the screen that the one before it leaves open.
// Scene names count questions and options from 0, the labels from 1.
constexpr const char* kForm = "UI/CreateQuiz/QuestionCreateScreen/";
constexpr const char* kEdit = "UI/CreateQuiz/QuizEditScreen/";
constexpr const char* kList = "UI/CreateQuiz/QuizEditScreen/Scroll/ScrollContent/listQuestions/";
// The same path as kList without the closing slash, for finding the list object itself and not one
// of its children.
constexpr const char* kListObject =
    "UI/CreateQuiz/QuizEditScreen/Scroll/ScrollContent/listQuestions";

std::string F(const std::string& rest) {
    return kForm + rest;
}
std::string E(const std::string& rest) {
    return kEdit + rest;
}
// Counts from 0: Opt(1) ends in "opcs/opc1Field", the second option.
std::string Opt(int i) {
    return F("opcs/opc" + std::to_string(i) + "Field");
}

// Several helpers use ASSERT macros, which leave only the helper and not the test that called it.
// After a failed step the test body runs on, so the first failure reported is the one to read.
class CreateQuizTest : public QuizClientTest {
  protected:
    // From the quiz page to the question form of a new quiz named `title`.
    void StartNewQuiz(bool trueFalse, const std::string& title) {
        OpenQuizPage();
        Tap(P(kContent, "btCreateQuiz"));
        ASSERT_TRUE(Current("CreateQuiz"));
        Tap(trueFalse ? "UI/CreateQuiz/QuizTypeScreen/btVouF"
                      : "UI/CreateQuiz/QuizTypeScreen/btQuiz");
        Type("UI/CreateQuiz/QuizTitleScreen/InputField", title);
        Tap("UI/CreateQuiz/QuizTitleScreen/btOk");
        ASSERT_TRUE(Shown(F("enumField"))) << Msg::GetText();
    }
    // Types the question and marks the answer but stores nothing; the caller chooses between btOk
    // and btAddQuestion. Fields beyond the given options keep what they had.
    void FillQuestion(const std::string& text, const std::vector<std::string>& options,
                      int correct) {
        Type(F("enumField"), text);
        for (std::size_t i = 0; i < options.size(); ++i) Type(Opt(static_cast<int>(i)), options[i]);
        Tap(Opt(correct) + "/btCheck");
    }
    // A multiple-choice quiz of `count` questions on the edit screen.
    void QuizOf(int count) {
        // Needs a count of at least 1, because only the last question's OK leads from the form to
        // the edit screen.
        StartNewQuiz(false, "Sala de arrastar");
        for (int i = 0; i < count; ++i) {
            // The right answer cycles through 0, 1, 2, so question 3 has option 2 marked. The
            // editing test reads that value back.
            FillQuestion("Pergunta " + std::to_string(i + 1), {"a", "b", "c"}, i % 3);
            // For a count of 3 this presses add, add, OK.
            Tap(F(i + 1 < count ? "btAddQuestion" : "btOk"));
        }
        ASSERT_EQ(static_cast<int>(CreateQuiz::questions().size()), count);
    }
    // The edit screen's add button, below the list: scrolled to first.
    void AddFromEditScreen() {
        ScrollToBottom();
        Tap(E("Scroll/ScrollContent/btAddQuestion"));
    }
    void ScrollToBottom() {
        engine::GameObject* view = engine::ScreenDriver::Find(E("Scroll"));
        ASSERT_NE(view, nullptr);
        // scrollTotal is the far end of the scroll. Without the component nothing moves, and a tap
        // further down may then miss its button.
        if (auto* scroll = view->GetComponent<ScrollUI>()) scroll->SetScroll(scroll->scrollTotal);
        driver->StepSeconds(0.5);
    }
    // Reads the stored questions and not the labels, so the order checked is the one that would be
    // saved.
    std::vector<std::string> Statements() const {
        std::vector<std::string> out;
        for (const JSON& q : CreateQuiz::questions()) out.push_back(q["question"].Str());
        return out;
    }
    // Adds half the size to the corner of the rectangle. A missing path is recorded as a failure
    // and gives the zero vector, since gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    engine::Vector2 Centre(const std::string& path) {
        const auto rect = engine::ScreenDriver::GetWorldRect(path);
        EXPECT_TRUE(rect.has_value()) << path;
        return rect ? engine::Vector2{rect->x + rect->width / 2, rect->y + rect->height / 2}
                    : engine::Vector2{};
    }
};

TEST_F(CreateQuizTest, TheScenesCheckCleanAndHoldEveryPathTheEditorUses) {
    for (const char* file : {"screens/CreateQuiz.json", "screens/CreateQuizQuestionEntry.json"}) {
        const engine::SceneIssues issues = engine::SceneCheck::Run(file);
        // Each issue becomes a failure of its own, so one run lists them all.
        for (const auto& issue : issues.GetAll()) {
            ADD_FAILURE() << issue.ToString();
        }
    }
    // The check above reads the scene files alone. Walking through form, list and save makes the
    // editor look up its paths as well, and a failed lookup shows as a client log line.
    QuizOf(2);
    Tap(E("btsBottom/btSave"));
    Settle();
    EXPECT_EQ(CountClientLogStartingWith("CreateQuiz: "), 0) << "a path the scene lacks";
}

TEST_F(CreateQuizTest, AQuizWithAFormulaIsSavedAndTheServerGivesItsPin) {
    SignUpAs("ana@example.com", "Ana");
    // The blanks around this title, around the second question and around "Rio" are there to be
    // trimmed; the server's record below holds none of them.
    StartNewQuiz(false, "  Frações  ");
    EXPECT_EQ(TextAt(F("quizNum")), "Pergunta 1");
    FillQuestion("Quanto é \\(\\frac{1}{2} + \\frac{1}{4}\\)?",
                 {"\\(\\frac{3}{4}\\)", "1", "R$ 10,00"}, 0);
    // The preview shows the text as a player will, formula and all.
    EXPECT_EQ(TextAt(F("preview/question")), "Quanto é \\(\\frac{1}{2} + \\frac{1}{4}\\)?");
    EXPECT_EQ(TextAt(F("preview/options")), "A) \\(\\frac{3}{4}\\)\nB) 1\nC) R$ 10,00");
    Shot("question-form");
    // Stores the first question and opens an empty form for the next, so the number moves from 1
    // to 2.
    Tap(F("btAddQuestion"));
    EXPECT_EQ(TextAt(F("quizNum")), "Pergunta 2");
    FillQuestion("  Capital do Brasil?  ", {" Rio ", "Brasília", "Recife"}, 1);
    Tap(F("btOk"));
    ASSERT_TRUE(Shown(E("btsBottom/btSave")));
    // The row is named question0 and titled as the first: the name is the index, the title is the
    // index plus one.
    EXPECT_EQ(TextAt(P(kList, "question0/title")), "1º Pergunta");
    EXPECT_EQ(TextAt(P(kList, "question1/Text")), "Capital do Brasil?");

    Tap(E("btsBottom/btSave"));
    Settle();
    ASSERT_FALSE(Msg::IsOpen()) << Msg::GetText();
    ASSERT_TRUE(Shown("UI/CreateQuiz/QuizConclusion/btPin"));
    const std::string pinLabel = TextAt("UI/CreateQuiz/QuizConclusion/btPin/Text");
    // "PIN : " has 6 characters and the PIN another 6, 12 in all. The substr(6) that follows
    // depends on this.
    ASSERT_EQ(pinLabel.size(), std::string("PIN : ").size() + 6) << pinLabel;
    const std::string pin = pinLabel.substr(6);
    // Saving leaves a mark for the quiz page that its list is out of date.
    EXPECT_TRUE(QuizScreen::needUpdateList());
    Shot("conclusion");

    // What the server keeps: trimmed texts, the formula as written.
    const Outcome data = CallAndWait("getQuizData", JSON::Rec({{"pin", pin}}));
    ASSERT_EQ(data.errors, 0) << data.error.ToString();
    EXPECT_EQ(data.value["name"].Str(), "Frações");
    // Comparing the whole text covers the order of questions, the options and the answer index at
    // once. A field added to the stored questions would fail here too.
    EXPECT_EQ(
        data.value["questions"].ToString(),
        JSON::List({Question("Quanto é \\(\\frac{1}{2} + \\frac{1}{4}\\)?",
                             JSON::List({"\\(\\frac{3}{4}\\)", "1", "R$ 10,00"}), 0),
                    Question("Capital do Brasil?", JSON::List({"Rio", "Brasília", "Recife"}), 1)})
            .ToString());

    // The PIN shares the quiz; play starts it.
    Tap("UI/CreateQuiz/QuizConclusion/btPin");
    // Stops the test before shares[0] is read from an empty list.
    ASSERT_EQ(shared->shares.size(), 1u);
    EXPECT_NE(shared->shares[0].second.find("(" + pin + ")!"), std::string::npos);
    Tap("UI/CreateQuiz/QuizConclusion/btPlay");
    Settle();
    EXPECT_TRUE(Current("QuizAnswer"));
    // The play button starts the quiz just saved, so its first question is the formula typed at
    // the beginning.
    EXPECT_EQ(TextAt(P(kAnswer, "enumField/Text")), "Quanto é \\(\\frac{1}{2} + \\frac{1}{4}\\)?");
}

TEST_F(CreateQuizTest, TheFormsRulesAndTheirMessages) {
    SignUpAs("ana@example.com", "Ana");
    OpenQuizPage();
    Tap(P(kContent, "btCreateQuiz"));
    Tap("UI/CreateQuiz/QuizTypeScreen/btVouF");
    // A title of blanks is refused.
    Type("UI/CreateQuiz/QuizTitleScreen/InputField", "    ");
    Tap("UI/CreateQuiz/QuizTitleScreen/btOk");
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(AnswerMsg(), "Preencha o título");
    Type("UI/CreateQuiz/QuizTitleScreen/InputField", "Verdades");
    Tap("UI/CreateQuiz/QuizTitleScreen/btOk");

    // True or false: fixed, read-only options, the third hidden.
    EXPECT_EQ(Field(Opt(0))->GetText(), "Verdadeiro");
    // These words belong to the form only; the stored question further down holds "V" and "F".
    EXPECT_EQ(Field(Opt(1))->GetText(), "Falso");
    EXPECT_TRUE(Field(Opt(0))->IsReadOnly());
    // The third field still exists and is hidden by a scale of 0, so finding it does not mean that
    // it shows.
    EXPECT_EQ(engine::ScreenDriver::Find(Opt(2))->GetTransform()->GetLocalScale().x, 0.f);
    Tap(F("btOk"));
    EXPECT_EQ(AnswerMsg(), "Preencha o enunciado!");
    Type(F("enumField"), "O Sol é uma estrela.");
    Tap(Opt(1) + "/btCheck");
    // The second option gives index 1, which is also the answer in the stored question below.
    EXPECT_EQ(CreateQuiz::checkNum(), 1);
    Tap(F("btOk"));
    ASSERT_EQ(CreateQuiz::questions().size(), 1u);
    EXPECT_EQ(CreateQuiz::questions()[0].ToString(),
              Question("O Sol é uma estrela.", JSON::List({"V", "F"}), 1).ToString());

    // Saving with no question at all is refused; so is a title cleared to
    // blanks on the edit screen, before anything is sent.
    Tap(P(kList, "question0/btRemove"));
    // The only question is gone, so the quiz still has a title but nothing to ask.
    EXPECT_TRUE(CreateQuiz::questions().empty());
    Tap(E("btsBottom/btSave"));
    EXPECT_EQ(AnswerMsg(), "A sala deve ter ao menos uma questão!");
    AddFromEditScreen();
    Type(F("enumField"), "A Lua é um planeta.");
    Tap(F("btOk"));
    Type(E("Scroll/ScrollContent/titleQuiz"), "   ");
    // Taken right before the save, so that no earlier request can blur the comparison.
    const int before = Server::numRequests();
    Tap(E("btsBottom/btSave"));
    EXPECT_EQ(AnswerMsg(), "Preencha o título");
    EXPECT_EQ(Server::numRequests(), before) << "nothing sent";
}

TEST_F(CreateQuizTest, MultipleChoiceNeedsEveryOptionAndEditingKeepsTheQuestionsPlace) {
    SignUpAs("ana@example.com", "Ana");
    QuizOf(3);
    // Editing question 3 and pressing OK keeps it third.
    Tap(P(kList, "question2"));
    EXPECT_EQ(TextAt(F("quizNum")), "Pergunta 3");
    EXPECT_EQ(Field(F("enumField"))->GetText(), "Pergunta 3");
    // Question 3 was built with i = 2, and 2 % 3 marks option 2; opening the row must bring that
    // mark back.
    EXPECT_EQ(CreateQuiz::checkNum(), 2);
    // Two blanks count as an empty option. The refusal leaves the form open with its other fields,
    // so only this one is typed again.
    Type(Opt(1), "  ");
    Tap(F("btOk"));
    EXPECT_EQ(AnswerMsg(), "Preencha todas as opções!");
    Type(Opt(1), "nova b");
    Type(F("enumField"), "Terceira, editada");
    Tap(F("btOk"));
    // The edit replaces the entry at index 2. Had it been added as new, there would be four.
    EXPECT_EQ(Statements(),
              (std::vector<std::string>{"Pergunta 1", "Pergunta 2", "Terceira, editada"}));
    EXPECT_EQ(CreateQuiz::questions()[2]["options"][1].Str(), "nova b");
    // Removing question 1 renumbers from 1.
    Tap(P(kList, "question0/btRemove"));
    EXPECT_EQ(Statements(), (std::vector<std::string>{"Pergunta 2", "Terceira, editada"}));
    // The rows are numbered afresh after a removal: the first one is titled "1º Pergunta" although
    // its question still reads "Pergunta 2".
    EXPECT_EQ(TextAt(P(kList, "question0/title")), "1º Pergunta");
    EXPECT_EQ(TextAt(P(kList, "question1/title")), "2º Pergunta");
}

TEST_F(CreateQuizTest, SixQuestionsAtMostAndAnEditIsNeverLostToTheLimit) {
    SignUpAs("ana@example.com", "Ana");
    // Five questions leave room for exactly one more.
    QuizOf(5);
    // The sixth from the edit screen; add-another stores it and opens a
    // blank form numbered 7, whose OK shows the limit and keeps six.
    AddFromEditScreen();
    FillQuestion("Sexta", {"a", "b", "c"}, 0);
    Tap(F("btAddQuestion"));
    // The sixth is stored and a seventh form still opens, so for a new question the limit falls
    // when that form is confirmed and not when it is opened.
    EXPECT_EQ(CreateQuiz::questions().size(), 6u);
    EXPECT_EQ(TextAt(F("quizNum")), "Pergunta 7");
    FillQuestion("Sétima", {"a", "b", "c"}, 0);
    Tap(F("btOk"));
    EXPECT_EQ(AnswerMsg(), "Limite de 6 perguntas");
    EXPECT_EQ(CreateQuiz::questions().size(), 6u);
    AddFromEditScreen();
    // With six stored, the edit screen's own add button gives the same refusal, and the list stays
    // usable for the next tap.
    EXPECT_EQ(AnswerMsg(), "Limite de 6 perguntas");

    // With six, add-another on an edited question keeps the edit.
    Tap(P(kList, "question1"));
    Type(F("enumField"), "Segunda, melhorada");
    Tap(F("btAddQuestion"));
    EXPECT_EQ(AnswerMsg(), "Limite de 6 perguntas");
    // The edit goes into its place before the limit is applied. Only the new form is refused, so
    // the text is kept and the count stays at six.
    EXPECT_EQ(CreateQuiz::questions()[1]["question"].Str(), "Segunda, melhorada");
    EXPECT_EQ(Field(F("enumField"))->GetText(), "Segunda, melhorada") << "the form stays";
    EXPECT_EQ(CreateQuiz::questions().size(), 6u);
}

TEST_F(CreateQuizTest, DraggingReordersTheQuestions) {
    SignUpAs("ana@example.com", "Ana");
    QuizOf(6);
    // The drag begins on the last row, which has to be in view. The centres are taken after
    // scrolling because they are world positions and move with the list.
    ScrollToBottom();
    // The last question dragged above the first, held there for a picture.
    const engine::Vector2 from = Centre(P(kList, "question5"));
    // Y grows upwards here, so adding 30 aims above the centre of the first row.
    const engine::Vector2 to = Centre(P(kList, "question0")) + engine::Vector2{0, 30};
    // The press, the moves and the release must all carry the same pointer number, here 7, to form
    // one drag.
    engine::Input::InjectPointerDown(7, from);
    driver->StepFrames(1);
    // Twelve steps of one frame each, so that the list sees the finger travel: step 6 is halfway
    // and step 12 is exactly the target. The divisor is a float; with whole numbers the fraction
    // would be 0 until the last step.
    for (int i = 1; i <= 12; ++i) {
        engine::Input::InjectPointerMove(7, engine::Vector2::Lerp(from, to, i / 12.f));
        driver->StepFrames(1);
    }
    // The finger rests there a moment.
    engine::Input::InjectPointerMove(7, to + engine::Vector2{0, 1});
    driver->StepFrames(1);
    engine::GameObject* list = engine::ScreenDriver::Find(kListObject);
    ASSERT_NE(list, nullptr);
    // While the drag lasts, the placeholder is a child of the list like the rows, so question0
    // moves to child 1. Code that takes a child index for a question index would be off by one
    // here.
    EXPECT_EQ(list->GetChild(0)->GetName(), "dropZoneQuiz")
        << "the placeholder holds the first place";
    EXPECT_EQ(list->GetChild(1)->GetName(), "question0");
    Shot("editor-six-mid-drag");
    engine::Input::InjectPointerUp(7, to);
    // Two frames pass before the new order is read.
    driver->StepFrames(2);
    // Moving the last to the front shifts the others down by one: 1 2 3 4 5 6 becomes 6 1 2 3 4 5.
    EXPECT_EQ(Statements(), (std::vector<std::string>{"Pergunta 6", "Pergunta 1", "Pergunta 2",
                                                      "Pergunta 3", "Pergunta 4", "Pergunta 5"}));
    // The names follow the position and not the question, so question0 is now the row that was
    // dragged.
    EXPECT_EQ(TextAt(P(kList, "question0/Text")), "Pergunta 6");

    // Dropped below the last entry it goes last; released outside the list
    // nothing changes.
    driver->DragAt(Centre(P(kList, "question0")),
                   Centre(P(kList, "question5")) + engine::Vector2{0, -40});
    driver->StepFrames(2);
    // The row dragged is the one just put first, so this drop brings back the original order.
    EXPECT_EQ(Statements().back(), "Pergunta 6");
    const auto order = Statements();
    // The save button lies outside the list, so the release there must leave the order as it was
    // copied above.
    driver->DragAt(Centre(P(kList, "question2")), Centre(E("btsBottom/btSave")));
    driver->StepFrames(2);
    EXPECT_EQ(Statements(), order);
}

TEST_F(CreateQuizTest, EditingAnExistingQuizLoadsItByPinAndSavesUnderTheSamePin) {
    SignUpAs("ana@example.com", "Ana");
    // The quiz is on the server before the page opens, so that the page can list it.
    const std::string pin = SaveThroughServer(
        QuizRecord("Antiga", JSON::List({Question("V?", JSON::List({"V", "F"}), 0),
                                         Question("F?", JSON::List({"V", "F"}), 1)})));
    // From the item menu of the quiz on the page's own tab.
    OpenQuizPage();
    Tap(P(kContent, "menu/btMy"));
    Tap(P(kContent, "panelMy/list/btQuiz/btMenu"));
    driver->StepSeconds(0.5);
    Tap(P(kMenu, "btEdit"));
    Settle();
    ASSERT_TRUE(Current("CreateQuiz"));
    EXPECT_TRUE(CreateQuiz::vOuF()) << "two options: true or false";
    EXPECT_EQ(Field(E("Scroll/ScrollContent/titleQuiz"))->GetText(), "Antiga");
    Type(E("Scroll/ScrollContent/titleQuiz"), "Nova");
    AddFromEditScreen();
    // No option is marked for this question, yet OK stores it: the count of three at the end
    // includes it.
    Type(F("enumField"), "Terceira?");
    Tap(F("btOk"));
    Tap(E("btsBottom/btSave"));
    Settle();
    ASSERT_FALSE(Msg::IsOpen()) << Msg::GetText();
    // The same PIN on the conclusion screen shows that the quiz was replaced and not saved as a
    // second one.
    EXPECT_EQ(TextAt("UI/CreateQuiz/QuizConclusion/btPin/Text"), "PIN : " + pin);
    const Outcome data = CallAndWait("getQuizData", JSON::Rec({{"pin", pin}}));
    EXPECT_EQ(data.value["name"].Str(), "Nova");
    // Two questions loaded and one added.
    EXPECT_EQ(data.value["questions"].Count(), 3u);
}

TEST_F(CreateQuizTest, TheCoverPictureIsPickedScaledAndSentAsJpeg) {
    // Stands in for the device's gallery. It notes the size it was asked for and answers within
    // the same call, so the test need not wait between the tap and its effect.
    struct FakeGallery final : ImageGallery {
        int w = 0, h = 0;
        bool cancel = false;
        void OpenImage(int width, int height, Callback cb) override {
            w = width;
            h = height;
            // A cancelled choice is reported as no texture and no bytes.
            if (cancel) {
                cb(nullptr, "");
                return;
            }
            // An orange cover, as the gallery would cut it.
            std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 255);
            for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i + 2] = 60;
            // The length 4 is passed because the string is binary data. With the filler it is 104
            // bytes: it has the opening of a JPEG but is no picture that could be decoded.
            cb(engine::Texture::FromPixels(width, height, std::move(rgba)),
               std::string("\xFF\xD8\xFF\xE0", 4) + std::string(100, 'j'));
        }
    };
    auto gallery = std::make_unique<FakeGallery>();
    // Ownership goes to ImageGallery on Install. This plain pointer is kept to steer the fake
    // afterwards and is valid only while the fake stays installed.
    FakeGallery* fake = gallery.get();
    ImageGallery::Install(std::move(gallery));
    SignUpAs("ana@example.com", "Ana");
    QuizOf(1);
    // Cancelling comes first, while the quiz has no picture yet; after a successful choice the
    // null check could not hold.
    fake->cancel = true;
    Tap(E("Scroll/ScrollContent/areaThumb/RawImage/btChangeImage"));
    EXPECT_TRUE(CreateQuiz::quiz()["image"].IsNull()) << "a cancelled choice changes nothing";
    fake->cancel = false;
    Tap(E("Scroll/ScrollContent/areaThumb/RawImage/btChangeImage"));
    EXPECT_EQ(fake->w, 520);
    EXPECT_EQ(fake->h, 369);
    // The bytes FF D8 FF become "/9j/" in Base64: the 24 bits split into 63, 61, 35 and 63, which
    // are the characters /, 9, j and /. The editor puts a # in front.
    EXPECT_TRUE(CreateQuiz::quiz()["image"].Str().starts_with("#/9j/")) << "JPEG in Base64";
    Tap(E("btsBottom/btSave"));
    Settle();
    ASSERT_FALSE(Msg::IsOpen()) << Msg::GetText();
    const std::string pin = TextAt("UI/CreateQuiz/QuizConclusion/btPin/Text").substr(6);
    const Outcome data = CallAndWait("getQuizData", JSON::Rec({{"pin", pin}}));
    // The server answers with a path in place of the Base64 text that was sent.
    EXPECT_TRUE(data.value["image"].Str().starts_with("/quizzes/")) << data.value.ToString();
}

TEST_F(CreateQuizTest, AJourneyQuizSendsNothingAndAnswersThroughTheCallback) {
    SignUpAs("ana@example.com", "Ana");
    const JSON original =
        QuizRecord("", JSON::List({Question("Q?", JSON::List({"a", "b", "c"}), 2)}));
    // Kept as text, so that a change made inside the record by the editor would show in the
    // comparison later.
    const std::string before = original.ToString();
    std::vector<JSON> results;
    // The callback holds a reference to results, so the list must live as long as the editor can
    // still answer.
    CreateQuiz::EditQuizJourney(original, false, [&](JSON q) { results.push_back(q); });
    driver->StepFrames(2);
    // A journey quiz has no title of its own to edit, so the field is hidden by scale, like the
    // third option of a true-or-false question.
    EXPECT_EQ(engine::ScreenDriver::Find(E("Scroll/ScrollContent/titleQuiz"))
                  ->GetTransform()
                  ->GetLocalScale()
                  .x,
              0.f);
    // A real change is made first; otherwise an untouched record would prove little.
    Tap(P(kList, "question0/btRemove"));
    // Backing out: null, and the journey's record untouched.
    Tap(E("btsBottom/btBack"));
    Tap("UI/Msg/boxMsg/btYes");
    driver->StepSeconds(0.5);
    // Exactly one answer per editing session, and it comes after the confirmation.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].IsNull());
    EXPECT_EQ(original.ToString(), before);

    const int sent = Server::numRequests();
    // A null record starts an empty quiz directly on the edit screen. The true makes it a
    // true-or-false one, as the stored options below show.
    CreateQuiz::EditQuizJourney(JSON::Null(), true, [&](JSON q) { results.push_back(q); });
    driver->StepFrames(2);
    AddFromEditScreen();
    Type(F("enumField"), "Verdade?");
    Tap(F("btOk"));
    Tap(E("btsBottom/btSave"));
    // There is no Settle() before this, as no server reply is awaited. The list still holds the
    // null of the first session, so this answer is at index 1.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1]["questions"][0]["options"].ToString(), JSON::List({"V", "F"}).ToString());
    EXPECT_EQ(Server::numRequests(), sent) << "nothing sent in journey-quiz mode";
}

}  // namespace
}  // namespace vorn::test
