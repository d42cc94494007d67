#pragma once

#include <functional>
#include <optional>
#include <string>

#include "client/data/JSON.h"
#include "client/quiz/ListPage.h"
#include "engine/scene/WeakRef.h"

namespace vorn {

// The journey page of the home screen, the twin of the quiz page for
// journeys ("jornadas"): a ListPage with the journey server functions, a
// listed journey played on the journey map; its scene field "btJourney" is
// the template of one list entry.
class JourneyScreen : public ListPage {
    VORN_COMPONENT(JourneyScreen, ListPage)

  public:
    static constexpr const char* SCREEN = "JourneyScreen";
    static constexpr const char* DELETE_TITLE = "Deletar Jornada";
    static constexpr const char* DASHBOARD_MISSING =
        "O painel desta jornada ainda não está disponível nesta versão.";

    JourneyScreen();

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

    void EnableUI() override;

    void BtEnterJourney() { OpenPinEntry(); }
    // Enters a journey by PIN and plays it (also the deep links' and the
    // sponsors' way in).
    static void EnterJourney(const std::string& pin);
    static void PlayJourney(const std::string& pin);
    void BtCreateJourney();
    static void EditJourney(const std::string& pin);
    void OpenJourneyMenu(const JSON& journey) { OpenItemMenu(journey); }
    void ExitJourney(const std::string& pin) { LeaveItem(pin); }
    void DeleteJourney(const std::string& pin) { DeleteItem(pin); }

    // Opens the dashboard of a journey by its id; without one set, the
    // user is told it is not available.
    static void SetOnOpenDashboard(std::function<void(const std::string& journeyId)> open);

    static void RegisterTypes();
    static void Reset();
};

}  // namespace vorn
