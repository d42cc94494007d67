/*
 * Gives the general list page what is particular to quizzes: a constant table of server functions,
 * texts and callbacks, and one state record for the whole program. The static accessors and
 * methods work on that record, so the last list, the mode and the refresh flag can be read without
 * holding a page. Playing, creating and editing first ask Server::CheckOffline and stop when it
 * returns true; entering by PIN goes through the Enter step of ListPage instead.
 */
#include "client/quiz/QuizScreen.h"

#include <utility>

#include "client/core/GameStaticData.h"
#include "client/net/Server.h"
#include "client/net/ServerFunctions.h"
#include "client/quiz/CreateQuiz.h"
#include "client/quiz/QuizAnswer.h"
#include "engine/assets/ComponentRegistry.h"

namespace vorn {

namespace {

// The state behind the accessors of the same names.
struct QuizScreenState {
    engine::WeakRef<QuizScreen> instance;
    ListPage::State list;
};
QuizScreenState state;

// Designated initializers have to follow the order in which ListPage::Kind declares its fields.
const ListPage::Kind kQuizzes{
    .who = "QuizScreen",
    .entryField = "btQuiz",
    .listFunction = Fn::getQuizzes,
    .enterFunction = Fn::enterQuiz,
    .leaveFunction = Fn::leaveQuiz,
    .deleteFunction = Fn::deleteQuiz,
    .pinPlaceholder = "Digite o PIN da sala",
    .deleteTitle = "Deletar Sala",
    .dashboardScreen = QuizScreen::DASHBOARD_SCREEN,
    .dashboardMissing = QuizScreen::DASHBOARD_MISSING,
    .defaultThumb = &GameStaticData::defaultQuizThumb,
    .enter = &QuizScreen::EnterQuiz,
    .play = &QuizScreen::PlayQuiz,
    .edit = &QuizScreen::EditQuiz,
    .share = &CreateQuiz::ShareQuiz,
};

}  // namespace

// The page gets the same table and state record that the static EnterQuiz passes to Enter, so both
// routes work with one set of data.
QuizScreen::QuizScreen() : ListPage(kQuizzes, state.list) {}

// ----- State ---------------------------------------------------------------

const engine::WeakRef<QuizScreen>& QuizScreen::instance() {
    return state.instance;
}
const std::optional<JSONList>& QuizScreen::quizHeaders() {
    return state.list.headers;
}
bool QuizScreen::needUpdateList() {
    return state.list.needUpdateList;
}
void QuizScreen::SetNeedUpdateList(bool need) {
    state.list.needUpdateList = need;
}
const std::string& QuizScreen::mode() {
    return state.list.mode;
}
bool QuizScreen::canRecieveServerChanges() {
    return state.list.canRecieveServerChanges;
}
void QuizScreen::SetOnOpenDashboard(std::function<void(const std::string& quizId)> open) {
    state.list.openDashboard = std::move(open);
}

void QuizScreen::Reset() {
    // Release must see the old list state, so it runs before the assignment below overwrites it.
    Release(state.list);
    state = QuizScreenState{};
}

void QuizScreen::RegisterTypes() {
    engine::ComponentRegistry::Register<QuizScreen>()
        .Method("BtOther", &QuizScreen::BtOther)
        .Method("BtMy", &QuizScreen::BtMy)
        .Method("BtEnterQuiz", &QuizScreen::BtEnterQuiz)
        .Method("BtCreateQuiz", &QuizScreen::BtCreateQuiz)
        .Method("BackMethod", &QuizScreen::BackMethod);
}

void QuizScreen::EnableUI() {
    ListPage::EnableUI();
    // The page enabled last becomes the one that instance() gives.
    state.instance = this;
}

// ----- Entering, playing, writing ------------------------------------------

void QuizScreen::EnterQuiz(const std::string& pin) {
    Enter(kQuizzes, state.list, pin);
}

void QuizScreen::PlayQuiz(const std::string& pin) {
    if (Server::CheckOffline()) return;
    QuizAnswer::PlayQuiz(pin);
}

void QuizScreen::BtCreateQuiz() {
    if (Server::CheckOffline()) return;
    CreateQuiz::CreateNewQuiz();
}

void QuizScreen::EditQuiz(const std::string& pin) {
    if (Server::CheckOffline()) return;
    CreateQuiz::EditQuiz(pin);
}

}  // namespace vorn
