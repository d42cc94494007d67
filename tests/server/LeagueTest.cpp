/*
 * Tests leagues through the server's calls: creating, inviting, answering an invitation, ranking,
 * leaving, editing and deleting, and the limits on each. The fixture registers players by name and
 * keeps their tokens and ids, so a test says who acts and the helpers find the token. The caller's
 * own league list, with the role in each league, is the usual way to see what a call has changed.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "server/standings/LeagueFunctions.h"
#include "tests/server/ServerFixture.h"

namespace server_test {
namespace {

using server::LeagueFunctions;

// Starts each test with three accounts, Ana, Bia and Caio. Player must run for a name before As or
// IdText uses it, since both look it up with at(), which throws for an unknown one.
class LeagueTest : public ServerFixture {
  protected:
    void SetUp() override {
        // The base set-up comes first, because registering the players already needs its server.
        // Ana is registered first and so has the oldest account, which decides ties in the
        // ranking.
        ServerFixture::SetUp();
        for (const char* name : {"Ana", "Bia", "Caio"}) Player(name);
    }

    // Registers and logs in, then asks userProgress for the player's own id, which later
    // invitations need. Without a user in the answer the stored id is null.
    std::string Player(const std::string& name) {
        tokens[name] = RegisterAndLogin(name + "@example.com", "segredo1", name);
        const ApiResult me =
            Call("userProgress", {{"returnInfos", {{"user", true}}}}, tokens[name]);
        ids[name] = me.body.contains("user") ? me.body["user"].value("id", Json()) : Json();
        return tokens[name];
    }

    // One call by `who`, spaced inside the limit of changes per second.
    ApiResult As(const std::string& who, const std::string& function, const Json& fields) {
        // The clock moves before each call, so a long run of calls isn't stopped by the limit on
        // changes. A test of that limit has to use Call directly.
        AdvanceClock(150);
        return Call(function, fields, tokens.at(who));
    }

    // No id in the fields makes setLeague create a league instead of editing one. If the answer
    // has no id this returns 0.
    int64_t Create(const std::string& who, const std::string& name) {
        const ApiResult r = As(who, "setLeague", {{"name", name}, {"description", "Da turma"}});
        EXPECT_EQ(r.status, 200) << r.raw.body;
        return r.body.value("id", int64_t{0});
    }

    // "name:userType" of each league in the caller's list.
    std::vector<std::string> Leagues(const std::string& who) {
        const ApiResult r = As(who, "getLeagues", Json::object());
        EXPECT_EQ(r.status, 200) << r.raw.body;
        std::vector<std::string> out;
        for (const Json& l : r.body)
            out.push_back(l.value("name", "?") + ":" + l.value("userType", "?"));
        return out;
    }

    // Invitations take ids as text. A string is used as it is, since dump() would put quotes
    // around it; a number is dumped to its digits.
    std::string IdText(const std::string& name) {
        const Json& id = ids.at(name);
        return id.is_string() ? id.get<std::string>() : id.dump();
    }

    std::map<std::string, std::string> tokens;
    // Kept as Json because the id may come as a number or as a string; IdText evens that out.
    std::map<std::string, Json> ids;
};

// Follows one league from creation to deletion. Each step relies on the one before: Bia can accept
// only once invited, and sees the standings only once she has accepted.
TEST_F(LeagueTest, CreateInviteAcceptRankLeaveDelete) {
    const int64_t league = Create("Ana", "Turma A");
    ASSERT_GT(league, 0);
    EXPECT_EQ(Leagues("Ana"), std::vector<std::string>{"Turma A:admin"});
    const ApiResult listed = As("Ana", "getLeagues", Json::object());
    EXPECT_EQ(listed.body[0]["image"], "Ligas_bandeira") << "no picture: the flag";

    // The search for players to invite finds those outside the league.
    ApiResult found =
        As("Ana", "searchUser",
           {{"searchString", "Bi"}, {"searchType", "notInLeague_" + std::to_string(league)}});
    ASSERT_EQ(found.status, 200) << found.raw.body;
    ASSERT_EQ(found.body.size(), 1u) << found.raw.body;
    EXPECT_EQ(found.body[0]["name"], "Bia");
    // The id comes from the search result, as it would for a player picking someone to invite.
    const std::string bia = found.body[0]["id"];

    ApiResult r = As("Ana", "inviteToLeague", {{"id", league}, {"userIds", {bia}}});
    ASSERT_EQ(r.status, 200) << r.raw.body;
    EXPECT_EQ(Leagues("Bia"), std::vector<std::string>{"Turma A:invite"});
    found = As("Ana", "searchUser",
               {{"searchString", "Bi"}, {"searchType", "notInLeague_" + std::to_string(league)}});
    // The search leaves out those with an open invitation as well as the members.
    EXPECT_EQ(found.body, Json::array()) << "invited: no longer offered";
    // An invitation does not open the standings.
    EXPECT_EQ(As("Bia", "ranking", {{"categoryId", "0"}, {"leagueId", league}}).status, 404);

    r = As("Bia", "acceptLeague", {{"id", std::to_string(league)}});  // the id as text works too
    ASSERT_EQ(r.status, 200) << r.raw.body;
    ASSERT_TRUE(r.body.is_array()) << "the new list";
    EXPECT_EQ(r.body[0]["userType"], "participant");

    r = As("Bia", "ranking", {{"categoryId", "0"}, {"leagueId", league}});
    ASSERT_EQ(r.status, 200) << r.raw.body;
    ASSERT_EQ(r.body["ranking"].size(), 2u) << r.raw.body;
    EXPECT_EQ(r.body["ranking"][0]["name"], "Ana") << "equal scores: the older account first";
    EXPECT_EQ(r.body["ranking"][1]["name"], "Bia");
    // Equal scores don't share a place: both have 0, yet Bia is second.
    EXPECT_EQ(r.body["me"], (Json{{"position", 2}, {"score", 0}}));

    r = As("Bia", "leaveLeague", {{"id", league}});
    ASSERT_EQ(r.status, 200) << r.raw.body;
    EXPECT_EQ(Leagues("Bia"), std::vector<std::string>{});
    // Having left, Bia gets the same 404 as while she was only invited.
    EXPECT_EQ(As("Bia", "ranking", {{"categoryId", "0"}, {"leagueId", league}}).status, 404);

    r = As("Ana", "deleteLeague", {{"id", league}});
    ASSERT_EQ(r.status, 200) << r.raw.body;
    EXPECT_EQ(Leagues("Ana"), std::vector<std::string>{});
    // After the deletion not even its administrator can read the standings.
    EXPECT_EQ(As("Ana", "ranking", {{"categoryId", "0"}, {"leagueId", league}}).status, 404);
}

// Walks through the roles: administrator, participant, invited and stranger. The table of refused
// calls runs first and must change nothing, since the steps after it build on Bia being a
// participant and Caio being outside.
TEST_F(LeagueTest, OnlyTheAdministratorEditsAndDeletesOnlyTheInvitedAnswers) {
    const int64_t league = Create("Ana", "Turma A");
    ASSERT_EQ(As("Ana", "inviteToLeague", {{"id", league}, {"userIds", {IdText("Bia")}}}).status,
              200);
    ASSERT_EQ(As("Bia", "acceptLeague", {{"id", league}}).status, 200);
    // Valid fields, sent by the participant and by the stranger alike, so that only the role can
    // be the cause of the refusal.
    const Json edit = {{"id", league}, {"name", "Tomada"}, {"description", "x"}};

    struct Case {
        const char* what;
        std::string who;
        std::string function;
        Json fields;
        int status;
    };
    // 403 goes to members whose role doesn't allow the call. 404 goes to strangers, and also to
    // members who answer an invitation they don't have: Bia has already accepted hers, and Ana
    // never had one.
    const std::vector<Case> refused = {
        {"a participant edits", "Bia", "setLeague", edit, 403},
        {"a participant deletes", "Bia", "deleteLeague", {{"id", league}}, 403},
        {"the administrator leaves", "Ana", "leaveLeague", {{"id", league}}, 403},
        {"a stranger edits", "Caio", "setLeague", edit, 404},
        {"a stranger deletes", "Caio", "deleteLeague", {{"id", league}}, 404},
        {"a stranger invites",
         "Caio",
         "inviteToLeague",
         {{"id", league}, {"userIds", {IdText("Caio")}}},
         404},
        {"a stranger accepts", "Caio", "acceptLeague", {{"id", league}}, 404},
        {"a stranger leaves", "Caio", "leaveLeague", {{"id", league}}, 404},
        {"a stranger reads the standings",
         "Caio",
         "ranking",
         {{"categoryId", "0"}, {"leagueId", league}},
         404},
        {"a participant accepts again", "Bia", "acceptLeague", {{"id", league}}, 404},
        {"the administrator refuses", "Ana", "refuseLeague", {{"id", league}}, 404},
    };
    for (const Case& c : refused) {
        const ApiResult r = As(c.who, c.function, c.fields);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.raw.body;
        EXPECT_TRUE(r.body.contains("error")) << c.what;
    }
    EXPECT_EQ(Leagues("Caio"), std::vector<std::string>{}) << "nothing reached the stranger";
    EXPECT_EQ(Leagues("Bia"), std::vector<std::string>{"Turma A:participant"}) << "unchanged";

    // A participant invites; the invited one refuses, and may be asked again.
    ASSERT_EQ(As("Bia", "inviteToLeague", {{"id", league}, {"userIds", {IdText("Caio")}}}).status,
              200);
    const ApiResult refusedNow = As("Caio", "refuseLeague", {{"id", league}});
    ASSERT_EQ(refusedNow.status, 200) << refusedNow.raw.body;
    // The answer is Caio's new list, and it is empty: a refusal removes the invitation, which is
    // why he can be invited again.
    EXPECT_EQ(refusedNow.body, Json::array());
    ASSERT_EQ(As("Ana", "inviteToLeague", {{"id", league}, {"userIds", {IdText("Caio")}}}).status,
              200);
    EXPECT_EQ(Leagues("Caio"), std::vector<std::string>{"Turma A:invite"});

    // The administrator edits: name, text and picture; members stay.
    const ApiResult edited = As("Ana", "setLeague",
                                {{"id", league},
                                 {"name", "  Turma B "},
                                 {"description", "Nova"},
                                 {"image", "Ligas_coruja"},
                                 {"userType", "admin"},
                                 {"extra", 1}});
    // The extra fields, userType among them, don't make the call fail.
    ASSERT_EQ(edited.status, 200) << edited.raw.body;
    const ApiResult list = As("Bia", "getLeagues", Json::object());
    ASSERT_EQ(list.body.size(), 1u);
    // The spaces around the name are trimmed before it is saved.
    EXPECT_EQ(list.body[0]["name"], "Turma B");
    EXPECT_EQ(list.body[0]["description"], "Nova");
    EXPECT_EQ(list.body[0]["image"], "Ligas_coruja");
    // The role is that of the caller reading the list, so the "admin" sent with the edit doesn't
    // show up here.
    EXPECT_EQ(list.body[0]["userType"], "participant");
}

// Sends fields of the wrong kind, length or range and expects each to be refused as a bad request
// before anything is stored.
TEST_F(LeagueTest, RefusesWrongKindsAndHugeValues) {
    const int64_t league = Create("Ana", "Turma A");
    const std::string big(100'000, 'a');
    struct Case {
        const char* what;
        std::string function;
        Json fields;
    };
    // All are sent by Ana, who administers the league, so a 400 can't be mistaken for a matter of
    // rights. 1e300 and forty nines both lie beyond a 64-bit integer, one as a number and one as
    // text. "2 OR 1=1" starts with a digit but isn't a number as a whole, so it must not pass as
    // id 2.
    const std::vector<Case> cases = {
        {"no name", "setLeague", {{"description", "x"}}},
        {"a name as number", "setLeague", {{"name", 5}, {"description", "x"}}},
        {"a blank name", "setLeague", {{"name", "   "}, {"description", "x"}}},
        {"a name of 41 characters",
         "setLeague",
         {{"name", std::string(41, 'n')}, {"description", "x"}}},
        {"a name with a line break", "setLeague", {{"name", "a\nb"}, {"description", "x"}}},
        {"a huge description", "setLeague", {{"name", "a"}, {"description", big}}},
        {"an unknown picture",
         "setLeague",
         {{"name", "a"}, {"description", "x"}, {"image", "../../etc"}}},
        {"a picture as number", "setLeague", {{"name", "a"}, {"description", "x"}, {"image", 3}}},
        {"an id of letters", "setLeague", {{"id", "abc"}, {"name", "a"}, {"description", "x"}}},
        {"a negative id", "deleteLeague", {{"id", -1}}},
        {"an id past any integer", "deleteLeague", {{"id", 1e300}}},
        {"a huge id text", "deleteLeague", {{"id", std::string(40, '9')}}},
        {"no id", "acceptLeague", Json::object()},
        {"ids not a list", "inviteToLeague", {{"id", league}, {"userIds", "2"}}},
        {"an id in the list that is none",
         "inviteToLeague",
         {{"id", league}, {"userIds", {"2 OR 1=1"}}}},
        {"too many ids",
         "inviteToLeague",
         {{"id", league},
          {"userIds",
           Json(std::vector<std::string>(LeagueFunctions::kMaxInvitesPerCall + 1, "2"))}}},
    };
    for (const Case& c : cases) {
        const ApiResult r = As("Ana", c.function, c.fields);
        EXPECT_EQ(r.status, 400) << c.what << ": " << r.raw.body;
        EXPECT_EQ(r.body.value("type", ""), "BADREQUEST") << c.what;
    }
    // Any league created by one of the setLeague cases would appear in this list.
    EXPECT_EQ(Leagues("Ana"), std::vector<std::string>{"Turma A:admin"}) << "nothing changed";
    // Unknown players and the caller are passed over in silence.
    const ApiResult r =
        As("Ana", "inviteToLeague", {{"id", league}, {"userIds", {"999999", IdText("Ana")}}});
    EXPECT_EQ(r.status, 200) << r.raw.body;
    // These ids are well formed, so unlike those in the table they don't make the call fail; they
    // just aren't counted.
    EXPECT_EQ(r.body["invited"], 0);
}

// Fills three limits in turn: leagues per administrator, invitations waiting for one player, and
// changes per second. The leagues made for the first one supply the invitations for the second.
TEST_F(LeagueTest, FloodsStopAtTheLimits) {
    // Leagues one player administers.
    for (int i = 0; i < LeagueFunctions::kMaxAdministered; ++i)
        Create("Ana", "L" + std::to_string(i));
    ApiResult r = As("Ana", "setLeague", {{"name", "Mais uma"}, {"description", "x"}});
    EXPECT_EQ(r.status, 409) << r.raw.body;
    EXPECT_EQ(r.body.value("type", ""), "TOOMANYLEAGUES");

    // Invitations waiting for one player: past the limit they are dropped.
    const ApiResult list = As("Ana", "getLeagues", Json::object());
    // One player can't administer enough leagues to pass the limit of invitations, so Ana, Bia and
    // Duda each invite Caio to all of theirs.
    for (const Json& l : list.body)
        As("Ana", "inviteToLeague", {{"id", l["id"]}, {"userIds", {IdText("Caio")}}});
    for (int i = 0; i < LeagueFunctions::kMaxAdministered; ++i)
        Create("Bia", "M" + std::to_string(i));
    for (const Json& l : As("Bia", "getLeagues", Json::object()).body) {
        As("Bia", "inviteToLeague", {{"id", l["id"]}, {"userIds", {IdText("Caio")}}});
    }
    Player("Duda");
    // The leagues add up to twice kMaxAdministered plus these 15: 20 + 20 + 15 gives the 55 in the
    // message below.
    for (int i = 0; i < 15; ++i) Create("Duda", "D" + std::to_string(i));
    for (const Json& l : As("Duda", "getLeagues", Json::object()).body) {
        As("Duda", "inviteToLeague", {{"id", l["id"]}, {"userIds", {IdText("Caio")}}});
    }
    int invites = 0;
    // ends_with gives a bool, which adds 1 for each league where Caio is only invited.
    for (const std::string& l : Leagues("Caio")) invites += l.ends_with(":invite");
    EXPECT_EQ(invites, LeagueFunctions::kMaxPendingInvites) << "55 sent";

    // Changes per second.
    int tooMany = 0;
    // Uses Call and not As, so the clock isn't moved and the calls pile up within one second. Only
    // a 429 counts; what refuseLeague answers otherwise doesn't matter here.
    for (int i = 0; i < 3 * LeagueFunctions::kChangesPerSecond; ++i) {
        if (Call("refuseLeague", {{"id", 1}}, tokens["Caio"]).status == 429) ++tooMany;
    }
    // Of 3n calls n may pass and 2n are refused, with one call of leeway. For n = 10 that is 30
    // calls and at least 19 refusals.
    EXPECT_GE(tooMany, 2 * LeagueFunctions::kChangesPerSecond - 1);
}

// Invites as many players as a league has places. Ana already takes one, so the last of them can't
// fit.
TEST_F(LeagueTest, AFullLeagueTakesNoMoreInvitations) {
    const int64_t league = Create("Ana", "Grande");
    std::vector<std::string> everyone;
    // The names run from J0 upwards, and their order decides which call each player falls into.
    for (int i = 0; i < LeagueFunctions::kMaxMembers; ++i) {
        const std::string name = "J" + std::to_string(i);
        Player(name);
        everyone.push_back(IdText(name));
    }
    // Ana fills it, 50 at a time: 199 places are left beside her.
    for (std::size_t from = 0; from < everyone.size();
         from += LeagueFunctions::kMaxInvitesPerCall) {
        // Cuts the last batch at the end of the list, so the iterators below stay in range.
        const auto to = std::min(everyone.size(), from + LeagueFunctions::kMaxInvitesPerCall);
        const ApiResult r = As("Ana", "inviteToLeague",
                               {{"id", league},
                                {"userIds", std::vector<std::string>(everyone.begin() + from,
                                                                     everyone.begin() + to)}});
        // Only the last batch ends at everyone.size(). Before it there are Ana and 150 invited,
        // 151 in all; 50 more would make 201 where 200 fit.
        if (to < everyone.size()) {
            EXPECT_EQ(r.status, 200) << r.raw.body;
        } else {
            // 49 of the 50 would still have a place, but the call is refused as a whole rather
            // than filled up in part.
            EXPECT_EQ(r.status, 409) << r.raw.body;
            EXPECT_EQ(r.body.value("type", ""), "LEAGUEFULL");
        }
    }
    // The refused call added nobody: 1 + 150 rows.
    const ApiResult r =
        As("Ana", "searchUser",
           {{"searchString", "J19"}, {"searchType", "notInLeague_" + std::to_string(league)}});
    // J19 itself was invited in the first call and isn't offered any more, so the matches that
    // remain are J190 to J199.
    EXPECT_FALSE(r.body.empty()) << "J19x were in the last call, which was undone";
}

}  // namespace
}  // namespace server_test
