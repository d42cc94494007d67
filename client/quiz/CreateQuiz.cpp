/*
 * Runs the quiz editor from its entry points through type, title and saving to the conclusion with
 * its PIN. The steps are child screens of one root screen, and each one shown here sets the shared
 * back action as it opens. The quiz being edited lives in a single editor state rather than in the
 * component, so static entry points can prepare it before the screen opens and other code can
 * reach it through EditorState. Server replies and button handlers hold the screen weakly or look
 * it up again, as it may be gone when they run.
 */
#include "client/quiz/CreateQuiz.h"

#include <stdexcept>
#include <utility>

#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/net/Server.h"
#include "client/net/ServerFunctions.h"
#include "client/quiz/CreateQuizState.h"
#include "client/quiz/QuizAnswer.h"
#include "client/quiz/QuizParts.h"
#include "client/quiz/QuizScreen.h"
#include "client/quiz/ShareSheet.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneFields.h"
#include "engine/platform/Config.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/InputField.h"

namespace vorn {

namespace {

constexpr const char* kWho = "CreateQuiz";
constexpr const char* kHeader = "Header";

// The one editing session. Each entry point overwrites its quiz, questions and journey callback,
// so starting another edit replaces the previous one.
CreateQuizState editor;

// A screen that cannot be opened is logged and the caller carries on, which is why callers still
// test the instance afterwards.
void OpenRoot(const char* name) {
    try {
        ScreenUI::OpenRootScreen(name);
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("CreateQuiz: cannot open ") + name + ": " + e.what());
    }
}

std::string Trim(const std::string& text) {
    constexpr const char* kBlanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(kBlanks);
    // Text of blanks alone has no first character to cut from, and substr would throw on npos.
    // Otherwise "  Sala 1 " has first 2 and last 7, giving the 6 characters "Sala 1".
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

CreateQuizState& EditorState() {
    return editor;
}

// ----- State ---------------------------------------------------------------

CreateQuiz::~CreateQuiz() = default;

const engine::WeakRef<CreateQuiz>& CreateQuiz::instance() {
    return editor.instance;
}
const JSON& CreateQuiz::quiz() {
    return editor.quiz;
}
const JSONList& CreateQuiz::questions() {
    return editor.questions;
}
bool CreateQuiz::vOuF() {
    return editor.vOuF;
}
int CreateQuiz::checkNum() {
    return editor.checkNum;
}
bool CreateQuiz::journeyMode() {
    // The callback doubles as the mode flag, so CreateNewQuiz and EditQuiz must clear it or a
    // plain quiz would count as a journey's.
    return static_cast<bool>(editor.callbackJourney);
}

void CreateQuiz::Reset() {
    editor = CreateQuizState{};
}

void CreateQuiz::RegisterTypes() {
    // The names given here are what the two methods are registered under; renaming a C++ method
    // must leave its string alone.
    engine::ComponentRegistry::Register<CreateQuiz>()
        .Method("BackMethod", &CreateQuiz::BackMethod)
        .Method("SaveQuiz", &CreateQuiz::SaveQuiz);
}

void CreateQuiz::LoadFields(const engine::SceneFields& fields) {
    ScreenUI::LoadFields(fields);
    btQuestionP_ = fields.GetTemplate("btQuestionP");
    btCkeckP_ = fields.GetSprite("btCkeckP");
    btCkeckN_ = fields.GetSprite("btCkeckN");
    fields.BindObject("dropZoneQuiz", dropZoneQuiz_);
}

void CreateQuiz::EnableUI() {
    ScreenUI::EnableUI();
    editor.instance = this;
    // The placeholder waits, hidden, outside the list until a drag needs it.
    if (engine::GameObject* zone = dropZoneQuiz_.Get()) {
        zone->GetTransform()->SetLocalScale({0, 0, 1});
        zone->SetParent(GetGameObject(), false);
    }
}

// Returns null for an unknown child. The steps below ignore the result and go on to bind their
// buttons.
ScreenUI* CreateQuiz::OpenChild(const char* name) {
    try {
        return OpenScreen(std::string(name));
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("CreateQuiz: ") + e.what());
        return nullptr;
    }
}

engine::GameObject* CreateQuiz::Part(const std::string& path) const {
    return QuizParts::Find<engine::GameObject>(GetGameObject(), path, kWho);
}

void CreateQuiz::OpenScreen() {
    // Read before anything is opened, since opening changes it. Calling this on a visible editor
    // then logs no second visit.
    const bool wasOpen = isOpen && GetGameObject()->IsActiveInHierarchy();
    try {
        OpenRootScreen(kHeader);
    } catch (const std::out_of_range&) {
        // The header bar comes with the home screen; without it the editor
        // shows its own back buttons only.
    }
    // An image left over from an earlier visit must not carry into this one.
    editor.tempLoadedImage.reset();
    if (!wasOpen) Global::LogAnalytics("TelaCriarSala");
    // Qualified to reach the base class; the plain name would call this method again without end.
    ScreenUI::OpenScreen();
}

void CreateQuiz::BackMethod() {
    // Empty until a step has set it, and calling an empty std::function would throw.
    if (editor.backAction) editor.backAction();
}

// ----- Entry points ----------------------------------------------------------

void CreateQuiz::CreateNewQuiz() {
    editor.callbackJourney = nullptr;
    editor.quiz = JSON::Dict();
    editor.questions.clear();
    OpenRoot(SCREEN);
    // The instance is looked up after the root is opened because EnableUI is what sets it.
    if (CreateQuiz* screen = editor.instance.Get()) screen->QuizTypeScreen();
}

void CreateQuiz::EditQuiz(const std::string& pin) {
    editor.callbackJourney = nullptr;
    Global::LoadScreen(true);
    // Captures nothing: the reply goes into the shared state, and the screen is looked up only
    // once it has been opened.
    Server::Call(Fn::getQuizData, JSON::Rec({{"pin", pin}}), [](JSON response) {
        Global::LoadScreen(false);
        editor.quiz = response;
        editor.questions = response["questions"].As<JSONList>();
        // The kind is inferred from the first question: two options mean true or false. The
        // emptiness test must come first, as front() on an empty list is undefined; a quiz without
        // questions counts as multiple choice.
        editor.vOuF = !editor.questions.empty() && editor.questions.front()["options"].Count() == 2;
        OpenRoot(SCREEN);
        if (CreateQuiz* screen = editor.instance.Get()) screen->QuizEditScreen();
    });
}

void CreateQuiz::EditQuizJourney(const JSON& q, bool vf, std::function<void(JSON)> cbJourney) {
    editor.callbackJourney = std::move(cbJourney);
    // A copy: the journey's own record changes only through the callback.
    editor.quiz =
        (q.IsNullRef() || q.IsNull()) ? JSON::Rec({{"questions", JSON::List()}}) : q.Clone();
    editor.questions = editor.quiz["questions"].As<JSONList>();
    // Passed in by the caller rather than inferred, so a journey quiz without questions still has
    // a definite kind.
    editor.vOuF = vf;
    OpenRoot(SCREEN);
    if (CreateQuiz* screen = editor.instance.Get()) screen->QuizEditScreen();
}

// ----- Type and title --------------------------------------------------------

void CreateQuiz::QuizTypeScreen() {
    OpenChild("QuizTypeScreen");
    // Without the category screen's back stack the way back is home.
    editor.backAction = [] { OpenRoot("Home"); };
    QuizParts::Bind(GetGameObject(), "QuizTypeScreen/btBack", editor.backAction, kWho);
    engine::WeakRef<CreateQuiz> self(this);
    // Makes one handler per button. The kind is stored before the title step opens, so it is
    // settled by the time questions are created.
    auto choose = [self](bool trueFalse) {
        return [self, trueFalse] {
            editor.vOuF = trueFalse;
            if (CreateQuiz* screen = self.Get()) screen->QuizTitleScreen();
        };
    };
    QuizParts::Bind(GetGameObject(), "QuizTypeScreen/btVouF", choose(true), kWho);
    QuizParts::Bind(GetGameObject(), "QuizTypeScreen/btQuiz", choose(false), kWho);
}

void CreateQuiz::QuizTitleScreen() {
    OpenChild("QuizTitleScreen");
    auto* field =
        QuizParts::Find<engine::InputField>(GetGameObject(), "QuizTitleScreen/InputField", kWho);
    // Each visit starts with an empty title, including a return from the type step, and no change
    // listener is told.
    if (field) field->SetTextWithoutNotify("");
    engine::WeakRef<CreateQuiz> self(this);
    // Kept in the state as well as bound to the button, so BackMethod and the on-screen button do
    // the same thing.
    editor.backAction = [self] {
        if (CreateQuiz* screen = self.Get()) screen->QuizTypeScreen();
    };
    QuizParts::Bind(GetGameObject(), "QuizTitleScreen/btBack", editor.backAction, kWho);
    QuizParts::Bind(
        GetGameObject(), "QuizTitleScreen/btOk",
        [self] {
            CreateQuiz* screen = self.Get();
            if (!screen) return;
            // Looked up again at the tap instead of captured, because only the screen is guarded
            // by a weak reference. A missing field reads as an empty title and raises the alert.
            auto* input = QuizParts::Find<engine::InputField>(screen->GetGameObject(),
                                                              "QuizTitleScreen/InputField", kWho);
            const std::string title = Trim(input ? input->GetText() : "");
            if (title.empty()) {
                Msg::Alert("", "Preencha o título");
                return;
            }
            // The trimmed title is what gets stored, so "  Sala 1 " is kept as "Sala 1".
            editor.quiz.Set("name", title);
            screen->QuestionCreateScreen("QuizTitleScreen", 0, JSON::Null());
        },
        kWho);
}

// ----- Saving and the conclusion ---------------------------------------------

void CreateQuiz::SaveQuiz() {
    // A title of blanks (typed on the edit screen) is never saved.
    const std::string name = Trim(editor.quiz["name"].Str());
    if (name.empty()) {
        Msg::Alert("", "Preencha o título");
        return;
    }
    // Written back before the call so that the server receives the trimmed name.
    editor.quiz.Set("name", name);
    Global::LoadScreen(true);
    engine::WeakRef<CreateQuiz> self(this);
    Server::Call(Fn::setQuiz, editor.quiz, [self](JSON header) {
        // Lifted before the screen is tested; otherwise a destroyed editor would leave the loading
        // cover up.
        Global::LoadScreen(false);
        if (CreateQuiz* screen = self.Get()) screen->QuizConclusion(header);
    });
}

void CreateQuiz::QuizConclusion(const JSON& quizHeader) {
    // Set even if the user leaves at once, so the quiz list knows that it is out of date.
    QuizScreen::SetNeedUpdateList(true);
    OpenChild("QuizConclusion");
    const std::string pin = quizHeader["pin"].Str();
    QuizParts::SetText(GetGameObject(), "QuizConclusion/btPin/Text", "PIN : " + pin, kWho);
    // The header is captured by value because the parameter is a reference to the server
    // callback's argument, which is gone by the time of the tap.
    QuizParts::Bind(
        GetGameObject(), "QuizConclusion/btPin", [quizHeader] { ShareQuiz(quizHeader); }, kWho);
    QuizParts::Bind(
        GetGameObject(), "QuizConclusion/btPlay", [pin] { QuizAnswer::PlayQuiz(pin); }, kWho);
    // Replaces the back action of the editing steps, so going back after a save leads home and not
    // into the editor.
    editor.backAction = [] { OpenRoot("Home"); };
    QuizParts::Bind(GetGameObject(), "QuizConclusion/btBack", editor.backAction, kWho);
}

// ----- Sharing ---------------------------------------------------------------

std::string CreateQuiz::ShareLink(const std::string& pin) {
    std::string site = engine::Config::Get("share.siteURL");
    // Without a configured share site, links point at the server itself.
    if (site.empty()) site = Server::serverURL();
    // Always a secure address.
    if (site.starts_with("http://")) site = "https://" + site.substr(7);
    // Covers a bare host name. The scheme is settled before the trailing slashes are cut, so the
    // path below follows exactly one slash.
    if (!site.starts_with("https://")) site = "https://" + site;
    while (site.ends_with("/")) site.pop_back();
    return site + "/share?type=quiz&pin=" + pin;
}

void CreateQuiz::ShareQuiz(const JSON& quiz) {
    const std::string pin = quiz["pin"].Str();
    // Without a signed-in user an empty value stands in for the null reference, so that the name
    // can still be read below.
    const JSON user = Server::user().IsNullRef() ? JSON() : Server::user();
    const std::string text = user["name"].Str() + " te desafiou para a sala " + quiz["name"].Str() +
                             " (" + pin + ")!\nVamos jogar?\n" + ShareLink(pin);
    ShareSheet::Current().Share(SHARE_TITLE, text);
}

}  // namespace vorn
