#pragma once

#include <functional>
#include <optional>
#include <string>

#include "client/data/JSON.h"
#include "client/quiz/ListPage.h"
#include "engine/scene/WeakRef.h"

namespace vorn {

// The quiz page of the home screen: the quizzes ("salas") of the signed-in
// user, a ListPage with the quiz server functions, played by QuizAnswer;
// its scene field "btQuiz" is the template of one list entry. Its PIN entry
// and item menu are the pop-ups the journey page shares.
class QuizScreen : public ListPage {
    VORN_COMPONENT(QuizScreen, ListPage)

  public:
    static constexpr const char* DASHBOARD_SCREEN = "Dashboard";
    static constexpr const char* DASHBOARD_MISSING =
        "O painel desta sala ainda não está disponível nesta versão.";

    QuizScreen();

    // ---- State (read-only outside; the setters are the narrow ways in)
    static const engine::WeakRef<QuizScreen>& instance();
    // The last list received; nullopt when not loaded (or emptied offline).
    static const std::optional<JSONList>& quizHeaders();
    // The list must be fetched again before it is trusted.
    static bool needUpdateList();
    static void SetNeedUpdateList(bool need);
    // "Other" or "My"; empty until the page first opens.
    static const std::string& mode();
    static bool canRecieveServerChanges();

    // The app's entry for a quiz known by PIN (a deep link after sign-in, a
    // sponsor's button): the same as EnterQuiz.
    static void EnterQuizByPin(const std::string& pin) { EnterQuiz(pin); }

    void EnableUI() override;

    // Opens the PIN entry pop-up.
    void BtEnterQuiz() { OpenPinEntry(); }
    // Enters a quiz by PIN and plays it.
    static void EnterQuiz(const std::string& pin);
    static void PlayQuiz(const std::string& pin);
    void BtCreateQuiz();
    static void EditQuiz(const std::string& pin);
    void OpenQuizMenu(const JSON& quiz) { OpenItemMenu(quiz); }
    void ExitQuiz(const std::string& pin) { LeaveItem(pin); }
    void DeleteQuiz(const std::string& pin) { DeleteItem(pin); }

    // Opens the dashboard of a quiz by its id; without one set, the screen
    // "Dashboard" is opened through the tree when it exists.
    static void SetOnOpenDashboard(std::function<void(const std::string& quizId)> open);

    static void RegisterTypes();
    static void Reset();
};

}  // namespace vorn
