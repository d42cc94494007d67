#pragma once

#include <memory>
#include <optional>
#include <string>

#include "client/data/JSON.h"
#include "client/social/RankingBoard.h"
#include "client/ui/ScreenUI.h"

namespace engine {
class SceneFields;
}  // namespace engine

namespace vorn {

// The game-wide ranking (object "Ranking", a screen under the root): one
// category at a time, chosen in the bar of category buttons on top, with the
// user's own place above the list. The league screen shows its rankings in
// the same layout.
class Ranking : public ScreenUI {
    VORN_COMPONENT(Ranking, ScreenUI)

  public:
    static constexpr const char* SCREEN_NAME = "Ranking";

    Ranking() = default;
    ~Ranking() override;

    static Ranking* instance();
    // The id of the category shown; none right after opening.
    static const std::optional<std::string>& currentCatId();
    static const RankingBoard::Buttons& catButtons();
    // From the scene: the category button ("btRankCatP") and the row
    // ("rowTemplate") templates.
    static const RankingBoard::Template& btRankCatP();

    // Once after sign-in, when the category list is known: the bar's buttons.
    static void InitCategoriesTopBar();
    // Opens the screen by name from the root (what a menu entry calls).
    static void Open();

    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;
    void EnableUI() override;
    // Resets the scrolls, shows the screen and the category "0".
    void OpenScreen() override;
    void BackMethod() override;

    // Shows `category`'s ranking unless it is the one shown.
    void ShowRanking(const JSON& category);
    void FillRanking(const JSON& ranking, const JSON& me);
    // Click sound, then the menu.
    void BackToMenu();

    void LoadFields(const engine::SceneFields& fields);
    static void RegisterTypes();
    static void Reset();

  protected:
    // A sideways swipe over the bar never scrolls the list.
    void Update() override;

  private:
    engine::GameObject* Part(const char* path) const;

    RankingBoard::Template rowTemplate_;
};

}  // namespace vorn
