#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "client/data/JSON.h"
#include "client/net/Server.h"
#include "client/ui/ScreenUI.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class SceneFields;
class SceneTemplate;
class Texture;
}  // namespace engine

namespace vorn {

// A page of the home screen listing the signed-in user's items (quizzes or
// journeys) in two tabs, "My" (written by the user) and "Other" (entered by
// PIN), filtered by the search box: entering one by PIN, playing a listed
// one, and the item menu (share, edit, dashboard, delete, leave). Everything
// needs the server: offline, the page shows its offline block and every
// action is refused with the offline message.
//
// The quiz page and the journey page are this page with their own Kind (what
// tells them apart: server functions, texts, entry points) and their own
// State (each is a single instance, reached through its own accessors). Both
// drive the two root-level pop-ups they share: the PIN entry and the item menu.
class ListPage : public ScreenUI {
    VORN_COMPONENT(ListPage, ScreenUI)

  public:
    static constexpr const char* PIN_ENTER_SCREEN = "PinEnterScreen";
    static constexpr const char* MENU_SCREEN = "MenuQuizJourneyScreen";
    static constexpr const char* MODE_OTHER = "Other";
    static constexpr const char* MODE_MY = "My";
    static constexpr std::size_t PIN_LENGTH = 6;
    // Rows of the two-column list are this far apart beyond an entry's height.
    static constexpr float ROW_GAP = 5.f;
    static constexpr float LIST_WIDTH = 720.f;
    static constexpr float LIST_MIN_HEIGHT = 100.f;

    using TexturePtr = std::shared_ptr<const engine::Texture>;
    using PinAction = void (*)(const std::string& pin);

    // What one page does differently; a constant of the page's own file.
    struct Kind {
        // The page's name in the log.
        const char* who;
        // The scene field holding the template of one list entry.
        const char* entryField;
        // Server functions: the list, and entering, leaving or deleting an
        // item by PIN.
        const char* listFunction;
        const char* enterFunction;
        const char* leaveFunction;
        const char* deleteFunction;
        const char* pinPlaceholder;
        const char* deleteTitle;
        // Without a link, the root screen opened by name for the dashboard
        // (none: the message at once), and the message when it is missing.
        const char* dashboardScreen;
        const char* dashboardMissing;
        // The cover of an entry whose item has no picture of its own.
        TexturePtr (*defaultThumb)();
        PinAction enter;
        PinAction play;
        PinAction edit;
        void (*share)(const JSON& item);
    };

    // A page's data, kept in the file-local state of the page's .cpp.
    struct State {
        // The page drawing the list: the object of the page's typed instance().
        engine::WeakRef<ListPage> page;
        // The last list received; nullopt when not loaded (or emptied offline).
        std::optional<JSONList> headers;
        // The list must be fetched again before it is trusted.
        bool needUpdateList = true;
        // MODE_OTHER or MODE_MY; empty until the page first opens.
        std::string mode;
        bool canRecieveServerChanges = false;
        bool searchSubscribed = false;
        Server::Event::Handle serverStateHandle = 0;
        // A fetch of the list is under way (its loading indicator shows).
        bool fetching = false;
        // Only the answer to the latest fetch is drawn.
        std::uint64_t fetchNum = 0;
        // Opens the dashboard of an item by its id.
        std::function<void(const std::string& id)> openDashboard;
    };

    ListPage(const Kind& kind, State& state) : kind_(kind), state_(state) {}
    ~ListPage() override;

    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;
    void EnableUI() override;
    void OpenScreen() override;
    // Closes the page.
    void BackMethod() override;

    void SetMode(const std::string& m);
    void CheckAndUpdateList(bool forceReload);
    // Stores the list and redraws the page.
    void UpdateList(std::optional<JSONList> headers);
    void OnServerStateChange();

    // ---- Scene bindings
    void BtOther();
    void BtMy();

    // The home screen's back key: closes an open pop-up of these pages;
    // false when none was open.
    static bool ClosePopup();

    // Field Kind::entryField: the template of one list entry.
    void LoadFields(const engine::SceneFields& fields);

  protected:
    // Opens the PIN entry pop-up; its button enters by Kind::enter.
    void OpenPinEntry();
    // Enters an item by PIN (Kind::enterFunction) and plays it (Kind::play).
    static void Enter(const Kind& kind, State& state, const std::string& pin);
    void OpenItemMenu(const JSON& item);
    void LeaveItem(const std::string& pin);
    void DeleteItem(const std::string& pin);
    // Unsubscribes the page from the server-state event before its state is
    // emptied.
    static void Release(State& state);

  private:
    void LayOut(const JSONList& kept);
    void OpenDashboard(const std::string& id);

    const Kind& kind_;
    State& state_;
    std::shared_ptr<const engine::SceneTemplate> entry_;
};

}  // namespace vorn
