#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "client/data/JSON.h"
#include "client/ui/ScreenUI.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class SceneFields;
class SceneTemplate;
}  // namespace engine

namespace vorn {

// The quiz page of the home screen: the quizzes ("salas") of the signed-in
// user in two tabs, "My" (written by the user) and "Other" (entered by PIN),
// filtered by the search box; entering a quiz by PIN, playing a listed one,
// and the per-quiz menu (share, edit, dashboard, delete, leave). Everything
// needs the server: offline, the page shows its offline block and every
// action is refused with the offline message.
//
// It also drives the two root-level pop-ups the journey page shares: the
// PIN entry "PinEnterScreen" and the item menu "MenuQuizJourneyScreen".
class QuizScreen : public ScreenUI {
    VORN_COMPONENT(QuizScreen, ScreenUI)

  public:
    static constexpr const char* PIN_ENTER_SCREEN = "PinEnterScreen";
    static constexpr const char* MENU_SCREEN = "MenuQuizJourneyScreen";
    static constexpr const char* DASHBOARD_SCREEN = "Dashboard";
    static constexpr const char* MODE_OTHER = "Other";
    static constexpr const char* MODE_MY = "My";
    static constexpr std::size_t PIN_LENGTH = 6;
    // Rows of the two-column list are this far apart beyond an entry's height.
    static constexpr float ROW_GAP = 5.f;
    static constexpr float LIST_WIDTH = 720.f;
    static constexpr float LIST_MIN_HEIGHT = 100.f;
    static constexpr const char* DASHBOARD_MISSING =
        "O painel desta sala ainda não está disponível nesta versão.";

    QuizScreen() = default;
    ~QuizScreen() override;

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

    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;
    void EnableUI() override;
    void OpenScreen() override;
    // Closes the page (the home screen's own pages will replace this).
    void BackMethod() override;

    void SetMode(const std::string& m);
    void CheckAndUpdateList(bool forceReload);
    // Stores the list and redraws the page.
    void UpdateList(std::optional<JSONList> tempQHs);
    void OnServerStateChange();

    // Opens the PIN entry pop-up.
    void BtEnterQuiz();
    // Enters a quiz by PIN and plays it.
    static void EnterQuiz(const std::string& pin);
    static void PlayQuiz(const std::string& pin);
    void BtCreateQuiz();
    static void EditQuiz(const std::string& pin);
    void OpenQuizMenu(const JSON& quiz);
    void ExitQuiz(const std::string& pin);
    void DeleteQuiz(const std::string& pin);
    // The home screen's back key: closes an open pop-up of this page; false
    // when none was open.
    static bool ClosePopup();

    // ---- Scene bindings
    void BtOther();
    void BtMy();

    // Opens the dashboard of a quiz by its id; without one set, the screen
    // "Dashboard" is opened through the tree when it exists.
    static void SetOnOpenDashboard(std::function<void(const std::string& quizId)> open);

    // Field "btQuiz": the template of one list entry.
    void LoadFields(const engine::SceneFields& fields);
    static void RegisterTypes();
    static void Reset();

  private:
    void LayOut(const JSONList& kept);
    void OpenDashboard(const std::string& quizId);

    std::shared_ptr<const engine::SceneTemplate> btQuiz_;
};

}  // namespace vorn
