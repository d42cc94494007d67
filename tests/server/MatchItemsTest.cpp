/*
 * Plays matches through sockets and a stepped clock to see what each item does to its thrower, its
 * target and a third person. A test registers people, fills their stocks by the progress sync,
 * lets Start bring them to the first round, sends throws and has EndItemPhase move the clock on to
 * the options. The answers that follow, and the marks sent back for them, show the effect on the
 * points. Time moves by Step, so messages have to be sent and synced before the step that closes
 * their phase.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "server/match/MatchRules.h"
#include "server/match/MatchTiming.h"
#include "tests/server/SocketFixture.h"

namespace server_test {
namespace {

using server::MatchRules;

constexpr int64_t kBannerMs = int64_t(MatchRules::kBannerSeconds * 1000);
constexpr int64_t kCategory = 1;

// Builds the payload of "SendItem". An empty item is how a person passes in the item phase; an
// empty target is sent as null, not as an empty string.
Json Throw(const std::string& item, const std::string& target = "") {
    return Json{{"item", item}, {"target", target.empty() ? Json(nullptr) : Json(target)}};
}

// The pointer leads into `users`, so that Json must outlive it; null when nobody has the id.
const Json* Player(const Json& users, const std::string& id) {
    for (const Json& user : users) {
        if (user.value("id", "") == id) return &user;
    }
    return nullptr;
}

// A player who is not in the list gives "<missing>", so that a test expecting no effects cannot
// pass just because the player was absent.
std::vector<std::string> EffectsOf(const Json& users, const std::string& id) {
    std::vector<std::string> items;
    const Json* player = Player(users, id);
    if (!player) return {"<missing>"};
    for (const Json& effect : (*player)["effects"]) items.push_back(effect["item"]);
    return items;
}

// Sorts bytes, not letters: an accented letter in UTF-8 is split up, but two texts made of the
// same characters still come out equal.
std::string Sorted(std::string text) {
    std::sort(text.begin(), text.end());
    return text;
}

// Three people (and three bots that throw nothing) in one match, with items
// given through the progress sync and read back from the store.
class MatchItemsTest : public SocketFixture {
  protected:
    // One signed-in person: the token goes with the HTTP calls, the id is the text form used in
    // the users list and as a target.
    struct Human {
        std::unique_ptr<TestSocketClient> socket;
        std::string id;
        std::string token;
    };

    void SetUp() override {
        // Set before the fixture's own SetUp; a test that changes it later has to call Restart().
        // With no throws from bots, "itemsUses" holds just what the test's people threw.
        settings.matchBotItemsPercent = 0;
        SocketFixture::SetUp();
    }

    // "UserInfo" carries the id as a number, while the match messages compare ids as text, hence
    // the conversion.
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

    void Give(const Human& human, const Json& items) {
        // Counting up gives each record a datetime of its own within a test, so two gifts are
        // never the same record: the first is 1'699'000'000'001, the next 1'699'000'000'002.
        const Json record{{"type", "items"}, {"datetime", ++gifts_}, {"info", items}};
        auto reply = Call("userProgress", {{"progressList", {record}}}, human.token);
        EXPECT_EQ(reply.status, 200) << reply.raw.body;
    }

    // Asks the server again at each call, so it shows a change as soon as it is stored. An item
    // with no entry counts as 0.
    int64_t Stock(const Human& human, const std::string& item) {
        auto reply = Call("userProgress", {{"returnInfos", {{"user", 1}}}}, human.token);
        EXPECT_EQ(reply.status, 200) << reply.raw.body;
        return reply.body["user"]["items"].value(item, int64_t(0));
    }

    // Into one room and on to the first round's "NewRound".
    void Start(const std::vector<Human*>& humans) {
        // Each person is seen in the lobby before the clock moves; whoever entered after the lobby
        // time would miss this match. A failed ASSERT here leaves Start only, and the calling test
        // runs on.
        for (Human* h : humans) {
            h->socket->Send("EnterRoom", Json{{"categoryId", kCategory}, {"inviteId", nullptr}});
            ASSERT_TRUE(h->socket->WaitFor("LobbyInfo").is_object());
        }
        Step(MatchRules::kLobbySeconds * 1000LL);
        for (Human* h : humans) ASSERT_TRUE(h->socket->WaitFor("StartRoom").is_object());
        Step(MatchRules::kStartMs);
        for (Human* h : humans) ASSERT_TRUE(h->socket->WaitFor("NewRound").is_object());
    }

    // Everyone has sent: the item phase ends after the banner. Returns the
    // first person's "ExecuteItems"; steps on until the options are out.
    Json EndItemPhase(const std::vector<Human*>& humans) {
        // The sockets are synced first so that a throw sent just before is taken in while the item
        // phase is still open.
        for (Human* h : humans) Sync(*h->socket);
        Step(kBannerMs);
        const Json uses = humans.front()->socket->WaitFor("ExecuteItems");
        EXPECT_TRUE(uses.is_object());
        // The time to play the uses depends on how many there are, so the step is worked out from
        // the list received. After it a test can wait for "ShowOptions".
        Step(server::MatchTiming().UsesMs(uses["itemsUses"].size()));
        return uses;
    }

    // Sends one throw and expects an "error" naming "SendItem" and the given type. The helper
    // reads from the thrower's socket alone; that the stock is untouched has to be checked by the
    // caller.
    void ExpectRefused(Human& h, const Json& payload, const char* type) {
        h.socket->Send("SendItem", payload);
        const Json error = h.socket->WaitFor("error");
        ASSERT_TRUE(error.is_object()) << payload.dump();
        EXPECT_EQ(error["type"], type) << payload.dump();
        EXPECT_EQ(error["task"], "SendItem");
    }

    int64_t gifts_ = 1'699'000'000'000;
};

// One case per item: Ana throws it (at Bia when it takes a target), Caio
// looks on. Who carries the effect, what each person's options show, the
// points of a right answer and the stocks before and after.
TEST_F(MatchItemsTest, EachItemAsTheThrowerTheTargetAndAThirdSeeIt) {
    using Items = std::vector<std::string>;
    // The three lists are the effects expected on each person after the item phase; the points are
    // what Ana and Bia get for choosing the right option.
    struct Case {
        std::string item;
        bool targeted;
        Items ana, bia, caio;
        int64_t anaPoints, biaPoints;  // for a right answer at once
    };
    // A plain right answer gives 10. "Dobradinha" doubles the thrower's to 20, "Metadinha" halves
    // the target's to 5, and "Terremoto" and "Congelar" leave the target 0 even for the right
    // option. "Menos tempo" names no target but lands on both others.
    const std::vector<Case> cases = {
        {"Terremoto", true, {}, {"Terremoto"}, {}, 10, 0},
        {"Balão", true, {}, {"Balão"}, {}, 10, 10},
        {"Escudo", false, {"Escudo"}, {}, {}, 10, 10},
        {"Resposta certa", false, {"Resposta certa"}, {}, {}, 10, 10},
        {"Dobradinha", false, {"Dobradinha"}, {}, {}, 20, 10},
        {"Metadinha", true, {}, {"Metadinha"}, {}, 10, 5},
        {"Congelar", true, {}, {"Congelar"}, {}, 10, 0},
        {"Ajuda do Mestre", false, {"Ajuda do Mestre"}, {}, {}, 10, 10},
        {"Cola", true, {}, {"Cola"}, {}, 10, 10},
        {"Menos tempo", false, {}, {"Menos tempo"}, {"Menos tempo"}, 10, 10},
        {"Confuso", true, {}, {"Confuso"}, {}, 10, 10},
        {"Deu Branco", true, {}, {"Deu Branco"}, {}, 10, 10},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The accounts of earlier cases are still in the store, so each case needs new addresses:
        // ana0, then ana1 and so on.
        const std::string k = std::to_string(n++);
        Human ana = NewHuman("ana" + k + "@example.com", "Ana");
        Human bia = NewHuman("bia" + k + "@example.com", "Bia");
        Human caio = NewHuman("caio" + k + "@example.com", "Caio");
        // Two of the item each: one use leaves Ana 1 and Bia 2, which tells a single taking from a
        // double one and the thrower's stock from the target's.
        for (Human* h : {&ana, &bia}) Give(*h, Json{{c.item, 2}});
        Start({&ana, &bia, &caio});

        ana.socket->Send("SendItem", Throw(c.item, c.targeted ? bia.id : ""));
        // Bia and Caio pass, so that everyone has sent and the item phase can end after the
        // banner.
        bia.socket->Send("SendItem", Throw(""));
        caio.socket->Send("SendItem", Throw(""));
        const Json uses = EndItemPhase({&ana, &bia, &caio});
        // One use in all, as the others passed and the bots throw nothing.
        ASSERT_EQ(uses["itemsUses"].size(), 1u);
        const Json& use = uses["itemsUses"][0];
        EXPECT_EQ(use["item"], c.item);
        EXPECT_EQ(use["userId"], ana.id);
        EXPECT_EQ(use["target"], c.targeted ? Json(bia.id) : Json(nullptr));
        EXPECT_EQ(use["animTime"], MatchRules::kItemUseSeconds);
        for (Human* h : {&bia, &caio}) {
            EXPECT_EQ(h->socket->WaitFor("ExecuteItems")["itemsUses"], uses["itemsUses"]);
        }
        EXPECT_EQ(EffectsOf(uses["users"], ana.id), c.ana);
        EXPECT_EQ(EffectsOf(uses["users"], bia.id), c.bia);
        EXPECT_EQ(EffectsOf(uses["users"], caio.id), c.caio);
        // Taken once from the thrower's stock, none from the target's.
        EXPECT_EQ(Stock(ana, c.item), 1);
        EXPECT_EQ(Stock(bia, c.item), 2);

        const Json anaOptions = ana.socket->WaitFor("ShowOptions");
        const Json biaOptions = bia.socket->WaitFor("ShowOptions");
        const Json caioOptions = caio.socket->WaitFor("ShowOptions");
        ASSERT_TRUE(caioOptions.is_object());
        // The hints go to the thrower alone: "Resposta certa" shows her the right option and
        // "Ajuda do Mestre" a wrong one.
        EXPECT_EQ(anaOptions.contains("correct_option"), c.item == "Resposta certa");
        EXPECT_EQ(anaOptions.contains("wrong_option"), c.item == "Ajuda do Mestre");
        for (const Json* other : {&biaOptions, &caioOptions}) {
            EXPECT_FALSE(other->contains("correct_option"));
            EXPECT_FALSE(other->contains("wrong_option"));
        }
        const double fullTime = MatchRules::kAnswerSeconds;
        EXPECT_EQ(anaOptions["timeToAnswer"], fullTime);
        EXPECT_EQ(biaOptions["timeToAnswer"], c.item == "Menos tempo" ? fullTime / 2 : fullTime);
        EXPECT_EQ(caioOptions["timeToAnswer"], c.item == "Menos tempo" ? fullTime / 2 : fullTime);
        EXPECT_EQ(caioOptions["options"], anaOptions["options"]);
        for (int i = 0; i < 3; ++i) {
            const std::string mine = anaOptions["options"][i];
            const std::string hers = biaOptions["options"][i];
            // "Deu Branco" blanks the texts. "Confuso" only moves the characters about, so both
            // texts are equal once sorted; the order of the options themselves stays the same, or
            // the sorted texts would differ.
            if (c.item == "Deu Branco") {
                EXPECT_EQ(hers, "");
            } else if (c.item == "Confuso") {
                EXPECT_EQ(Sorted(hers), Sorted(mine));
            } else {
                EXPECT_EQ(hers, mine);
            }
        }

        // Caio answers first and learns the right option; then Bia and Ana
        // answer it, at once (full time points).
        caio.socket->Send("SelectOption", Json{{"numOpc", 0}, {"timeToAnswer", 0.1}});
        // Caio picks option 0 without knowing the answer; his "UserAnswer" tells which was right
        // and lets the test send it for the other two.
        const int right = caio.socket->WaitFor("UserAnswer")["correct_option"];
        if (c.item == "Resposta certa") {
            EXPECT_EQ(anaOptions["correct_option"], right);
        }
        if (c.item == "Ajuda do Mestre") {
            EXPECT_NE(anaOptions["wrong_option"], right);
        }
        // Bia goes before Ana because "Cola" shows the thrower what its target chose, which
        // matters only while the thrower has yet to answer.
        bia.socket->Send("SelectOption", Json{{"numOpc", right}, {"timeToAnswer", 0.1}});
        ASSERT_TRUE(bia.socket->WaitFor("UserAnswer").is_object());
        if (c.item == "Cola") {
            // Ana has not answered yet: she is shown Bia's choice.
            EXPECT_EQ(ana.socket->WaitFor("UserAnswer")["num_cola"], right);
        }
        ana.socket->Send("SelectOption", Json{{"numOpc", right}, {"timeToAnswer", 0.1}});
        Json mine;
        // Marks of other people's answers arrive as "UserAnswer" too; only the reply to one's own
        // answer has "correct_option". The loop also ends when WaitFor gives no object, and the
        // ASSERT below reports that.
        do {
            mine = ana.socket->WaitFor("UserAnswer");
        } while (mine.is_object() && !mine.contains("correct_option"));
        ASSERT_TRUE(mine.is_object());
        EXPECT_EQ((*Player(mine["users"], ana.id))["score"], c.anaPoints);
        EXPECT_EQ((*Player(mine["users"], bia.id))["score"], c.biaPoints);
        // Caio chose option 0 blindly, so he has his 10 points just when 0 happened to be right.
        EXPECT_EQ((*Player(mine["users"], caio.id))["score"], right == 0 ? 10 : 0);
        // Bia sent the right number in every case, but under "Terremoto" and "Congelar" it is not
        // marked as correct.
        EXPECT_EQ((*Player(mine["users"], bia.id))["lastAnswer"]["correct"], c.biaPoints > 0);

        // All three leave and are synced before the next case opens its own room in the same
        // category.
        for (Human* h : {&ana, &bia, &caio}) h->socket->Send("ExitRoom", nullptr);
        for (Human* h : {&ana, &bia, &caio}) Sync(*h->socket);
    }
}

// Throws that break the rules get an error and change nothing: no stock is
// taken, no use is played and the player may still choose.
TEST_F(MatchItemsTest, UnfairThrowsAreRefusedAndCostNothing) {
    Human ana = NewHuman("ana@example.com", "Ana");
    Human bia = NewHuman("bia@example.com", "Bia");
    Human caio = NewHuman("caio@example.com", "Caio");
    // One of each: "Congelar" serves for the refused throws and the good one, "Escudo" for the
    // attempts at a second item and after the phase.
    Give(ana, Json{{"Congelar", 1}, {"Escudo", 1}});
    Start({&ana, &bia, &caio});
    // Caio's connection drops in the middle of the match, which makes him a target who is known to
    // the room but has left.
    caio.socket->Kill();
    Sync(*ana.socket);

    ExpectRefused(ana, Throw("Balão", bia.id), "NOTALLOWED");       // holds none
    ExpectRefused(ana, Throw("Congelar", caio.id), "NOTALLOWED");   // has left
    ExpectRefused(ana, Throw("Congelar", ana.id), "BADREQUEST");    // at oneself
    ExpectRefused(ana, Throw("Congelar"), "BADREQUEST");            // at nobody
    ExpectRefused(ana, Throw("Congelar", "bot-99"), "BADREQUEST");  // not in the room
    ExpectRefused(ana, Throw("Descongelar"), "NOTALLOWED");         // not frozen
    EXPECT_EQ(Stock(ana, "Congelar"), 1);

    // This throw is accepted after six refusals, which shows that none of them used up Ana's
    // choice for the round.
    ana.socket->Send("SendItem", Throw("Congelar", bia.id));
    ExpectRefused(ana, Throw("Escudo"), "NOTALLOWED");  // a second item this round
    bia.socket->Send("SendItem", Throw(""));
    // Caio is left out here, as his socket is closed.
    const Json uses = EndItemPhase({&ana, &bia});
    ASSERT_EQ(uses["itemsUses"].size(), 1u);
    EXPECT_EQ(uses["itemsUses"][0]["item"], "Congelar");
    EXPECT_EQ(Stock(ana, "Congelar"), 0);
    EXPECT_EQ(Stock(ana, "Escudo"), 1);

    ASSERT_TRUE(ana.socket->WaitFor("ShowOptions").is_object());
    ExpectRefused(ana, Throw("Escudo"), "NOTALLOWED");  // after the item phase
    EXPECT_EQ(Stock(ana, "Escudo"), 1);
    // The next round's stock is what is left.
    ana.socket->Send("SelectOption", Json{{"numOpc", 0}, {"timeToAnswer", 0.1}});
    // Bia has not answered, so the round runs for the whole answer time and the grace before the
    // reveal starts.
    Step(int64_t(MatchRules::kAnswerSeconds * 1000) + MatchRules::kAnswerGraceMs);
    Step(MatchRules::kRevealMs);
    const Json next = ana.socket->WaitFor("NewRound");
    EXPECT_EQ(next["items"]["Congelar"], 0);
    EXPECT_EQ(next["items"]["Escudo"], 1);
}

// A target who leaves after being chosen takes nothing, and the thrower
// keeps the item.
TEST_F(MatchItemsTest, AnItemAtAPlayerWhoLeftInTheItemPhaseComesBack) {
    Human ana = NewHuman("ana@example.com", "Ana");
    Human bia = NewHuman("bia@example.com", "Bia");
    Give(ana, Json{{"Congelar", 1}});
    Start({&ana, &bia});
    ana.socket->Send("SendItem", Throw("Congelar", bia.id));
    Sync(*ana.socket);
    // The item leaves the stock as soon as the throw is accepted, before the phase ends. The check
    // for 1 further down therefore proves that it was given back, not that it was never taken.
    EXPECT_EQ(Stock(ana, "Congelar"), 0);
    bia.socket->Kill();
    ASSERT_TRUE(ana.socket->WaitFor("UserAnswer").is_object());  // Bia shown as left
    const Json uses = EndItemPhase({&ana});
    EXPECT_TRUE(uses["itemsUses"].empty());
    // Bia is still listed among the users after leaving: were she gone, EffectsOf would give
    // "<missing>" and not an empty list.
    EXPECT_EQ(EffectsOf(uses["users"], bia.id), std::vector<std::string>{});
    EXPECT_EQ(Stock(ana, "Congelar"), 1);
    ana.socket->Send("SelectOption", Json{{"numOpc", 0}, {"timeToAnswer", 0.1}});
    Step(int64_t(MatchRules::kAnswerSeconds * 1000) + MatchRules::kAnswerGraceMs);
    Step(MatchRules::kRevealMs);
    EXPECT_EQ(ana.socket->WaitFor("NewRound")["items"]["Congelar"], 1);
}

// A frozen player with a "Descongelar" lifts the freeze in the answer phase
// and answers; one without gets an error and stays frozen.
TEST_F(MatchItemsTest, TheUnfreezeLiftsAFreezeOnceAndOnlyWithStock) {
    // The same match twice, where only Bia's stock differs; the number held also keeps the
    // addresses of the two runs apart.
    for (const int held : {1, 0}) {
        SCOPED_TRACE(held ? "holds one" : "holds none");
        const std::string k = std::to_string(held);
        Human ana = NewHuman("ana" + k + "@example.com", "Ana");
        Human bia = NewHuman("bia" + k + "@example.com", "Bia");
        Give(ana, Json{{"Congelar", 1}});
        if (held) Give(bia, Json{{"Descongelar", held}});
        Start({&ana, &bia});
        ana.socket->Send("SendItem", Throw("Congelar", bia.id));
        // Bia passes in the item phase, and her "Descongelar" is still accepted in the answer
        // phase: it does not count as a second item of the round.
        bia.socket->Send("SendItem", Throw(""));
        EndItemPhase({&ana, &bia});
        ASSERT_TRUE(bia.socket->WaitFor("ShowOptions").is_object());
        if (held) {
            bia.socket->Send("SendItem", Throw("Descongelar"));
            Sync(*bia.socket);
            EXPECT_EQ(Stock(bia, "Descongelar"), 0);
            ExpectRefused(bia, Throw("Descongelar"), "NOTALLOWED");  // no longer frozen
        } else {
            ExpectRefused(bia, Throw("Descongelar"), "NOTALLOWED");
        }
        ana.socket->Send("SelectOption", Json{{"numOpc", 0}, {"timeToAnswer", 0.1}});
        // Ana answers first so that Bia can send the right option in both runs; the difference
        // between 10 and 0 points then comes from the freeze alone.
        const int right = ana.socket->WaitFor("UserAnswer")["correct_option"];
        bia.socket->Send("SelectOption", Json{{"numOpc", right}, {"timeToAnswer", 0.1}});
        Json answer;
        // Skips the marks of Ana's answer, which also reach Bia, up to the reply to her own.
        do {
            answer = bia.socket->WaitFor("UserAnswer");
        } while (answer.is_object() && !answer.contains("correct_option"));
        ASSERT_TRUE(answer.is_object());
        EXPECT_EQ((*Player(answer["users"], bia.id))["score"], held ? 10 : 0);
        EXPECT_EQ(EffectsOf(answer["users"], bia.id),
                  held ? std::vector<std::string>{} : std::vector<std::string>{"Congelar"});
        for (Human* h : {&ana, &bia}) h->socket->Send("ExitRoom", nullptr);
        for (Human* h : {&ana, &bia}) Sync(*h->socket);
    }
}

// Under "Menos tempo" an answer after the halved time counts as none.
TEST_F(MatchItemsTest, AnAnswerPastTheHalvedTimeCountsAsNone) {
    Human ana = NewHuman("ana@example.com", "Ana");
    Human bia = NewHuman("bia@example.com", "Bia");
    Give(ana, Json{{"Menos tempo", 1}});
    Start({&ana, &bia});
    ana.socket->Send("SendItem", Throw("Menos tempo"));
    bia.socket->Send("SendItem", Throw(""));
    EndItemPhase({&ana, &bia});
    ASSERT_TRUE(bia.socket->WaitFor("ShowOptions").is_object());
    ana.socket->Send("SelectOption", Json{{"numOpc", 0}, {"timeToAnswer", 0.1}});
    const int right = ana.socket->WaitFor("UserAnswer")["correct_option"];
    // Half the answer time, the grace and 100 ms more: just past Bia's shortened window.
    Step(int64_t(MatchRules::kAnswerSeconds * 1000) / 2 + MatchRules::kAnswerGraceMs + 100);
    bia.socket->Send("SelectOption", Json{{"numOpc", right}, {"timeToAnswer", 8.0}});
    const Json answer = bia.socket->WaitFor("UserAnswer");
    ASSERT_TRUE(answer.is_object());
    // The option was the right one, so the 0 points come from its lateness.
    EXPECT_EQ((*Player(answer["users"], bia.id))["score"], 0);
    EXPECT_EQ((*Player(answer["users"], bia.id))["lastAnswer"]["correct"], false);
}

// A bot hit by an earthquake or a freeze answers none, whatever its skill.
TEST_F(MatchItemsTest, ABotWithoutOptionsAnswersNone) {
    for (const char* item : {"Terremoto", "Congelar"}) {
        SCOPED_TRACE(item);
        const std::string k = item;
        Human ana = NewHuman("ana" + k + "@example.com", "Ana");
        Give(ana, Json{{item, 1}});
        Start({&ana});
        // Start stops at "NewRound", so the last frame received is the one that lists the seats of
        // this round.
        const Json round = ana.socket->Frames().back()["NewRound"];
        std::string bot;
        for (const Json& user : round["users"]) {
            // Ana is the only person in the room, so every other id is a bot's; whichever comes
            // last in the list is the target.
            if (user["id"] != ana.id) bot = user["id"];
        }
        ana.socket->Send("SendItem", Throw(item, bot));
        const Json uses = EndItemPhase({&ana});
        ASSERT_EQ(EffectsOf(uses["users"], bot), std::vector<std::string>{item});
        ASSERT_TRUE(ana.socket->WaitFor("ShowOptions").is_object());
        ana.socket->Send("SelectOption", Json{{"numOpc", 0}, {"timeToAnswer", 0.1}});
        ASSERT_TRUE(ana.socket->WaitFor("UserAnswer").is_object());
        // Every bot has answered well before the time is up.
        Step(int64_t(MatchRules::kAnswerSeconds * 1000) - 600);
        Sync(*ana.socket);
        // Each frame with a users list replaces the one before, which leaves the marks as they
        // stood after the latest answer.
        Json marks;
        for (const Json& frame : ana.socket->Frames()) {
            if (frame.contains("UserAnswer") && frame["UserAnswer"].contains("users")) {
                marks = frame["UserAnswer"]["users"];
            }
        }
        const Json* hit = Player(marks, bot);
        ASSERT_NE(hit, nullptr);
        // The bot must have an answer on record, and a wrong one; having no "lastAnswer" at all
        // would not do.
        ASSERT_TRUE(hit->contains("lastAnswer"));
        EXPECT_EQ((*hit)["lastAnswer"]["correct"], false);
        EXPECT_EQ((*hit)["score"], 0);
        ana.socket->Send("ExitRoom", nullptr);
        Sync(*ana.socket);
    }
}

// Bots bring items and, with the chance set to always, throw one a round;
// each use names a seat of the room and lands by the same rules.
TEST_F(MatchItemsTest, BotsThrowTheirItemsToo) {
    // SetUp has already started the server with the chance at 0, so the new value needs the
    // restart.
    settings.matchBotItemsPercent = 100;
    Restart();
    Human ana = NewHuman("ana@example.com", "Ana");
    Start({&ana});
    ana.socket->Send("SendItem", Throw(""));
    const Json uses = EndItemPhase({&ana});
    // Bots fill every seat but Ana's, and each throws exactly one item.
    ASSERT_EQ(uses["itemsUses"].size(), std::size_t(MatchRules::kSeats - 1));
    for (const Json& use : uses["itemsUses"]) {
        EXPECT_EQ(use["userId"].get<std::string>().rfind("bot-", 0), 0u);
        // "Descongelar" belongs to the answer phase and lifts a freeze, so no bot may spend its
        // throw on it here.
        EXPECT_NE(use["item"], "Descongelar");
        // Items that take no target carry null; for the others the target must be someone in the
        // room.
        if (!use["target"].is_null()) {
            EXPECT_NE(Player(uses["users"], use["target"]), nullptr);
        }
    }
    EXPECT_TRUE(ana.socket->WaitFor("ShowOptions").is_object());
}

}  // namespace
}  // namespace server_test
