// The edit screen of the quiz editor: title, cover picture, the list of
// questions with removal and reordering by dragging, back and save.

#include <algorithm>
#include <stdexcept>
#include <string>

#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/ImageGallery.h"
#include "client/core/Msg.h"
#include "client/data/Compress.h"
#include "client/quiz/CreateQuiz.h"
#include "client/quiz/CreateQuizState.h"
#include "client/quiz/QuizParts.h"
#include "client/ui/DragUI.h"
#include "client/ui/DropUI.h"
#include "client/ui/ScrollUI.h"
#include "client/ui/StackerUI.h"
#include "client/ui/TreeExtensions.h"
#include "engine/assets/SceneLoader.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"

namespace vorn {

namespace {

// Draws the list side of the quiz editor from the shared EditorState and writes the user's changes
// back there. QuizEditScreen fills the title and cover, binds the buttons and ends with
// UpdateQuestionListEditScreen, which builds the rows from the questions. Removing or dropping a
// row changes the questions, and a full rebuild then shows the result. A drag goes through
// DragStart, DragMove and DropOnList, which pass posStart and posSlot along in the state. Saving
// joins the questions to the quiz record and hands it to SaveQuiz or to the journey callback.
constexpr const char* kWho = "CreateQuiz";
constexpr const char* kContent = "QuizEditScreen/Scroll/ScrollContent/";
constexpr const char* kList = "QuizEditScreen/Scroll/ScrollContent/listQuestions";

std::string ContentPath(const std::string& rest) {
    return kContent + rest;
}

void OpenRoot(const char* name) {
    try {
        ScreenUI::OpenRootScreen(name);
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("CreateQuiz: cannot open ") + name + ": " + e.what());
    }
}

// The journey editor's screen, with the result of this visit.
void BackToJourney(const JSON& result) {
    // Copied first, so the call below does not depend on what opening another screen does to the
    // shared state. A failed opening is only logged, and the callback still gets its result.
    auto callback = EditorState().callbackJourney;
    OpenRoot("CreateJourney");
    if (callback) callback(result);
}

}  // namespace

// Also the redraw after the picture is changed or removed, so it must bear running again on an
// open screen. callbackJourney alone decides the mode.
void CreateQuiz::QuizEditScreen() {
    CreateQuizState& s = EditorState();
    OpenChild("QuizEditScreen");
    engine::GameObject* self = GetGameObject();
    const bool quizMode = !s.callbackJourney;
    engine::WeakRef<CreateQuiz> ref(this);

    if (quizMode) {
        if (auto* title =
                QuizParts::Find<engine::InputField>(self, ContentPath("titleQuiz"), kWho)) {
            title->SetTextWithoutNotify(s.quiz["name"].Str());
            if (!s.titleListener) {
                s.titleListener = true;
                // Stored as typed; saving trims and checks it.
                title->onValueChanged = [](const std::string& text) {
                    EditorState().quiz.Set("name", text);
                };
            }
        }
        if (auto* thumb =
                QuizParts::Find<engine::RawImage>(self, ContentPath("areaThumb/RawImage"), kWho)) {
            // Without the static data's cover the scene's own is the default.
            if (!sceneThumb_) sceneThumb_ = thumb->GetTexture();
            auto cover = GameStaticData::defaultQuizThumb() ? GameStaticData::defaultQuizThumb()
                                                            : sceneThumb_;
            const JSON image = s.quiz["image"];
            // A text starting with "#" is a picture picked here, shown from tempLoadedImage; other
            // text goes to SetImgUrl as an address. With no image and no picked texture the cover
            // is shown.
            if (!image.AsBool() || image.Str().starts_with("#")) {
                thumb->SetTexture(s.tempLoadedImage ? s.tempLoadedImage : cover);
            } else {
                GlobalPictures::SetImgUrl(thumb, image.AsString(), cover);
            }
        }
        QuizParts::Bind(
            self, ContentPath("areaThumb/RawImage/btChangeImage"),
            [ref] {
                if (CreateQuiz* screen = ref.Get()) screen->PickImage();
            },
            kWho);
        QuizParts::Bind(
            self, ContentPath("areaThumb/btCloseImage"),
            [ref] {
                CreateQuizState& st = EditorState();
                // Both are cleared together: a texture left behind would win over the cover in the
                // redraw and show the removed picture again.
                st.tempLoadedImage.reset();
                st.quiz.Set("image", JSON::Null());
                if (CreateQuiz* screen = ref.Get()) screen->QuizEditScreen();
            },
            kWho);
    }
    for (const char* part : {"titleQuiz", "areaThumb"}) {
        if (auto* rect = QuizParts::Find<engine::RectTransform>(self, ContentPath(part), kWho)) {
            const float scale = quizMode ? 1.f : 0.f;
            rect->SetLocalScale({scale, scale, 1.f});
        }
    }

    QuizParts::Bind(
        self, ContentPath("btAddQuestion"),
        [ref] {
            CreateQuiz* screen = ref.Get();
            if (!screen) return;
            const int count = static_cast<int>(EditorState().questions.size());
            if (count >= MAX_QUESTIONS) {
                screen->LimitMessage();
                return;
            }
            screen->QuestionCreateScreen("QuizEditScreen", count, JSON::Null());
        },
        kWho);

    // Kept in the state as well as bound to the button. The mode is read when the user confirms,
    // and the journey callback gets null for an abandoned edit.
    s.backAction = [] {
        Msg::Confirm("Deseja voltar?", "Todas as alterações não salvas serão perdidas", [] {
            if (EditorState().callbackJourney) {
                BackToJourney(JSON::Null());
            } else {
                OpenRoot("Home");
            }
        });
    };
    QuizParts::Bind(self, "QuizEditScreen/btsBottom/btBack", s.backAction, kWho);
    QuizParts::Bind(
        self, "QuizEditScreen/btsBottom/btSave",
        [ref] {
            CreateQuizState& st = EditorState();
            if (st.questions.empty()) {
                Msg::Alert("", "A sala deve ter ao menos uma questão!");
                return;
            }
            // The edits live in the separate questions list until here, so this copy must come
            // before either way out.
            st.quiz.Set("questions", JSON(st.questions));
            if (st.callbackJourney) {
                BackToJourney(st.quiz);
            } else if (CreateQuiz* screen = ref.Get()) {
                screen->SaveQuiz();
            }
        },
        kWho);
    UpdateQuestionListEditScreen();
}

// Throws the rows away and builds them again from the questions. It must follow a change to the
// questions, because the handlers take a row's sibling index as its question index.
void CreateQuiz::UpdateQuestionListEditScreen() {
    CreateQuizState& s = EditorState();
    engine::GameObject* self = GetGameObject();
    engine::GameObject* zone = dropZoneQuiz_.Get();
    if (zone) {
        // Clearing the list destroys its children, so the placeholder, which is not created here,
        // is first moved out and hidden with scale 0.
        zone->SetParent(self, false);
        zone->GetTransform()->SetLocalScale({0, 0, 1});
    }
    auto* list = QuizParts::Find<engine::GameObject>(self, kList, kWho);
    if (!list) return;
    CoreExtension::ClearChildsImediate(list->GetTransform());

    const int n = static_cast<int>(s.questions.size());
    engine::WeakRef<CreateQuiz> ref(this);
    for (int i = 0; i < n && btQuestionP_; ++i) {
        engine::GameObject* entry = engine::SceneLoader::Instantiate(btQuestionP_, list);
        if (!entry) break;
        entry->SetName("question" + std::to_string(i));
        QuizParts::SetText(entry, "title", std::to_string(i + 1) + "º Pergunta", kWho);
        QuizParts::SetText(entry, "Text", s.questions[i]["question"].Str(), kWho);
        engine::WeakRef<engine::GameObject> entryRef(entry);
        if (auto* button = entry->GetComponent<ButtonUI>()) {
            button->SetClick([ref, entryRef] {
                CreateQuiz* screen = ref.Get();
                engine::GameObject* e = entryRef.Get();
                if (!screen || !e) return;
                // Read at click time. The placeholder sits after the rows when nothing is dragged,
                // so sibling index 2 is questions[2].
                const int index = static_cast<int>(e->GetSiblingIndex());
                if (index >= static_cast<int>(EditorState().questions.size())) return;
                screen->QuestionCreateScreen("QuizEditScreen", index,
                                             EditorState().questions[index]);
            });
        }
        QuizParts::Bind(
            entry, "btRemove",
            [ref, entryRef] {
                CreateQuiz* screen = ref.Get();
                engine::GameObject* e = entryRef.Get();
                if (!screen || !e) return;
                JSONList& questions = EditorState().questions;
                const std::size_t index = e->GetSiblingIndex();
                // The rebuild below renumbers the rest: with the second of three removed, "3º
                // Pergunta" becomes "2º Pergunta".
                if (index < questions.size()) questions.erase(questions.begin() + index);
                screen->UpdateQuestionListEditScreen();
            },
            kWho);
        // The whole entry is lifted by the drag; its handle shows it can be.
        const bool draggable = n >= 2;
        QuizParts::Show(entry, "dragHolder", draggable, kWho);
        if (auto* drag = entry->GetComponent<DragUI>()) {
            // A single question has nowhere to go, and the pitch DragMove needs is measured only
            // from two rows up.
            drag->SetEnabled(draggable);
            if (draggable) {
                drag->onDragStart = [ref, entryRef] {
                    CreateQuiz* screen = ref.Get();
                    if (screen && entryRef) screen->DragStart(entryRef.Get());
                };
                drag->onDrag = [ref, entryRef] {
                    CreateQuiz* screen = ref.Get();
                    if (screen && entryRef) screen->DragMove(entryRef.Get());
                };
                drag->onDragEnd = [ref] {
                    // DropOnList changes only the questions; this redraw shows the new order, or
                    // puts the row back when it was let go elsewhere.
                    if (CreateQuiz* screen = ref.Get()) screen->UpdateQuestionListEditScreen();
                };
            }
        }
    }
    // Last child again, so the rows keep indexes 0 to n - 1.
    if (zone) zone->SetParent(list, false);
    if (auto* stack = list->GetComponent<StackerUI>()) stack->UpdateUI(false);
    if (n >= 2) {
        // Read after the stacker has run. First rows at y -50 and -170 give currentPos -50 and
        // pitch 120.
        s.currentPos = list->GetChild(0)->GetTransform()->GetLocalPosition().y;
        s.pitch = s.currentPos - list->GetChild(1)->GetTransform()->GetLocalPosition().y;
    }
    // The content holds the list under the title and the picture.
    if (auto* content = QuizParts::Find<engine::GameObject>(
            self, "QuizEditScreen/Scroll/ScrollContent", kWho)) {
        if (auto* stack = content->GetComponent<StackerUI>()) stack->UpdateUI(false);
    }
    if (auto* scroll = QuizParts::Find<ScrollUI>(self, "QuizEditScreen/Scroll", kWho)) {
        scroll->UpdateUI(false);
    }
    if (auto* drop = list->GetComponent<DropUI>()) {
        drop->onDrop = [ref](DragUI* drag) {
            CreateQuiz* screen = ref.Get();
            if (!screen) return;
            // A move reaches the owner before the entry follows the finger:
            // the place is taken again from where the entry was let go.
            if (drag) screen->DragMove(drag->GetGameObject());
            screen->DropOnList();
        };
    }
}

void CreateQuiz::DragStart(engine::GameObject* entry) {
    CreateQuizState& s = EditorState();
    engine::GameObject* zone = dropZoneQuiz_.Get();
    engine::GameObject* list = entry ? entry->GetParent() : nullptr;
    if (!zone || !list) return;
    // Start and target begin equal, so a drop without a move leaves the order unchanged.
    s.posStart = s.posSlot = static_cast<int>(entry->GetSiblingIndex());
    // The placeholder holds the entry's place while the entry is lifted.
    zone->SetParent(list, false);
    zone->GetTransform()->SetLocalPosition(entry->GetTransform()->GetLocalPosition());
    zone->GetTransform()->SetLocalScale({1, 1, 1});
    zone->SetSiblingIndex(static_cast<std::size_t>(s.posStart));
}

void CreateQuiz::DragMove(engine::GameObject* entry) {
    CreateQuizState& s = EditorState();
    engine::GameObject* zone = dropZoneQuiz_.Get();
    auto* list = QuizParts::Find<engine::GameObject>(GetGameObject(), kList, kWho);
    if (!zone || !list || zone->GetParent() != list) return;
    const int n = static_cast<int>(s.questions.size());
    // Heights in the list's own units.
    const float y =
        list->GetTransform()->InverseTransformPoint(entry->GetTransform()->GetPosition()).y;
    // The target is the first row whose lower limit, half a pitch under its position, lies below
    // the entry. With rows at 0, -100 and -200 and pitch 100, y -130 fails against -50 and passes
    // against -150, giving slot 1; y -260 passes none and keeps the last slot, 2.
    int slot = n - 1;
    for (int i = 0; i < n && i < static_cast<int>(list->GetChildCount()); ++i) {
        if (list->GetChild(i)->GetTransform()->GetLocalPosition().y - s.pitch / 2.f < y) {
            slot = i;
            break;
        }
    }
    s.posSlot = slot;
    zone->SetSiblingIndex(static_cast<std::size_t>(slot));
    // With the placeholder at its new index, the rows are set out again by index, which moves the
    // gap to the target slot. With currentPos -50 and pitch 120, row 2 goes to -290.
    for (int i = 0; i < n && i < static_cast<int>(list->GetChildCount()); ++i) {
        engine::RectTransform* rect = list->GetChild(i)->GetTransform();
        engine::Vector3 position = rect->GetLocalPosition();
        position.y = s.currentPos - s.pitch * static_cast<float>(i);
        rect->SetLocalPosition(position);
    }
}

void CreateQuiz::DropOnList() {
    CreateQuizState& s = EditorState();
    JSONList& questions = s.questions;
    const int n = static_cast<int>(questions.size());
    if (s.posStart < 0 || s.posStart >= n || s.posSlot < 0 || s.posSlot >= n) return;
    const JSON moved = questions[s.posStart];
    // The slot was counted with the placeholder in the list, so it is the final index and needs no
    // correction after the erase. From A, B, C, D with start 0 and slot 2, the erase leaves B, C,
    // D and the insert gives B, C, A, D. Slot n - 1 is then the end of the shortened list, still a
    // valid place to insert.
    questions.erase(questions.begin() + s.posStart);
    questions.insert(questions.begin() + s.posSlot, moved);
}

void CreateQuiz::PickImage() {
    engine::WeakRef<CreateQuiz> ref(this);
    ImageGallery::Current().OpenImage(GameStaticData::quizImageWidth,
                                      GameStaticData::quizImageHeight,
                                      [ref](ImageGallery::TexturePtr picture, std::string jpeg) {
                                          if (Global::isLoadScreenOpen()) Global::LoadScreen(false);
                                          // Cancelled or failed: nothing changes.
                                          if (!picture || jpeg.empty()) return;
                                          CreateQuizState& s = EditorState();
                                          // The texture is kept for drawing and the "#" text for
                                          // the quiz record; that mark is what QuizEditScreen
                                          // tests. Both are stored even if the screen has gone, as
                                          // only the redraw needs it.
                                          s.tempLoadedImage = std::move(picture);
                                          s.quiz.Set("image", "#" + Base64Encode(jpeg));
                                          if (CreateQuiz* screen = ref.Get())
                                              screen->QuizEditScreen();
                                      });
}

}  // namespace vorn
