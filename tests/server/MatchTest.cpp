/*
 * Plays matches through real socket clients and checks the frames each one receives, then the
 * progress booked once the match is over. Time passes when a test calls Step, so a test sends its
 * tasks, makes sure they have arrived, steps past the next deadline and waits for the frame that
 * deadline brings. A match goes from EnterRoom and the lobby countdown to StartRoom, then through
 * rounds of NewRound, SendItem, ShowOptions, SelectOption and UserAnswer, and ends with EndGame.
 * Sync stands between a send that has no awaited reply and a Step or a look at the frames, because
 * otherwise the check could run ahead of the server.
 */
#include <gtest/gtest.h>

#include "server/match/MatchRules.h"
#include "tests/server/SocketFixture.h"

namespace server_test {
namespace {

using server::MatchRules;

// The product is taken before the cast, so a fractional number of seconds keeps its milliseconds:
// 2.5 would give 2500, while casting first would give 2000.
constexpr int64_t kBannerMs = int64_t(MatchRules::kBannerSeconds * 1000);
// Covers the answer time and the grace after it. Stepping this far from ShowOptions closes the
// round even for a player who never answered.
constexpr int64_t kWindowMs =
    int64_t(MatchRules::kAnswerSeconds * 1000) + MatchRules::kAnswerGraceMs;
// Booked scores are keyed by this number as text, "1". Category 2 serves where a test needs a
// different one.
constexpr int64_t kCategory = 1;

// Sending this still counts as a player's item turn. Once the people still connected have sent it,
// the options come after kBannerMs; without it the whole item time has to pass first.
Json NoItem() {
    return Json{{"item", nullptr}, {"target", nullptr}};
}

// Options are numbered from 0, so with three of them 0 to 2 are real choices. The value -1 stands
// for a device reporting that its time ran out.
Json Answer(int option) {
    return Json{{"numOpc", option}, {"timeToAnswer", 1.0}};
}

// Whether any frame from `from` on carries the right option.
bool SawCorrectOption(const TestSocketClient& client, std::size_t from) {
    // Looks only at frames already received and does not wait, so a false result means something
    // only after a Sync or a WaitFor has brought in what was under way.
    for (std::size_t i = from; i < client.Frames().size(); ++i) {
        for (const auto& [task, payload] : client.Frames()[i].items()) {
            if (payload.is_object() && payload.contains("correct_option")) return true;
        }
    }
    return false;
}

// Returns a pointer into `users`, or nullptr when the id is not there. It is valid only while that
// array lives, so pass part of a named value and not of a temporary. Ids are compared as text,
// which is why Human keeps its id as a string.
const Json* Player(const Json& users, const std::string& id) {
    for (const Json& user : users) {
        if (user.value("id", "") == id) return &user;
    }
    return nullptr;
}

// Adds signed-in players and the way from lobby to first round to the socket fixture. Tests then
// drive the rounds themselves, since each needs different answers and pauses.
class MatchTest : public SocketFixture {
  protected:
    // The rounds here play without the bots' items, whose effects have
    // their own tests (MatchItemsTest).
    void SetUp() override {
        // Set before the base SetUp runs, so that whatever it builds from the settings already has
        // the zero.
        settings.matchBotItemsPercent = 0;
        SocketFixture::SetUp();
    }

    // One person with an open connection. The unique_ptr makes it movable but not copyable, which
    // is why StartMatch takes pointers. The token outlives the socket's use: Scores works with it
    // even after the connection was killed.
    struct Human {
        std::unique_ptr<TestSocketClient> socket;
        std::string id;
        std::string token;
    };

    // Registers an account, opens a connection and ties the two together with SetUser. Waiting for
    // UserInfo before returning means that later tasks are sent by a connection the server already
    // knows. The numeric id from that frame is turned into text, so 7 becomes "7", to match the
    // ids in the users lists.
    Human NewHuman(const std::string& email, const std::string& name) {
        Human human;
        human.token = RegisterAndLogin(email, "segredo1", name);
        human.socket = Connect();
        human.socket->Send("SetUser", human.token);
        const Json info = human.socket->WaitFor("UserInfo");
        EXPECT_TRUE(info.is_object());
        human.id = std::to_string(info.value("id", int64_t(0)));
        return human;
    }

    // Reads the booked progress through a call with the token and not through the socket. The
    // result maps category ids as text to their figures, with "0" holding the totals over
    // categories.
    Json Scores(const Human& human) {
        auto reply = Call("userProgress", {{"returnInfos", {{"scores", 1}}}}, human.token);
        EXPECT_EQ(reply.status, 200) << reply.raw.body;
        return reply.body["scores"];
    }

    // Brings `humans` from the lobby to the first round's "NewRound".
    void StartMatch(std::vector<Human*> humans) {
        // The LL keeps the product in 64 bits. The full lobby time is stepped even if a part has
        // already passed, as in the whole-match test, where one second went by before.
        Step(MatchRules::kLobbySeconds * 1000LL);
        for (Human* h : humans) {
            const Json start = h->socket->WaitFor("StartRoom");
            // ASSERT macros need a function returning void, and a failure here leaves only this
            // helper. Callers therefore check the NewRound frame themselves.
            ASSERT_TRUE(start.is_object());
            EXPECT_EQ(start["users"].size(), std::size_t(MatchRules::kSeats));
        }
        // StartRoom does not open the first round; NewRound follows after this pause.
        Step(MatchRules::kStartMs);
    }
};

// Two people and four bots play a whole match: both see the same rounds and
// the same ranking, the right option reaches each only after they answered
// or the time ran out, and each person's progress is booked once.
TEST_F(MatchTest, TwoPeopleAndBotsPlayAWholeMatch) {
    Human ana = NewHuman("ana@example.com", "Ana");
    Human bia = NewHuman("bia@example.com", "Bia");

    // A null inviteId enters without an invitation. Ana must be in a room before SendInvites,
    // which is refused from outside one.
    ana.socket->Send("EnterRoom", Json{{"categoryId", kCategory}, {"inviteId", nullptr}});
    const Json lobby = ana.socket->WaitFor("LobbyInfo");
    ASSERT_EQ(lobby["users"].size(), 1u);
    EXPECT_EQ(ana.socket->WaitFor("Counter"), MatchRules::kLobbySeconds);
    // The invitation reaches Bia while she is in no room. The id in ShowInvite is what lets her
    // into Ana's, together with the same category.
    ana.socket->Send("SendInvites", Json{{"listIds", {bia.id}}});
    const Json invite = bia.socket->WaitFor("ShowInvite");
    ASSERT_TRUE(invite.is_object());
    EXPECT_EQ(invite["categoryId"], kCategory);
    EXPECT_EQ(invite["name"], "Ana");
    bia.socket->Send("EnterRoom",
                     Json{{"categoryId", kCategory}, {"inviteId", invite["inviteId"]}});
    // A newcomer brings a LobbyInfo to both, the one entering and the one already waiting.
    EXPECT_EQ(bia.socket->WaitFor("LobbyInfo")["users"].size(), 2u);
    EXPECT_EQ(ana.socket->WaitFor("LobbyInfo")["users"].size(), 2u);
    Step(1000);
    EXPECT_EQ(ana.socket->WaitFor("Counter"), MatchRules::kLobbySeconds - 1);

    StartMatch({&ana, &bia});
    // Ana picks option 0 in each round, so her expected score follows from the right options
    // alone. If these were 0, 2, 0, 1 in four rounds, anaExpected would go 10, 10, 20, 20 and
    // anaCorrects would end at 2.
    int anaExpected = 0, anaCorrects = 0;
    for (int round = 0; round < MatchRules::kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Marks where this round's frames begin. Earlier rounds rightly contain correct_option, so
        // the searches below must not reach back to them.
        const std::size_t anaFrom = ana.socket->Frames().size();
        const Json anaRound = ana.socket->WaitFor("NewRound");
        const std::size_t biaFrom = bia.socket->Frames().size();
        const Json biaRound = bia.socket->WaitFor("NewRound");
        ASSERT_TRUE(anaRound.is_object());
        EXPECT_EQ(anaRound["roundNum"], round);
        EXPECT_EQ(anaRound["totalRounds"], MatchRules::kRounds);
        EXPECT_EQ(anaRound["question"], biaRound["question"]);
        EXPECT_TRUE(anaRound["items"].is_object());
        EXPECT_EQ(anaRound["users"].size(), std::size_t(MatchRules::kSeats));

        ana.socket->Send("SendItem", NoItem());
        bia.socket->Send("SendItem", NoItem());
        // Both items must have reached the server before the clock moves. Otherwise the step could
        // pass while it still waits for one of them, and the options would not come at its end.
        Sync(*ana.socket);
        Sync(*bia.socket);
        Step(kBannerMs);
        const Json anaOptions = ana.socket->WaitFor("ShowOptions");
        const Json biaOptions = bia.socket->WaitFor("ShowOptions");
        ASSERT_EQ(anaOptions["options"].size(), 3u);
        EXPECT_EQ(anaOptions["options"], biaOptions["options"]);
        EXPECT_EQ(anaOptions["timeToAnswer"], MatchRules::kAnswerSeconds);
        // Nobody has answered yet, so the options must have come without the solution.
        EXPECT_FALSE(SawCorrectOption(*ana.socket, anaFrom));

        // No time has been stepped since the options came, hence the full ten points for a right
        // answer.
        ana.socket->Send("SelectOption", Answer(0));
        const Json anaAnswer = ana.socket->WaitFor("UserAnswer");
        ASSERT_TRUE(anaAnswer.contains("correct_option"));
        // The test does not know the questions, so it takes the right option from Ana's answer and
        // holds Bia's frames to the same value.
        const int correct = anaAnswer["correct_option"].get<int>();
        if (correct == 0) {
            anaExpected += 10;  // at once: all the time points
            ++anaCorrects;
        }
        const Json* anaSeat = Player(anaAnswer["users"], ana.id);
        ASSERT_NE(anaSeat, nullptr);
        EXPECT_EQ((*anaSeat)["score"], anaExpected);
        EXPECT_EQ((*anaSeat)["lastAnswer"]["correct"], correct == 0);

        // Bia answers in even rounds and lets the time run out in odd ones.
        const bool biaAnswers = round % 2 == 0;
        // Checking that something did not arrive needs the pending frames to be in first.
        Sync(*bia.socket);
        EXPECT_FALSE(SawCorrectOption(*bia.socket, biaFrom));
        if (biaAnswers) {
            // Before she answers, Ana's mark is not in what she gets.
            for (std::size_t i = biaFrom; i < bia.socket->Frames().size(); ++i) {
                for (const auto& [task, payload] : bia.socket->Frames()[i].items()) {
                    // Some payloads are bare numbers, such as Counter's, and others have no player
                    // list; only those with one can give Ana's answer away.
                    if (!payload.is_object() || !payload.contains("users")) continue;
                    EXPECT_FALSE(Player(payload["users"], ana.id)->contains("lastAnswer")) << task;
                }
            }
            // Bia's score is not tracked round by round; it is read from the final ranking when
            // her booked progress is checked.
            bia.socket->Send("SelectOption", Answer(1));
            EXPECT_EQ(bia.socket->WaitFor("UserAnswer")["correct_option"], correct);
        }
        // Passes the end of the answer time. In odd rounds this is what sends Bia the right
        // option, and her own entry then has no lastAnswer because she gave none.
        Step(kWindowMs);
        if (!biaAnswers) {
            const Json late = bia.socket->WaitFor("UserAnswer");
            EXPECT_EQ(late["correct_option"], correct);
            EXPECT_FALSE(Player(late["users"], bia.id)->contains("lastAnswer"));
        }
        // After the reveal comes the next NewRound or, after the last round, EndGame.
        Step(MatchRules::kRevealMs);
    }

    const Json anaEnd = ana.socket->WaitFor("EndGame");
    const Json biaEnd = bia.socket->WaitFor("EndGame");
    ASSERT_TRUE(anaEnd.is_object());
    ASSERT_EQ(anaEnd["resultList"].size(), std::size_t(MatchRules::kSeats));
    EXPECT_EQ(anaEnd["resultList"], biaEnd["resultList"]);
    // Starting from the largest value lets the first entry through whatever its score. Equal
    // scores may follow each other, a rising one may not.
    int64_t last = INT64_MAX;
    for (const Json& entry : anaEnd["resultList"]) {
        EXPECT_LE(entry["score"].get<int64_t>(), last);
        last = entry["score"].get<int64_t>();
    }
    EXPECT_EQ((*Player(anaEnd["resultList"], ana.id))["score"], anaExpected);
    // One right answer is enough for a prize; with none the field is absent and not zero.
    EXPECT_EQ(anaEnd.contains("prize"), anaCorrects > 0);

    // Booked once: the category holds three times the match score (and the
    // all-correct bonus), the totals add the prize; time going on and the
    // timers running again change nothing.
    const int64_t bonus =
        anaEnd.contains("bonusAllCorrect") ? anaEnd["bonusAllCorrect"]["score"].get<int64_t>() : 0;
    const int64_t prize = anaEnd.contains("prize") ? anaEnd["prize"]["score"].get<int64_t>() : 0;
    // The bonus needs each round answered rightly, so a single miss leaves it at 0.
    EXPECT_EQ(bonus > 0, anaCorrects == MatchRules::kRounds);
    // The second pass reads the same figures after ten more seconds. With a factor of 3, two right
    // answers and no bonus, the category holds 20 * 3 = 60 and the totals 60 plus the prize, both
    // times.
    for (int pass = 0; pass < 2; ++pass) {
        const Json scores = Scores(ana);
        const Json& category = scores[std::to_string(kCategory)];
        EXPECT_EQ(category["score"], anaExpected * MatchRules::kBookedFactor + bonus);
        EXPECT_EQ(category["total_corrects"], anaCorrects);
        EXPECT_EQ(category["total_answers"], MatchRules::kRounds);
        EXPECT_EQ(scores["0"]["score"], anaExpected * MatchRules::kBookedFactor + bonus + prize);
        Step(10'000);
    }
    const Json biaScores = Scores(bia);
    // Bia let the odd rounds run out, yet they count as answered: total_answers follows the rounds
    // played, not the options chosen.
    EXPECT_EQ(biaScores[std::to_string(kCategory)]["total_answers"], MatchRules::kRounds);
    EXPECT_EQ(
        biaScores[std::to_string(kCategory)]["score"],
        (*Player(biaEnd["resultList"], bia.id))["score"].get<int64_t>() *
                MatchRules::kBookedFactor +
            (biaEnd.contains("bonusAllCorrect") ? biaEnd["bonusAllCorrect"]["score"].get<int64_t>()
                                                : 0));

    // Out of the room again: a new match may begin.
    ana.socket->Send("EnterRoom", Json{{"categoryId", kCategory}, {"inviteId", nullptr}});
    // A single user shows that this is a fresh room and not the finished one. Had Ana still been
    // in a room, the EnterRoom would have been refused.
    EXPECT_EQ(ana.socket->WaitFor("LobbyInfo")["users"].size(), 1u);
}

// A phone that dies mid-match is shown as left; the other plays on to the
// end, and the one who left has the rounds they played booked.
TEST_F(MatchTest, ADroppedPlayerIsShownAsLeftAndTheOthersPlayOn) {
    Human ana = NewHuman("ana@example.com", "Ana");
    Human bia = NewHuman("bia@example.com", "Bia");
    // Without invitations, two people who enter the same category meet in the same room.
    for (Human* h : {&ana, &bia}) {
        h->socket->Send("EnterRoom", Json{{"categoryId", kCategory}, {"inviteId", nullptr}});
        ASSERT_TRUE(h->socket->WaitFor("LobbyInfo").is_object());
    }
    StartMatch({&ana, &bia});
    ASSERT_TRUE(ana.socket->WaitFor("NewRound").is_object());
    // Killed only after the first round has begun, so that exactly one round is hers to be booked.
    bia.socket->Kill();
    // The loss is told through a UserAnswer frame although nobody has answered. It must be taken
    // here, or the wait after Ana's answer would find this one.
    const Json left = ana.socket->WaitFor("UserAnswer");
    ASSERT_TRUE(left.is_object());
    EXPECT_EQ((*Player(left["users"], bia.id))["on"], false);
    EXPECT_EQ((*Player(left["users"], ana.id))["on"], true);

    for (int round = 0; round < MatchRules::kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The first NewRound was already taken before the connection was killed.
        if (round > 0) {
            const Json next = ana.socket->WaitFor("NewRound");
            ASSERT_TRUE(next.is_object());
            EXPECT_EQ((*Player(next["users"], bia.id))["on"], false);
        }
        ana.socket->Send("SendItem", NoItem());
        Sync(*ana.socket);
        Step(kBannerMs);  // Ana alone sent her item: the options come now
        ASSERT_TRUE(ana.socket->WaitFor("ShowOptions").is_object());
        ana.socket->Send("SelectOption", Answer(2));
        ASSERT_TRUE(ana.socket->WaitFor("UserAnswer").contains("correct_option"));
        Step(kWindowMs);
        Step(MatchRules::kRevealMs);
    }
    const Json end = ana.socket->WaitFor("EndGame");
    ASSERT_TRUE(end.is_object());
    // Whoever left keeps a place in the ranking.
    EXPECT_NE(Player(end["resultList"], bia.id), nullptr);
    // The round during which Bia dropped counts, though she chose nothing in it; the later ones do
    // not.
    EXPECT_EQ(Scores(bia)[std::to_string(kCategory)]["total_answers"], 1);
    EXPECT_EQ(Scores(ana)[std::to_string(kCategory)]["total_answers"], MatchRules::kRounds);
}

// Tasks about rooms one is not in, invitations meant for someone else, and
// answers out of turn are refused with an "error" and change nothing.
TEST_F(MatchTest, ForeignIdsAndAnswersOutOfTurnAreRefused) {
    Human ana = NewHuman("ana@example.com", "Ana");
    Human bia = NewHuman("bia@example.com", "Bia");
    Human caio = NewHuman("caio@example.com", "Caio");

    // Sends one task and expects an "error" frame naming both the kind of refusal and the task.
    // Waiting for it also takes it out of the way, so the next call cannot mistake it for its own.
    auto expectRefused = [](Human& h, const std::string& task, const Json& payload,
                            const char* type) {
        h.socket->Send(task, payload);
        const Json error = h.socket->WaitFor("error");
        ASSERT_TRUE(error.is_object()) << task << " " << payload.dump();
        EXPECT_EQ(error["type"], type) << task << " " << payload.dump();
        EXPECT_EQ(error["task"], task);
    };
    // Not in a room.
    expectRefused(caio, "SelectOption", Answer(0), "NOTALLOWED");
    expectRefused(caio, "SendItem", NoItem(), "NOTALLOWED");
    expectRefused(caio, "SendInvites", Json{{"listIds", {ana.id}}}, "NOTALLOWED");
    // A category that does not exist opens no room.
    expectRefused(caio, "EnterRoom", Json{{"categoryId", 999}, {"inviteId", nullptr}},
                  "NOTALLOWED");

    ana.socket->Send("EnterRoom", Json{{"categoryId", kCategory}, {"inviteId", nullptr}});
    ASSERT_TRUE(ana.socket->WaitFor("LobbyInfo").is_object());
    // Ana is already in a room and has to leave it before entering any, even one of the same
    // category.
    expectRefused(ana, "EnterRoom", Json{{"categoryId", kCategory}, {"inviteId", nullptr}},
                  "NOTALLOWED");
    ana.socket->Send("SendInvites", Json{{"listIds", {bia.id}}});
    const std::string inviteId = bia.socket->WaitFor("ShowInvite")["inviteId"];
    // Bia's invitation is hers: Caio cannot enter with it, nor with a made-up one.
    expectRefused(caio, "EnterRoom", Json{{"categoryId", kCategory}, {"inviteId", inviteId}},
                  "NOTALLOWED");
    expectRefused(caio, "EnterRoom", Json{{"categoryId", kCategory}, {"inviteId", "abc"}},
                  "NOTALLOWED");
    // An invitation of another category does not open this room.
    expectRefused(bia, "EnterRoom", Json{{"categoryId", 2}, {"inviteId", inviteId}}, "NOTALLOWED");
    // The refused attempts by Caio, and Bia's own with the wrong category, have not used up the
    // invitation.
    bia.socket->Send("EnterRoom", Json{{"categoryId", kCategory}, {"inviteId", inviteId}});
    ASSERT_EQ(bia.socket->WaitFor("LobbyInfo")["users"].size(), 2u);

    StartMatch({&ana, &bia});
    ASSERT_TRUE(ana.socket->WaitFor("NewRound").is_object());
    // Caio, outside, cannot answer in their room.
    expectRefused(caio, "SelectOption", Answer(0), "NOTALLOWED");
    // An answer before the options are out.
    expectRefused(ana, "SelectOption", Answer(0), "NOTALLOWED");
    // The moment is right but the content is not, hence BADREQUEST in place of NOTALLOWED. Neither
    // attempt uses up Ana's turn: her NoItem afterwards is accepted.
    expectRefused(ana, "SendItem", Json{{"item", "Nada"}, {"target", nullptr}}, "BADREQUEST");
    expectRefused(ana, "SendItem", Json{{"item", 5}}, "BADREQUEST");
    ana.socket->Send("SendItem", NoItem());
    // A second item in the same round is refused. The reply also proves that the first was
    // handled, so only Bia's needs a Sync.
    expectRefused(ana, "SendItem", NoItem(), "NOTALLOWED");
    bia.socket->Send("SendItem", NoItem());
    Sync(*bia.socket);
    Step(kBannerMs);
    ASSERT_TRUE(ana.socket->WaitFor("ShowOptions").is_object());
    // One past the last option, one below the time-over value, a number sent as text, a time that
    // is no number, and a payload that is no object. Ana can still answer after all five.
    for (const Json& bad : {Json{{"numOpc", 3}}, Json{{"numOpc", -2}}, Json{{"numOpc", "0"}},
                            Json{{"numOpc", 0}, {"timeToAnswer", "x"}}, Json(0)}) {
        expectRefused(ana, "SelectOption", bad, "BADREQUEST");
    }
    ana.socket->Send("SelectOption", Answer(1));
    const Json first = ana.socket->WaitFor("UserAnswer");
    // Kept to compare with the next round, where it shows that the refused repeats neither added
    // nor took points.
    const Json score = (*Player(first["users"], ana.id))["score"];
    expectRefused(ana, "SelectOption", Answer(0), "NOTALLOWED");
    expectRefused(ana, "SelectOption", Answer(1), "NOTALLOWED");
    Step(kWindowMs);
    // A device's own time-over (-1) arriving after the server's is let go;
    // a real answer then is refused.
    const std::size_t before = ana.socket->Frames().size();
    ana.socket->Send("SelectOption", Answer(-1));
    // An error caused by the -1 would have arrived by now, so its absence in the loop counts.
    Sync(*ana.socket);
    for (std::size_t i = before; i < ana.socket->Frames().size(); ++i) {
        EXPECT_FALSE(ana.socket->Frames()[i].contains("error"));
    }
    expectRefused(ana, "SelectOption", Answer(0), "NOTALLOWED");
    Step(MatchRules::kRevealMs);
    const Json next = ana.socket->WaitFor("NewRound");
    EXPECT_EQ((*Player(next["users"], ana.id))["score"], score);
    // A new round alone does not open the answers; they stay closed until ShowOptions.
    expectRefused(ana, "SelectOption", Answer(0), "NOTALLOWED");
}

// One person alone: the countdown ends, bots take the empty seats and the
// match starts; leaving the lobby before that empties and closes the room.
TEST_F(MatchTest, BotsFillTheSeatsWhenTheCountdownEnds) {
    Human ana = NewHuman("ana@example.com", "Ana");
    Human bia = NewHuman("bia@example.com", "Bia");
    bia.socket->Send("EnterRoom", Json{{"categoryId", 2}, {"inviteId", nullptr}});
    ASSERT_TRUE(bia.socket->WaitFor("LobbyInfo").is_object());
    bia.socket->Send("ExitRoom", nullptr);
    // ExitRoom has no reply to wait for, so the Sync makes sure it was handled before the rooms
    // are counted.
    Sync(*bia.socket);
    EXPECT_EQ(server_->Matches().rooms, 0u);

    ana.socket->Send("EnterRoom", Json{{"categoryId", 2}, {"inviteId", nullptr}});
    ASSERT_TRUE(ana.socket->WaitFor("LobbyInfo").is_object());
    EXPECT_EQ(ana.socket->WaitFor("Counter"), MatchRules::kLobbySeconds);
    // Goes second by second, since each step must bring its own Counter. With a lobby of 5 seconds
    // it would see 4, 3, 2, 1; the step after the loop then brings StartRoom.
    for (int counter = MatchRules::kLobbySeconds - 1; counter >= 1; --counter) {
        Step(1000);
        EXPECT_EQ(ana.socket->WaitFor("Counter"), counter);
    }
    Step(1000);
    const Json start = ana.socket->WaitFor("StartRoom");
    ASSERT_EQ(start["users"].size(), std::size_t(MatchRules::kSeats));
    // A set drops repeats, so its size equals the seats only if each player, bot or person, has an
    // id of their own.
    std::set<std::string> ids;
    for (const Json& user : start["users"]) {
        ids.insert(user["id"].get<std::string>());
        EXPECT_FALSE(user["name"].get<std::string>().empty());
        EXPECT_TRUE(user["on"].get<bool>());
        EXPECT_EQ(user["score"], 0);
    }
    EXPECT_EQ(ids.size(), std::size_t(MatchRules::kSeats));
    EXPECT_TRUE(ids.contains(ana.id));
    // The bots answer within the answer time, like people.
    Step(MatchRules::kStartMs);
    ASSERT_TRUE(ana.socket->WaitFor("NewRound").is_object());
    // Ana sends no item here, so the options come only after the banner, the full item time and
    // its grace.
    Step(kBannerMs + int64_t(MatchRules::kItemsSeconds * 1000) + MatchRules::kItemsGraceMs);
    ASSERT_TRUE(ana.socket->WaitFor("ShowOptions").is_object());
    ana.socket->Send("SelectOption", Answer(0));
    ASSERT_TRUE(ana.socket->WaitFor("UserAnswer").is_object());
    // Stops half a second before the answer time ends, so the marks below come from answers given
    // in time and not from the round closing. With 10 seconds this would be 9500 ms.
    Step(int64_t(MatchRules::kAnswerSeconds * 1000) - 500);
    Sync(*ana.socket);
    int marked = 0;
    // Searches backwards for the newest UserAnswer and stops there. Each such frame lists all the
    // players, so adding up several would count the same answer more than once.
    for (auto it = ana.socket->Frames().rbegin(); it != ana.socket->Frames().rend(); ++it) {
        if (!it->contains("UserAnswer")) continue;
        // The bool adds 1 for a player with an answer and 0 for one without.
        for (const Json& user : (*it)["UserAnswer"]["users"]) marked += user.contains("lastAnswer");
        break;
    }
    EXPECT_EQ(marked, MatchRules::kSeats);
}

}  // namespace
}  // namespace server_test
