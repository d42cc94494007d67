// The question form of the quiz editor: statement, options, the mark of the
// right option, a live preview of the typeset text, and its buttons.

#include <string>

#include "client/core/Msg.h"
#include "client/quiz/CreateQuiz.h"
#include "client/quiz/CreateQuizState.h"
#include "client/quiz/QuizParts.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

// Fills, previews and reads back the form for one question. QuestionCreateScreen writes the texts
// without firing the field listeners, binds the buttons and then paints the marks and the preview
// itself. The chosen option lives in EditorState as checkNum; the texts live only in the fields
// until btOk or btAddQuestion calls StoreQuestion, which takes a checked record from
// CreateQuestionFromScreen and puts it into the shared questions. Going back stores nothing.
constexpr const char* kWho = "CreateQuiz";
constexpr const char* kForm = "QuestionCreateScreen/";

std::string FormPath(const std::string& rest) {
    return kForm + rest;
}

std::string OptionPath(int i) {
    return FormPath("opcs/opc" + std::to_string(i) + "Field");
}

std::string Trim(const std::string& text) {
    constexpr const char* kBlanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return {};
    // For "  ab " first is 2 and the last non-blank is 3, so the length is 3 - 2 + 1 = 2. The
    // early return for all-blank text keeps npos out of this sum.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

void CreateQuiz::QuestionCreateScreen(const std::string& origin, int numP, const JSON& question) {
    CreateQuizState& s = EditorState();
    OpenChild("QuestionCreateScreen");
    engine::GameObject* self = GetGameObject();
    // A null reference and a JSON null both mean a new question, so callers can pass JSON::Null().
    const bool editing = !(question.IsNullRef() || question.IsNull());
    QuizParts::SetText(self, FormPath("quizNum"), "Pergunta " + std::to_string(numP + 1), kWho);

    auto* statement = QuizParts::Find<engine::InputField>(self, FormPath("enumField"), kWho);
    if (statement) statement->SetTextWithoutNotify(editing ? question["question"].Str() : "");
    s.checkNum = editing ? static_cast<int>(question["correct_option"].AsLong()) : 0;

    engine::WeakRef<CreateQuiz> ref(this);
    // Ignores the one text it is given and rebuilds the whole preview, so the same function serves
    // the statement and the options.
    auto preview = [ref](const std::string&) {
        if (CreateQuiz* screen = ref.Get()) screen->UpdatePreview();
    };
    if (statement) statement->onValueChanged = preview;
    for (int i = 0; i < 3; ++i) {
        auto* field = QuizParts::Find<engine::InputField>(self, OptionPath(i), kWho);
        if (!field) continue;
        // Undoes the scale 0 that an earlier true/false form may have left on the third field.
        field->GetTransform()->SetLocalScale({1, 1, 1});
        if (s.vOuF) {
            field->SetReadOnly(true);
            field->SetTextWithoutNotify(i == 0 ? "Verdadeiro" : "Falso");
            if (i == 2) field->GetTransform()->SetLocalScale({0, 0, 1});
        } else {
            field->SetReadOnly(false);
            field->SetTextWithoutNotify(editing ? question["options"][i].Str() : "");
            if (auto* placeholder = dynamic_cast<engine::Text*>(field->GetPlaceholder())) {
                placeholder->SetText("Resposta " + std::to_string(i + 1));
            }
        }
        field->onValueChanged = preview;
        QuizParts::Bind(
            self, OptionPath(i) + "/btCheck",
            [ref, i] {
                CreateQuizState& st = EditorState();
                st.checkNum = i;
                if (CreateQuiz* screen = ref.Get()) screen->PaintChecks();
            },
            kWho);
    }
    PaintChecks();
    UpdatePreview();

    s.backAction = [ref, origin] {
        CreateQuiz* screen = ref.Get();
        if (!screen) return;
        // The form's content is dropped.
        if (origin == "QuizTitleScreen") {
            screen->QuizTitleScreen();
        } else {
            screen->QuizEditScreen();
        }
    };
    QuizParts::Bind(self, FormPath("btBack"), s.backAction, kWho);
    QuizParts::Bind(
        self, FormPath("btOk"),
        [ref, numP, editing] {
            CreateQuiz* screen = ref.Get();
            if (!screen) return;
            // An edit replaces its record, so the limit stops only new questions; with six stored,
            // the new text is dropped and the list is shown.
            if (!editing && static_cast<int>(EditorState().questions.size()) >= MAX_QUESTIONS) {
                screen->LimitMessage();
                screen->QuizEditScreen();
                return;
            }
            if (!screen->StoreQuestion(numP, editing)) return;
            screen->QuizEditScreen();
        },
        kWho);
    QuizParts::Bind(
        self, FormPath("btAddQuestion"),
        [ref, numP, editing] {
            CreateQuiz* screen = ref.Get();
            if (!screen) return;
            if (static_cast<int>(EditorState().questions.size()) >= MAX_QUESTIONS) {
                // An edit of a question already in the list is kept; only a
                // seventh question has no room.
                if (editing && !screen->StoreQuestion(numP, true)) return;
                screen->LimitMessage();
                if (editing) {
                    // Reopened from the stored record, so the fields show the trimmed texts that
                    // were kept.
                    screen->QuestionCreateScreen("QuizEditScreen", numP,
                                                 EditorState().questions[numP]);
                }
                return;
            }
            if (!screen->StoreQuestion(numP, editing)) return;
            // From here on the back button leads to the question list, even if this form was
            // reached from the title screen.
            screen->QuestionCreateScreen("QuizEditScreen", numP + 1, JSON::Null());
        },
        kWho);
}

// Returns false without touching the list when the form is incomplete; the user has then already
// been told why. A new question is appended whatever numP is, and so is an edit whose index is no
// longer in the list.
bool CreateQuiz::StoreQuestion(int numP, bool editing) {
    const JSON record = CreateQuestionFromScreen();
    if (record.IsNullRef() || record.IsNull()) return false;
    JSONList& questions = EditorState().questions;
    if (editing && numP >= 0 && numP < static_cast<int>(questions.size())) {
        questions[numP] = record;
    } else {
        questions.push_back(record);
    }
    return true;
}

void CreateQuiz::LimitMessage() {
    Msg::Alert("", "Limite de " + std::to_string(MAX_QUESTIONS) + " perguntas");
}

JSON CreateQuiz::CreateQuestionFromScreen() {
    const CreateQuizState& s = EditorState();
    engine::GameObject* self = GetGameObject();
    auto text = [self](const std::string& path) {
        auto* field = QuizParts::Find<engine::InputField>(self, path, kWho);
        return Trim(field ? field->GetText() : "");
    };
    const std::string statement = text(FormPath("enumField"));
    // The checks stop at the first gap, so the user gets one message at a time, the statement
    // before the options.
    if (statement.empty()) {
        Msg::Alert("", "Preencha o enunciado!");
        return JSON::Null();
    }
    JSON options = JSON::List();
    if (s.vOuF) {
        // The stored options are these fixed letters, not the words the read-only fields show.
        options = JSON::List({"V", "F"});
    } else {
        for (int i = 0; i < 3; ++i) {
            const std::string option = text(OptionPath(i));
            if (option.empty()) {
                Msg::Alert("", "Preencha todas as opções!");
                return JSON::Null();
            }
            options.Add(JSON(option));
        }
    }
    // correct_option is the 0-based index, so a mark on "B)" is stored as 1.
    return JSON::Rec(
        {{"question", statement}, {"correct_option", s.checkNum}, {"options", options}});
}

void CreateQuiz::PaintChecks() {
    const CreateQuizState& s = EditorState();
    for (int i = 0; i < 3; ++i) {
        auto* mark =
            QuizParts::Find<engine::Image>(GetGameObject(), OptionPath(i) + "/btCheck", kWho);
        if (!mark) continue;
        // One index decides all three marks, so choosing an option unmarks the former one. A
        // missing sprite leaves the mark as it was.
        const auto& sprite = i == s.checkNum ? btCkeckP_ : btCkeckN_;
        if (sprite) mark->SetSprite(sprite);
    }
}

// The statement and options as a player will see them, formulas typeset.
void CreateQuiz::UpdatePreview() {
    engine::GameObject* self = GetGameObject();
    // Read untrimmed, unlike in CreateQuestionFromScreen, so the preview shows outer blanks that
    // will not be stored.
    auto text = [self](const std::string& path) {
        auto* field = QuizParts::Find<engine::InputField>(self, path, kWho);
        return field ? field->GetText() : std::string();
    };
    QuizParts::SetText(self, FormPath("preview/question"), text(FormPath("enumField")), kWho);
    std::string options;
    // The hidden third field also holds "Falso" in true/false mode, so it is left out: the preview
    // reads "A) Verdadeiro", a line break and "B) Falso".
    const int count = EditorState().vOuF ? 2 : 3;
    const char* letters[] = {"A) ", "B) ", "C) "};
    for (int i = 0; i < count; ++i) {
        if (i) options += "\n";
        options += letters[i] + text(OptionPath(i));
    }
    QuizParts::SetText(self, FormPath("preview/options"), options, kWho);
}

}  // namespace vorn
