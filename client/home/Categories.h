#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client/data/JSON.h"
#include "client/ui/ScreenUI.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class SceneFields;
class SceneTemplate;
}  // namespace engine

namespace vorn {

// The categories page of the home screen, where a match begins: the grid of
// subject categories, the sponsor button, the organisation's own category and
// the public journey groups. A category leads to the mode choice (versus or
// single-player) and single-player to the number of questions; those steps
// are child screens of the home screen ("RoomModeScreen", "RoomSingleNumber",
// "EnemCategoryScreen"). A small stack remembers the steps the user came
// through, so that back buttons, the lobby and the result screen return to
// the right one.
class Categories : public ScreenUI {
    VORN_COMPONENT(Categories, ScreenUI)

  public:
    static constexpr const char* ROOM_MODE_SCREEN = "RoomModeScreen";
    static constexpr const char* ROOM_SINGLE_NUMBER = "RoomSingleNumber";
    static constexpr const char* ENEM_SCREEN = "EnemCategoryScreen";
    // The steps of the stack.
    static constexpr const char* STEP_ROOM_OR_JOURNEY = "RoomOrJourney";
    static constexpr const char* STEP_OPEN_CATEGORY = "OpenCategory";
    static constexpr const char* STEP_NUM_ROUNDS = "OpenNumRoundsSingle";
    static constexpr const char* STEP_ENEM = "EnemCategoryScreen";
    // The grid's order; the first UPPER_COUNT go to the upper area.
    static const std::vector<std::string> GRID_ORDER;
    static constexpr int UPPER_COUNT = 4;
    static constexpr const char* LUMEO_CATEGORY = "11";

    Categories() = default;
    ~Categories() override;

    static Categories* instance();

    // ---- Shared state
    // The category record chosen last; null until one is.
    static const JSON& selectedCategory();
    static void SetSelectedCategory(const JSON& category);
    // The steps to return to, the top last.
    static const std::vector<std::string>& backScreenCategoryStack();
    static void PushScreenCategory(const std::string& step);

    // ---- Building
    // Builds the grid, the sponsor button and the public journey list from
    // the catalogue; nothing before the page exists.
    static void FillCategoriesList();

    // ---- The steps
    void OpenCategory(const JSON& category);
    void OpenNumRoundsSingle();
    void EnemCategoryScreen();
    void BtEnemCategory(const std::string& id);
    void BtEnemBack();
    // Asks the online room for a room in the selected category; whether it
    // was asked.
    bool ModeVersus();
    void ModeSingle(int numRounds);
    void BtSponsor(const JSON& sponsor);
    void BtCreate();
    // One step back: true when a step was reopened.
    static bool BackScreenCategory();
    static void ClearScreenCategoryStack();

    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;
    void EnableUI() override;
    // Resets the page's scroll views, then shows it.
    void OpenScreen() override;

    // Fields: "btCategory", "btPublicJourneyGroup" (templates).
    void LoadFields(const engine::SceneFields& fields);

    static void RegisterTypes();
    static void Reset();

  private:
    void Fill();
    void FillSponsor();
    void FillGrid(float stackSpacing, bool sponsorShown);
    void FillPublicJourneys();
    engine::GameObject* Part(const std::string& path) const;
    // The home screen's child step screen, or null (logged).
    static ScreenUI* Step(const char* name, bool open);

    std::shared_ptr<const engine::SceneTemplate> btCategory_;
    std::shared_ptr<const engine::SceneTemplate> btPublicJourneyGroup_;
};

}  // namespace vorn
