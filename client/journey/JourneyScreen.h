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

// The journey page of the home screen, the twin of the quiz page for
// journeys ("jornadas"): the journeys the user wrote ("My") and entered
// ("Other"), filtered by the search box; entering one by PIN, playing a
// listed one on the journey map, and the item menu (share, edit, dashboard,
// delete, leave) in the pop-ups the quiz page shares. Everything needs the
// server: offline, the page shows its offline block and refuses actions.
class JourneyScreen : public ScreenUI {
    VORN_COMPONENT(JourneyScreen, ScreenUI)

  public:
    static constexpr const char* SCREEN = "JourneyScreen";
    static constexpr const char* MODE_OTHER = "Other";
    static constexpr const char* MODE_MY = "My";
    static constexpr const char* DELETE_TITLE = "Deletar Jornada";
    static constexpr const char* DASHBOARD_MISSING =
        "O painel desta jornada ainda não está disponível nesta versão.";

    JourneyScreen() = default;
    ~JourneyScreen() override;

    // ---- State
    static const engine::WeakRef<JourneyScreen>& instance();
    // The last list received; nullopt when not loaded (or emptied offline).
    static const std::optional<JSONList>& journeyHeaders();
    static bool needUpdateList();
    static void SetNeedUpdateList(bool need);
    static const std::string& mode();
    static bool canRecieveServerChanges();
    // A fetch of the list is under way (its loading indicator shows).
    static bool fetching();

    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;
    void EnableUI() override;
    void OpenScreen() override;
    void BackMethod() override;

    void SetMode(const std::string& m);
    void CheckAndUpdateList(bool forceReload);
    void UpdateList(std::optional<JSONList> tempJHs);
    void OnServerStateChange();

    void BtEnterJourney();
    // Enters a journey by PIN and plays it (also the deep links' and the
    // sponsors' way in).
    static void EnterJourney(const std::string& pin);
    static void PlayJourney(const std::string& pin);
    void BtCreateJourney();
    static void EditJourney(const std::string& pin);
    void OpenJourneyMenu(const JSON& journey);
    void ExitJourney(const std::string& pin);
    void DeleteJourney(const std::string& pin);

    void BtOther();
    void BtMy();

    // Opens the dashboard of a journey by its id; without one set, the
    // user is told it is not available.
    static void SetOnOpenDashboard(std::function<void(const std::string& journeyId)> open);

    // Field "btJourney": the template of one list entry.
    void LoadFields(const engine::SceneFields& fields);
    static void RegisterTypes();
    static void Reset();

  private:
    void LayOut(const JSONList& kept);
    void OpenDashboard(const std::string& journeyId);

    std::shared_ptr<const engine::SceneTemplate> btJourney_;
};

}  // namespace vorn
