// The leagues through their real scenes against the in-process server, with
// two players taking turns on the client: create, invite through the user
// picker, the invitation box, accept, the league's ranking with both, a
// participant refused an edit, leave, delete; and what each step draws.

#include <gtest/gtest.h>

#include <string>

#include "client/social/League.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/SearchUserScreen.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "tests/client/social/SocialFixture.h"

namespace vorn::test {
namespace {

// The prefixes end in a slash so that a control's name can be appended. Each is wrapped in
// std::string before the plus, since two character pointers cannot be added.
constexpr const char* kDisplay = "UI/Leagues/LeaguesDisplay/";
constexpr const char* kForm = "UI/Leagues/CreateLeague/Scroll/ScrollContent/";
constexpr const char* kView = "UI/Leagues/LeagueRanking/Scroll/ScrollContent/";
constexpr const char* kInviteBox = "UI/Leagues/LeagueInviteScreen/boxMsg/";

// Path of one row of the league's ranking. The numbers start at 1 for first place, so RankRow(1)
// ends in "areaRank/itemRank (1)". The player's own place is a separate row, itemRankMe, which
// this does not reach.
std::string RankRow(int i) {
    return std::string(kView) + "areaRank/itemRank (" + std::to_string(i) + ")";
}

// Two accounts share the one client. Become switches the player, and the taps, League::Open and
// CallAndWait that follow act for that account until the next switch. Each test starts with Ana
// signed in.
class LeagueScreenTest : public SocialFixture {
  protected:
    void SetUp() override {
        SocialFixture::SetUp();
        // Taken while the base fixture's player is still signed in, because Become(bia) below
        // changes whose session the client holds. The first field is just the text "0"; where a
        // test needs Ana's real id, it asks the server for it.
        ana = {std::to_string(0), Server::token(), Server::user().Clone()};
        bia = NewAccount("bia@example.com", "Bia");
        // Earn credits whoever is signed in, so it has to stand between the two switches. Ana
        // earns nothing here, which makes the ranking order certain: 250 against none.
        Become(bia);
        Earn(4, 250);  // Bia leads the league in its totals
        Become(ana);
    }

    // The league rows of the list shown, by name.
    std::vector<std::string> Rows() {
        // Names are read from the labels on screen, not from League's lists, so the result follows
        // the tab being shown. A list that isn't found gives the same empty result as a list
        // without rows, so the tests assert that the display is open before they expect no rows.
        // Every row must have a LeagueName child with a Text.
        std::vector<std::string> names;
        engine::GameObject* list = Find(std::string(kDisplay) + "Scroll/ScrollContent/LeaguesList");
        if (!list) return names;
        for (engine::GameObject* row : list->GetChildren()) {
            auto* text = row->FindChild("LeagueName")->GetComponent<engine::Text>();
            names.push_back(text->GetText());
        }
        return names;
    }
    // The path of the row of the list named `name`.
    std::string RowOf(const std::string& name) {
        const auto names = Rows();
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Rows() adds one name per child in order, so index i in names is also child i of the
            // list. With two leagues of the same name the first one is taken.
            if (names[i] == name) {
                engine::GameObject* list =
                    Find(std::string(kDisplay) + "Scroll/ScrollContent/LeaguesList");
                // Rows share one name; give the tapped one its own.
                list->GetChild(i)->SetName("row " + name);
                // The renaming changes only the object, not its label, so Rows() still reports the
                // same names and a second call for the same league finds it again.
                return std::string(kDisplay) + "Scroll/ScrollContent/LeaguesList/row " + name;
            }
        }
        // ADD_FAILURE records the failure and carries on; the ASSERT macros can't be used in a
        // function that returns a value.
        ADD_FAILURE() << "no league " << name;
        return "";
    }
    // Puts the text straight into the field, without key presses. The path must lead to an object
    // with an InputField.
    void Type(const std::string& path, const std::string& text) {
        auto* field = Find(path)->GetComponent<engine::InputField>();
        field->SetText(text);
    }
    // Also closes boxes that only inform, through their yes button. The frames and Settle let the
    // effects of the answer arrive before the caller's next check. A failed ASSERT in here ends
    // only this helper, not the test that called it.
    void AnswerBox(bool yes) {
        ASSERT_TRUE(Msg::IsOpen());
        ASSERT_TRUE(Tap(yes ? "UI/Msg/boxMsg/btYes" : "UI/Msg/boxMsg/btNo"));
        driver->StepSeconds(0.6);
        ASSERT_TRUE(Settle());
    }

    Account ana;
    Account bia;
};

// One long test because each step needs the league in the state the step before left it: created,
// joined, left, deleted.
TEST_F(LeagueScreenTest, TwoPlayersLiveALeagueFromCreationToDeletion) {
    League::Open();
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(IsCurrent("Leagues"));
    ASSERT_TRUE(IsOpen(League::DISPLAY));
    EXPECT_EQ(League::mode(), "participant");
    EXPECT_TRUE(Rows().empty());

    // Ana creates a league: the form starts empty with the default picture.
    ASSERT_TRUE(Tap(std::string(kDisplay) + "btCreateLeague"));
    ASSERT_TRUE(IsOpen(League::CREATE));
    // Tells whether a picture is the chosen one by its "Active" image being enabled. The picture
    // must be a key of leagueImagesBts, as at() throws otherwise.
    auto mark = [](const std::string& picture) {
        ButtonUI* button = League::leagueImagesBts().at(picture).Get();
        return button->GetGameObject()
            ->FindChild("Active")
            ->GetComponent<engine::Image>()
            ->IsEnabled();
    };
    EXPECT_TRUE(mark(League::DEFAULT_LEAGUE_IMG));
    // Empty fields are refused on the device.
    ASSERT_TRUE(Tap("UI/Leagues/CreateLeague/btConfirmLeagueCreation"));
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetTitle(), "Salvar Liga");
    EXPECT_EQ(Msg::GetText(), "Preencha todos os campos!");
    AnswerBox(true);

    Type(std::string(kForm) + "InputName", "Turma do 9º ano");
    Type(std::string(kForm) + "InputDescription", "Quem sabe mais de ciências?");
    ASSERT_TRUE(Tap(std::string(kForm) + "LeagueImages/row1/Icon (2)"));
    // The name is read back from the league being edited, so the test doesn't depend on which
    // picture sits in that slot. The two checks below also prove that choosing one unmarks the
    // default.
    const std::string picked = League::currentLeague()["image"].Str();
    EXPECT_TRUE(mark(picked));
    EXPECT_FALSE(mark(League::DEFAULT_LEAGUE_IMG));
    Shot("league_create_form");
    ASSERT_TRUE(Tap("UI/Leagues/CreateLeague/btConfirmLeagueCreation"));
    ASSERT_TRUE(IsOpen(League::DISPLAY));
    ASSERT_EQ(League::adminLeagues().size(), 1u);
    EXPECT_TRUE(Rows().empty()) << "the participant tab is shown";
    ASSERT_TRUE(Tap(std::string(kDisplay) + "menu/adminLeagues"));
    EXPECT_EQ(Rows(), std::vector<std::string>{"Turma do 9º ano"});
    Shot("league_list");

    // Ana opens it and invites Bia through the picker.
    ASSERT_TRUE(Tap(RowOf("Turma do 9º ano")));
    ASSERT_TRUE(IsOpen(League::RANKING));
    // The ranking has two groups of buttons and shows one by role: admin_opcs for the league's
    // creator, user_opcs for a participant. Bia's visit below checks the reverse.
    EXPECT_TRUE(Active(std::string(kView) + "top/admin_opcs"));
    EXPECT_FALSE(Active(std::string(kView) + "top/user_opcs"));
    ASSERT_TRUE(Tap(std::string(kView) + "top/admin_opcs/btInvite"));
    ASSERT_TRUE(SearchUserScreen::instance()->isOpen);
    EXPECT_EQ(TextOf("UI/SearchUserScreen/boxSearch/Title"), "Convidar jogadores");
    // The users arrive some frames after the picker opens, hence the wait. Exactly one is
    // expected: Bia, without Ana herself.
    ASSERT_TRUE(Pump([] { return SearchUserScreen::users().size() == 1; }));
    EXPECT_EQ(SearchUserScreen::users()[0]["name"].Str(), "Bia");
    ASSERT_TRUE(Tap("UI/SearchUserScreen/boxSearch/Scroll/ScrollContent/user (0)"));
    ASSERT_TRUE(Tap("UI/SearchUserScreen/boxSearch/btConfirm"));
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetText(), "Convites enviados com sucesso!");
    AnswerBox(true);

    // Bia on the client: the invitation box over her lists.
    Become(bia);
    // The screen is opened again after the change of player so that it loads Bia's lists and
    // invitation in place of Ana's.
    League::Open();
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(IsOpen(League::INVITE));
    EXPECT_EQ(TextOf(std::string(kInviteBox) + "name"), "Turma do 9º ano");
    Shot("league_invitation");
    ASSERT_TRUE(Tap(std::string(kInviteBox) + "btYes"));
    EXPECT_FALSE(IsOpen(League::INVITE));
    EXPECT_TRUE(League::inviteLeagues().empty());
    EXPECT_EQ(Rows(), std::vector<std::string>{"Turma do 9º ano"});

    // The league's ranking holds both, Bia first; her own place above.
    ASSERT_TRUE(Tap(RowOf("Turma do 9º ano")));
    EXPECT_TRUE(Active(std::string(kView) + "top/user_opcs"));
    EXPECT_FALSE(Active(std::string(kView) + "top/admin_opcs"));
    EXPECT_EQ(TextOf(std::string(kView) + "top/name"), "Turma do 9º ano");
    EXPECT_EQ(TextOf(RankRow(1) + "/name"), "Bia");
    EXPECT_EQ(TextOf(RankRow(1) + "/score"), "250");
    EXPECT_EQ(TextOf(RankRow(2) + "/name"), "Ana");
    // An inactive third row shows that the league has two members and no more.
    EXPECT_FALSE(Active(RankRow(3)));
    EXPECT_EQ(TextOf(std::string(kView) + "areaRank/itemRankMe/pos"), "1º");
    EXPECT_EQ(TextOf(std::string(kView) + "areaRank/itemRankMe/name"), "Bia");
    Shot("league_ranking");

    // A participant may not edit: the server refuses, the box says why.
    League::instance()->EditLeague(League::currentLeague());
    ASSERT_TRUE(Tap("UI/Leagues/CreateLeague/btConfirmLeagueCreation"));
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetText(), "Apenas o administrador da liga pode editá-la.");
    AnswerBox(true);

    // Bia leaves, after confirming.
    League::instance()->BackToLeaguesList();
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Tap(RowOf("Turma do 9º ano")));
    ASSERT_TRUE(Tap(std::string(kView) + "top/user_opcs/btLeave"));
    EXPECT_EQ(Msg::GetTitle(), "Sair da liga");
    EXPECT_EQ(Msg::GetText(), "Está certo disso?");
    AnswerBox(true);
    ASSERT_TRUE(IsOpen(League::DISPLAY));
    EXPECT_TRUE(League::participantLeagues().empty());

    // Ana deletes it: cancelling keeps it, confirming deletes it.
    Become(ana);
    League::Open();
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Tap(std::string(kDisplay) + "menu/adminLeagues"));
    ASSERT_TRUE(Tap(RowOf("Turma do 9º ano")));
    // With Bia still a member her 250 would hold the first row, so Ana's name there shows that the
    // leaving reached the server.
    EXPECT_EQ(TextOf(RankRow(1) + "/name"), "Ana") << "alone again";
    ASSERT_TRUE(Tap(std::string(kView) + "top/admin_opcs/btDelete"));
    EXPECT_EQ(Msg::GetTitle(), "Deletar Liga");
    AnswerBox(false);
    EXPECT_TRUE(IsOpen(League::RANKING));
    ASSERT_TRUE(Tap(std::string(kView) + "top/admin_opcs/btDelete"));
    AnswerBox(true);
    ASSERT_TRUE(IsOpen(League::DISPLAY));
    EXPECT_TRUE(League::adminLeagues().empty());
    EXPECT_EQ(League::mode(), "admin") << "the tab survives the reload";
    EXPECT_TRUE(Rows().empty());
}

TEST_F(LeagueScreenTest, TwoInvitationsShowOneAtATimeAndARefusalShowsTheNext) {
    // Bia administers two leagues and invites Ana to both.
    Become(bia);
    for (const char* name : {"Primeira", "Segunda"}) {
        // The leagues are made by direct calls, leaving the form to the test above.
        Outcome made = CallAndWait("setLeague", JSON::Rec({{"name", name}, {"description", "x"}}));
        ASSERT_EQ(made.calls, 1) << made.error.ToString();
    }
    // The ids of Ana for the invitations.
    Become(ana);
    // The request carries no id and answers for whoever is signed in, so Ana has to be the player
    // for this call. Bia is brought back afterwards because she administers the leagues.
    Outcome me =
        CallAndWait("userProgress", JSON::Rec({{"returnInfos", JSON::Rec({{"user", 1}})}}));
    const std::string anaId = me.value["user"]["id"].Str();
    Become(bia);
    Outcome leagues = CallAndWait("getLeagues", JSON::Rec({}));
    // Were the list to come back empty, nothing would be sent here and the count of two
    // invitations below would fail.
    for (std::size_t i = 0; i < leagues.value.Count(); ++i) {
        Outcome sent = CallAndWait(
            "inviteToLeague",
            JSON::Rec({{"id", leagues.value[i]["id"]}, {"userIds", JSON::List({JSON(anaId)})}}));
        ASSERT_EQ(sent.calls, 1) << sent.error.ToString();
    }

    Become(ana);
    League::Open();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(League::inviteLeagues().size(), 2u);
    ASSERT_TRUE(IsOpen(League::INVITE));
    // Which invitation comes first is not assumed: the name is kept and the next one must only
    // differ. The pending list goes from 2 to 1 to 0 with the refusals.
    const std::string first = TextOf(std::string(kInviteBox) + "name");
    ASSERT_TRUE(Tap(std::string(kInviteBox) + "btNo"));
    ASSERT_EQ(League::inviteLeagues().size(), 1u);
    ASSERT_TRUE(IsOpen(League::INVITE)) << "the second one";
    EXPECT_NE(TextOf(std::string(kInviteBox) + "name"), first);
    ASSERT_TRUE(Tap(std::string(kInviteBox) + "btNo"));
    EXPECT_FALSE(IsOpen(League::INVITE));
    EXPECT_TRUE(League::participantLeagues().empty()) << "both refused";
}

TEST_F(LeagueScreenTest, ALeagueWithoutPictureShowsAndSavesTheFlag) {
    League::Open();
    ASSERT_TRUE(Settle());
    // The record has neither image nor id. The default picture is checked twice: once in the form,
    // then in the league that the save adds to Ana's list.
    League::instance()->EditLeague(JSON::Rec({{"name", "Sem imagem"}, {"description", "x"}}));
    EXPECT_EQ(League::currentLeague()["image"].Str(), League::DEFAULT_LEAGUE_IMG);
    ASSERT_TRUE(Tap("UI/Leagues/CreateLeague/btConfirmLeagueCreation"));
    ASSERT_EQ(League::adminLeagues().size(), 1u);
    EXPECT_EQ(League::adminLeagues()[0]["image"].Str(), League::DEFAULT_LEAGUE_IMG);
}

TEST_F(LeagueScreenTest, OfflineNothingIsAskedAndHomeOpens) {
    Server::SetOfflineMode(true);
    // Counted after going offline, so only requests made by opening the leagues could change the
    // number.
    const auto before = Server::numRequests();
    League::Open();
    // A couple of frames give a request the chance to start, and the box the time to open, before
    // both are checked.
    driver->StepFrames(2);
    EXPECT_EQ(Server::numRequests(), before);
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetText(), Server::OFFLINE_MESSAGE);
    EXPECT_TRUE(IsCurrent("Home"));
}

}  // namespace
}  // namespace vorn::test
