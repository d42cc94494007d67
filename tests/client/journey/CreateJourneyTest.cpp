// The journey editor through its real scene against the in-process server:
// the checks before saving, a block added with the theme picker, slots
// filled with the quiz editor's journey-quiz mode, a quiz dragged to another
// slot, the block limit, removing a block, saving, and editing again.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/core/ImageGallery.h"
#include "client/journey/CreateJourney.h"
#include "client/quiz/CreateQuiz.h"
#include "client/ui/DragUI.h"
#include "client/ui/ScrollUI.h"
#include "engine/assets/SceneCheck.h"
#include "engine/picture/Texture.h"
#include "tests/client/journey/JourneyClientFixture.h"

namespace vorn::test {
namespace {

// Writes journeys as a user would, by tapping, typing and dragging, and checks both the drawn
// slots and the editor's static data: the journey record, the block themes and the quizzes. The
// quizzes form one flat list with three slots to a block. Filling a slot leaves for the quiz
// editor and has to come back before the next step can go on. Saving asks for at least one block
// and for every slot to be filled, so the tests build in that order. The pin shown after saving is
// then the key for playing, editing and reading the journey from the server.
constexpr const char* kJEditor = "UI/CreateJourney/";
constexpr const char* kEdit = "UI/CreateJourney/JourneyEditScreen/";
constexpr const char* kBlockList =
    "UI/CreateJourney/JourneyEditScreen/Scroll/ScrollContent/listBlock/";

class CreateJourneyTest : public JourneyClientTest {
  protected:
    static std::string E(const std::string& rest) { return kEdit + rest; }
    // EB(0, "bg") gives the path of listBlock/Block (0)/bg; blocks count from 0 in list order.
    static std::string EB(int b, const std::string& rest) {
        return std::string(kBlockList) + "Block (" + std::to_string(b) + ")/" + rest;
    }
    // From a new journey to its empty map, true/false, titled `title`.
    void StartNew(const std::string& title) {
        CreateJourney::CreateNewJourney();
        driver->StepFrames(2);
        ASSERT_TRUE(Current("CreateJourney"));
        Tap(P(kJEditor, "JourneyTypeScreen/btVouF"));
        Type(P(kJEditor, "JourneyTitleScreen/InputField"), title);
        Tap(P(kJEditor, "JourneyTitleScreen/btOk"));
        ASSERT_TRUE(Shown(E("btsBottom/btSave")));
    }
    void AddBlock(const std::string& theme) {
        Tap(E("btsBottom/btAddBlock"));
        // The waits let the theme picker open before the choice and close after it; a tap sent too
        // early could miss its button.
        driver->StepSeconds(0.3);
        // The theme id is part of the button's name, and it is also what blocksThemes holds
        // afterwards: "geo" taps bt_geo.
        Tap(P(kJEditor, "JourneyThemeScreen/box/Scroll/ScrollContent/bt_" + theme));
        driver->StepSeconds(0.3);
    }
    // Brings block b into view.
    void ShowBlock(int b) {
        auto* scroll = engine::ScreenDriver::Find(E("Scroll"))->GetComponent<ScrollUI>();
        const auto* block = engine::ScreenDriver::Find(EB(b, "bg"))->GetTransform();
        const auto* content = engine::ScreenDriver::Find(E("Scroll/ScrollContent"))->GetTransform();
        // The block's place within the content, where y falls as the list goes down. With y = -900
        // and a visible size of 1000, the scroll becomes 900 - 500 = 400, which puts that point in
        // the middle of the view.
        const float y = content->InverseTransformPoint(block->GetPosition()).y;
        scroll->SetScroll(-y - 0.5f * scroll->visibleSize);
        // The new offset has to be laid out before anyone taps at an object's position.
        driver->StepFrames(2);
    }
    // Fills slot i of block b with a one-question true/false quiz.
    void FillSlot(int b, int i, const std::string& statement) {
        // Taps go to where the object is on the screen, so the block has to be scrolled into view
        // first.
        ShowBlock(b);
        Tap(EB(b, "QuizMap_" + std::to_string(i)));
        driver->StepSeconds(0.3);
        ASSERT_TRUE(Current("CreateQuiz"));
        ASSERT_TRUE(CreateQuiz::journeyMode());
        auto* scroll = engine::ScreenDriver::Find("UI/CreateQuiz/QuizEditScreen/Scroll")
                           ->GetComponent<ScrollUI>();
        // Goes to the end of the quiz editor's list, to bring its add button within reach.
        scroll->SetScroll(scroll->scrollTotal);
        driver->StepSeconds(0.5);
        Tap("UI/CreateQuiz/QuizEditScreen/Scroll/ScrollContent/btAddQuestion");
        Type("UI/CreateQuiz/QuestionCreateScreen/enumField", statement);
        Tap("UI/CreateQuiz/QuestionCreateScreen/btOk");
        // In journey mode this save leads back to the journey editor with the quiz in its slot, so
        // the current screen is the proof that it was accepted. A refusal shows its message in the
        // failure below.
        Tap("UI/CreateQuiz/QuizEditScreen/btsBottom/btSave");
        driver->StepSeconds(0.3);
        ASSERT_TRUE(Current("CreateJourney")) << Msg::GetText();
    }
    // Slots swap their pictures by scale: an empty one has addQuizImg at 1 and quizIco at 0, a
    // filled one has quizIco at 1.
    static float Scale(const std::string& path) {
        return engine::ScreenDriver::Find(path)->GetTransform()->GetLocalScale().x;
    }
};

TEST_F(CreateJourneyTest, TheSceneChecksClean) {
    // Kept: the issues live in the result, not in a temporary.
    const engine::SceneIssues issues = engine::SceneCheck::Run("screens/CreateJourney.json");
    for (const auto& issue : issues.GetAll()) ADD_FAILURE() << issue.ToString();
}

TEST_F(CreateJourneyTest, AJourneyIsWrittenSlotBySlotAndSavedWithItsPin) {
    SignUpAs("ana@example.com", "Ana");
    CreateJourney::CreateNewJourney();
    driver->StepFrames(2);
    Tap(P(kJEditor, "JourneyTypeScreen/btVouF"));
    // OK with an empty title is refused and leaves the title screen open, so the same field can be
    // filled next.
    Tap(P(kJEditor, "JourneyTitleScreen/btOk"));
    EXPECT_EQ(AnswerMsg(), "Preencha o título");
    Type(P(kJEditor, "JourneyTitleScreen/InputField"), "  Ciências  ");
    Tap(P(kJEditor, "JourneyTitleScreen/btOk"));
    // The spaces typed around the title are cut off before it is stored.
    EXPECT_EQ(CreateJourney::journey()["name"].Str(), "Ciências");

    // The refusals are met in turn: first with no block at all, then, further down, with one slot
    // filled out of three.
    Tap(E("btsBottom/btSave"));
    EXPECT_EQ(AnswerMsg(), "A jornada deve ter ao menos um cenário!");
    AddBlock("geo");
    ASSERT_EQ(CreateJourney::blocksThemes(), std::vector<std::string>{"geo"});
    EXPECT_EQ(SpriteAt(EB(0, "bg")), "bg_geo");
    EXPECT_EQ(Scale(EB(0, "QuizMap_0/addQuizImg")), 1.f);
    EXPECT_EQ(Scale(EB(0, "QuizMap_0/quizIco")), 0.f);
    MapShot("editor-block-added");

    FillSlot(0, 0, "A Terra gira em torno do Sol?");
    EXPECT_EQ(Scale(EB(0, "QuizMap_0/quizIco")), 1.f);
    EXPECT_EQ(CreateJourney::quizzes()[0]["questions"][0]["options"].Count(), 2u);
    Tap(E("btsBottom/btSave"));
    EXPECT_EQ(AnswerMsg(), "Todos os cenários devem estar preenchidos!");

    // Dragging the quiz of slot 0 onto the empty slot 2 moves it there.
    ShowBlock(0);
    // A picture half-way, from the drag's own step (the editor leaves it unset).
    auto* drag = engine::ScreenDriver::Find(EB(0, "QuizMap_0/quizIco"))->GetComponent<DragUI>();
    int moves = 0;
    // The callback holds a reference to the local counter, so it is taken off again after the
    // drag, before the counter goes out of scope.
    drag->onDrag = [&moves] {
        if (++moves == 6) MapShot("editor-dragging");
    };
    EXPECT_TRUE(driver->Drag(EB(0, "QuizMap_0/quizIco"), EB(0, "QuizMap_2")))
        << driver->GetLastError();
    driver->StepFrames(2);
    drag->onDrag = nullptr;
    // At least six drag steps, or the picture was never taken.
    EXPECT_GE(moves, 6);
    EXPECT_FALSE(CreateJourney::quizzes()[0].AsBool());
    EXPECT_TRUE(CreateJourney::quizzes()[2].AsBool());
    EXPECT_EQ(Scale(EB(0, "QuizMap_2/quizIco")), 1.f);
    EXPECT_EQ(Scale(EB(0, "QuizMap_0/addQuizImg")), 1.f);
    MapShot("editor-quiz-moved");

    // Slot 0 was emptied by the move and slot 1 was never filled; with the moved quiz in slot 2,
    // these two complete the block.
    FillSlot(0, 0, "O Brasil fica na América do Sul?");
    FillSlot(0, 1, "O Everest é a montanha mais alta?");
    // Five more blocks reach the limit; a sixth is refused without the picker.
    for (const char* theme : {"his", "lit", "qui", "exa", "bio"}) AddBlock(theme);
    EXPECT_EQ(CreateJourney::blocksThemes().size(), 6u);
    // Tapped directly and not through AddBlock, which would go on to choose a theme in a picker
    // that must not open.
    Tap(E("btsBottom/btAddBlock"));
    EXPECT_EQ(AnswerMsg(), "Limite de cenários.");
    // Empty blocks go at once; block 1 of 3 leaves its place to block 2.
    for (int b = 5; b >= 2; --b) {
        // Removed from the end, so that the numbers of the blocks still to go do not shift: after
        // 5, 4, 3 and 2 only geo and his are left.
        ShowBlock(b);
        Tap(EB(b, "btRemove"));
    }
    EXPECT_EQ(CreateJourney::blocksThemes(), (std::vector<std::string>{"geo", "his"}));
    ShowBlock(1);
    Tap(EB(1, "btRemove"));
    EXPECT_EQ(CreateJourney::blocksThemes(), std::vector<std::string>{"geo"});
    // A removed block takes its three slots with it, so the one block left means three entries.
    EXPECT_EQ(CreateJourney::quizzes().size(), 3u);

    Tap(E("btsBottom/btSave"));
    Settle();
    ASSERT_FALSE(Msg::IsOpen()) << Msg::GetText();
    const std::string pinText = TextAt(P(kJEditor, "JourneyConclusion/btPin/Text"));
    // rfind with position 0 tests the start of the text. The prefix is six characters long, so
    // substr(6) leaves the pin alone.
    ASSERT_EQ(pinText.rfind("PIN : ", 0), 0u) << pinText;
    const std::string pin = pinText.substr(6);
    EXPECT_TRUE(JourneyScreen::needUpdateList());

    // The saved journey plays on the map, and comes back to the editor whole.
    Tap(P(kJEditor, "JourneyConclusion/btPlay"));
    Settle();
    ASSERT_TRUE(Current("JourneyMap"));
    EXPECT_EQ(JourneyMap::journey()["name"].Str(), "Ciências");
    CreateJourney::EditJourney(pin);
    Settle();
    ASSERT_TRUE(Current("CreateJourney"));
    EXPECT_EQ(CreateJourney::blocksThemes(), std::vector<std::string>{"geo"});
    EXPECT_TRUE(CreateJourney::vOuF());
    // This question was written in slot 0 and dragged to slot 2, so finding it here shows that the
    // order of the slots survives saving and loading.
    EXPECT_EQ(CreateJourney::quizzes()[2]["questions"][0]["question"].Str(),
              "A Terra gira em torno do Sol?");
}

TEST_F(CreateJourneyTest, ACoverPickedOnTheDeviceIsSavedAndAClosedOneIsNot) {
    // Stands in for the device's gallery: it notes the size asked for and answers within the call,
    // either with nothing, as for a cancelled choice, or with a plain picture and its file bytes.
    struct FakeGallery final : ImageGallery {
        int w = 0, h = 0;
        bool cancel = false;
        void OpenImage(int width, int height, Callback cb) override {
            w = width;
            h = height;
            if (cancel) {
                cb(nullptr, "");
                return;
            }
            // Four bytes a pixel: 520 x 369 x 4 = 767520. The cast comes first, so that the
            // product is computed as size_t.
            std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 255);
            cb(engine::Texture::FromPixels(width, height, std::move(rgba)),
               std::string("\xFF\xD8\xFF\xE0", 4) + std::string(100, 'j'));
        }
    };
    auto gallery = std::make_unique<FakeGallery>();
    // Taken before the move, since Install receives the ownership. The pointer stays usable only
    // while this gallery remains installed.
    FakeGallery* fake = gallery.get();
    ImageGallery::Install(std::move(gallery));
    SignUpAs("ana@example.com", "Ana");
    StartNew("Com capa");
    AddBlock("lit");
    for (int i = 0; i < 3; ++i) FillSlot(0, i, "Pergunta " + std::to_string(i) + "?");
    auto* scroll = engine::ScreenDriver::Find(E("Scroll"))->GetComponent<ScrollUI>();
    // Filling the slots left the list scrolled to the block; the cover area is at the top.
    scroll->SetScroll(0.f);
    driver->StepFrames(2);
    const std::string change = E("Scroll/ScrollContent/areaThumb/RawImage/btChangeImage");
    // Cancelled first, while the journey has no cover yet, so that a value here could only come
    // from the cancelled choice.
    fake->cancel = true;
    Tap(change);
    EXPECT_FALSE(CreateJourney::journey()["image"].AsBool())
        << "a cancelled choice changes nothing";
    fake->cancel = false;
    Tap(change);
    EXPECT_EQ(fake->w, 520);
    EXPECT_EQ(fake->h, 369);
    // Until it is saved, the cover is the picked data itself, kept as text after a "#". After the
    // save the server gives a path under /quizzes/ instead.
    EXPECT_TRUE(CreateJourney::journey()["image"].Str().starts_with("#/9j/"));
    MapShot("editor-cover");
    Tap(E("btsBottom/btSave"));
    Settle();
    ASSERT_FALSE(Msg::IsOpen()) << Msg::GetText();
    const std::string pin = TextAt(P(kJEditor, "JourneyConclusion/btPin/Text")).substr(6);
    AdvanceServerClock(1000);
    const Outcome saved = CallAndWait("getJourneyData", JSON::Rec({{"pin", pin}}));
    EXPECT_TRUE(saved.value["image"].Str().starts_with("/quizzes/")) << saved.value.ToString();

    // Closing the picture saves the journey without one.
    CreateJourney::EditJourney(pin);
    Settle();
    Tap(E("Scroll/ScrollContent/areaThumb/btCloseImage"));
    // A closed cover is null in the editor, but the server gives it back as an empty string, as
    // the last check shows.
    EXPECT_TRUE(CreateJourney::journey()["image"].IsNull());
    Tap(E("btsBottom/btSave"));
    Settle();
    AdvanceServerClock(1000);
    EXPECT_EQ(CallAndWait("getJourneyData", JSON::Rec({{"pin", pin}})).value["image"].Str(), "");
}

TEST_F(CreateJourneyTest, AnotherUserCannotEditAJourney) {
    SignUpAs("bia@example.com", "Bia");
    // Saved while Bia is signed in, which makes her the author. The second sign-up then changes
    // the user, so Ana asks for a journey that is not hers.
    const std::string pin = SaveJourney("Jornada da Bia", {"bio"});
    SignUpAs("ana@example.com", "Ana");
    CreateJourney::EditJourney(pin);
    Settle();
    EXPECT_EQ(AnswerMsg(), "Apenas o autor pode alterar esta jornada.");
    // The refusal must also keep the editor shut, not only show the message.
    EXPECT_FALSE(Current("CreateJourney"));
}

}  // namespace
}  // namespace vorn::test
