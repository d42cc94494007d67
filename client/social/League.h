#pragma once

#include <optional>
#include <string>

#include "client/data/JSON.h"
#include "client/social/RankingBoard.h"
#include "client/ui/ScreenUI.h"

namespace engine {
class SceneFields;
}  // namespace engine

namespace vorn {

// The leagues (object "Leagues", a screen under the root): private groups of
// players with a ranking per category. Four screens of its own: the lists
// ("LeaguesDisplay", with the invitation box "LeagueInviteScreen" over them),
// the create and edit form ("CreateLeague") and one league's ranking
// ("LeagueRanking", in the ranking's layout). Everything comes from the
// server; nothing about leagues is kept on the device.
class League : public ScreenUI {
    VORN_COMPONENT(League, ScreenUI)

  public:
    static constexpr const char* SCREEN_NAME = "Leagues";
    static constexpr const char* DEFAULT_LEAGUE_IMG = "Ligas_bandeira";
    static constexpr const char* DISPLAY = "LeaguesDisplay";
    static constexpr const char* CREATE = "CreateLeague";
    static constexpr const char* RANKING = "LeagueRanking";
    static constexpr const char* INVITE = "LeagueInviteScreen";

    League() = default;
    ~League() override;

    // ---- What the screen holds (read-only)
    static League* instance();
    static const JSONList& adminLeagues();
    static const JSONList& participantLeagues();
    static const JSONList& inviteLeagues();
    // "admin" or "participant"; none when the screen was just opened.
    static const std::optional<std::string>& mode();
    // The league edited, created or viewed; the null reference when none.
    static const JSON& currentLeague();
    static const std::optional<std::string>& currentCatId();
    static const RankingBoard::Buttons& catButtons();
    static const RankingBoard::Buttons& leagueImagesBts();

    // Once after sign-in, when the category list is known: the picture
    // picker and the ranking's category bar.
    static void Init();
    // Opens the screen by name from the root (what a menu entry calls).
    static void Open();

    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;
    void EnableUI() override;
    // Closes the invitation box and loads the lists.
    void OpenScreen() override;
    void BackMethod() override;

    // ---- The lists
    void ShowAllLeagues();
    void UpdateLeaguesDisplay(const JSON& list);
    void SetMode(const std::string& m);
    void UpdateList();
    void ShowInviteScreen(const JSON& league);
    void AcceptLeague(const JSON& league);
    void RefuseLeague(const JSON& league);

    // ---- Create and edit
    void EditLeague(const JSON& league);
    void SelectLeagueImage(const std::string& name);

    // ---- One league
    void OpenLeague(const JSON& league);
    void ShowRanking(const JSON& category);
    void FillRanking(const JSON& ranking, const JSON& me);

    // ---- Button actions (bound in the scene)
    void btCreateLeague();
    void btConfirmLeagueCreation();
    void btDelete();
    void btInvite();
    void btLeave();
    void BackToLeaguesList();
    void BackToMenu();

    void LoadFields(const engine::SceneFields& fields);
    static void RegisterTypes();
    static void Reset();

  private:
    engine::GameObject* Part(const std::string& path) const;
    ScreenUI* Sub(const char* name) const;
    void OpenSub(const char* name);
    // The league's picture, or the default one.
    static std::string PictureOf(const JSON& league);
    static void ShowPicture(engine::GameObject* imageObject, const std::string& name);
    // A call that changes a league: the overlay, then a fresh list.
    void CallThenReload(const char* function, const JSON& fields);
    // "acceptLeague" / "refuseLeague": the answer is the new list.
    void Answer(const char* function, const JSON& league);

    RankingBoard::Template btRankCatP_;
    RankingBoard::Template rowTemplate_;
    RankingBoard::Template leagueRowTemplate_;
};

}  // namespace vorn
