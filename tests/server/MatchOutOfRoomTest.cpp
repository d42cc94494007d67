// "OutOfRoom": a room asked for and turned down, and a person taken out of a
// match for silence, hear it at once with the reason; the others play on.

#include <gtest/gtest.h>

#include "server/match/MatchRules.h"
#include "server/match/OutOfRoom.h"
#include "tests/server/SocketFixture.h"

namespace server_test {
namespace {

using server::MatchRules;

constexpr int64_t kCategory = 1;
constexpr int64_t kBannerMs = int64_t(MatchRules::kBannerSeconds * 1000);
constexpr int64_t kItemsMs =
    kBannerMs + int64_t(MatchRules::kItemsSeconds * 1000) + MatchRules::kItemsGraceMs;
constexpr int64_t kWindowMs =
    int64_t(MatchRules::kAnswerSeconds * 1000) + MatchRules::kAnswerGraceMs;

Json Enter(const Json& inviteId = nullptr, int64_t categoryId = kCategory) {
    return Json{{"categoryId", categoryId}, {"inviteId", inviteId}};
}

const Json* Player(const Json& users, const std::string& id) {
    for (const Json& user : users) {
        if (user.value("id", "") == id) return &user;
    }
    return nullptr;
}

class MatchOutOfRoomTest : public SocketFixture {
  protected:
    // The rounds here step from the item phase straight to the options:
    // the bots throw no items.
    void SetUp() override {
        settings.matchBotItemsPercent = 0;
        SocketFixture::SetUp();
    }

    struct Human {
        std::unique_ptr<TestSocketClient> socket;
        std::string id;
        std::string token;
    };
    Human NewHuman(const std::string& email, const std::string& name) {
        Human human;
        human.token = RegisterAndLogin(email, "segredo1", name);
        human.socket = SocketWith(human.token, &human.id);
        return human;
    }
    // Another signed-in socket of the same account (a second phone).
    std::unique_ptr<TestSocketClient> SocketWith(const std::string& token, std::string* id) {
        auto socket = Connect();
        socket->Send("SetUser", token);
        const Json info = socket->WaitFor("UserInfo");
        EXPECT_TRUE(info.is_object());
        if (id) *id = std::to_string(info.value("id", int64_t(0)));
        return socket;
    }
    Json Scores(const Human& human) {
        auto reply = Call("userProgress", {{"returnInfos", {{"scores", 1}}}}, human.token);
        EXPECT_EQ(reply.status, 200) << reply.raw.body;
        return reply.body["scores"];
    }
    // The next frame holding `task`, whole (with the other tasks beside it).
    static Json FrameWith(TestSocketClient& socket, const std::string& task) {
        for (;;) {
            const auto frame = socket.Next();
            if (!frame) return nullptr;
            if (frame->contains(task)) return *frame;
        }
    }
};

// Each refusal a waiting device can meet comes with "OutOfRoom" and its
// reason beside the "error"; a second "EnterRoom" from a socket already
// seated is only an error (the device is in that room and stays).
TEST_F(MatchOutOfRoomTest, ARefusedEntryTellsTheDeviceWhyInTheSameFrame) {
    Human ana = NewHuman("ana@example.com", "Ana");
    Human bia = NewHuman("bia@example.com", "Bia");
    Human caio = NewHuman("caio@example.com", "Caio");
    ana.socket->Send("EnterRoom", Enter());
    ASSERT_TRUE(ana.socket->WaitFor("LobbyInfo").is_object());
    ana.socket->Send("SendInvites", Json{{"listIds", {bia.id}}});
    const std::string biasInvite = bia.socket->WaitFor("ShowInvite")["inviteId"];
    std::string anaId;
    auto anasOtherPhone = SocketWith(ana.token, &anaId);

    struct Case {
        const char* what;
        TestSocketClient* socket;
        Json payload;
        std::string reason;
    };
    const Case cases[] = {
        {"an invitation meant for someone else", caio.socket.get(), Enter(biasInvite),
         "Convite inválido ou expirado."},
        {"a made-up invitation", caio.socket.get(), Enter("abc"), "Convite inválido ou expirado."},
        {"an invitation for another category", bia.socket.get(), Enter(biasInvite, 2),
         "Convite inválido ou expirado."},
        {"a category without matches", caio.socket.get(), Enter(nullptr, 999),
         "Esta categoria não tem partidas disponíveis."},
        {"the account is in a room on another phone", anasOtherPhone.get(), Enter(),
         server::OutOfRoom::kOtherDevice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.socket->Send("EnterRoom", c.payload);
        const Json frame = FrameWith(*c.socket, "OutOfRoom");
        ASSERT_TRUE(frame.is_object());
        EXPECT_EQ(frame["OutOfRoom"]["reason"], c.reason);
        EXPECT_EQ(frame["error"]["type"], "NOTALLOWED");
        EXPECT_EQ(frame["error"]["error"], c.reason);
        EXPECT_EQ(frame["error"]["task"], "EnterRoom");
    }

    const std::size_t before = ana.socket->Frames().size();
    ana.socket->Send("EnterRoom", Enter());
    EXPECT_EQ(ana.socket->WaitFor("error")["error"], "Você já está em uma sala.");
    Sync(*ana.socket);
    for (std::size_t i = before; i < ana.socket->Frames().size(); ++i) {
        EXPECT_FALSE(ana.socket->Frames()[i].contains("OutOfRoom"));
    }
    // Still in the lobby: Bia's invitation (untouched by the refusals) seats her beside Ana.
    bia.socket->Send("EnterRoom", Enter(biasInvite));
    EXPECT_EQ(bia.socket->WaitFor("LobbyInfo")["users"].size(), 2u);
}

// Bia's phone stops playing (the socket open, pinging, but no item and no
// answer, not even the device's own time-over): after two silent rounds she is taken out with the
// reason, shown as left to Ana, who plays on to the end; Bia's rounds are booked as a match left,
// and she may enter a new room at once.
TEST_F(MatchOutOfRoomTest, APersonSilentForTwoRoundsIsTakenOutAndTheOthersPlayOn) {
    Human ana = NewHuman("ana@example.com", "Ana");
    Human bia = NewHuman("bia@example.com", "Bia");
    for (Human* h : {&ana, &bia}) {
        h->socket->Send("EnterRoom", Enter());
        ASSERT_TRUE(h->socket->WaitFor("LobbyInfo").is_object());
    }
    Step(MatchRules::kLobbySeconds * 1000LL);
    ASSERT_TRUE(ana.socket->WaitFor("StartRoom").is_object());
    Step(MatchRules::kStartMs);

    for (int round = 0; round < MatchRules::kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Json next = ana.socket->WaitFor("NewRound");
        ASSERT_TRUE(next.is_object());
        EXPECT_EQ((*Player(next["users"], bia.id))["on"], round <= MatchRules::kIdleRoundsOut);
        // Round 0: Bia only answers (no item): that is a word from her too.
        if (round == 0) {
            ASSERT_TRUE(bia.socket->WaitFor("NewRound").is_object());
        } else {
            // Her channel stays alive (a ping is no word in the room).
            Sync(*bia.socket, round);
        }
        ana.socket->Send("SendItem", Json{{"item", nullptr}, {"target", nullptr}});
        Step(kItemsMs);
        ASSERT_TRUE(ana.socket->WaitFor("ShowOptions").is_object());
        if (round == 0) {
            ASSERT_TRUE(bia.socket->WaitFor("ShowOptions").is_object());
            bia.socket->Send("SelectOption", Json{{"numOpc", 1}, {"timeToAnswer", 2.0}});
            ASSERT_TRUE(bia.socket->WaitFor("UserAnswer").contains("correct_option"));
        }
        ana.socket->Send("SelectOption", Json{{"numOpc", 0}, {"timeToAnswer", 1.0}});
        ASSERT_TRUE(ana.socket->WaitFor("UserAnswer").contains("correct_option"));
        Sync(*ana.socket);
        Step(kWindowMs);
        if (round == MatchRules::kIdleRoundsOut) {
            // Round 0 spoke, rounds 1 and 2 were silent: out at the close of round 2.
            const Json out = bia.socket->WaitFor("OutOfRoom");
            EXPECT_EQ(out["reason"], server::OutOfRoom::kIdle);
            // Ana's marks show Bia grey (after the bots' answers of the round).
            bool shownLeft = false;
            while (!shownLeft) {
                const Json marks = ana.socket->WaitFor("UserAnswer");
                ASSERT_TRUE(marks.is_object()) << "Ana never saw Bia leave";
                shownLeft = (*Player(marks["users"], bia.id))["on"] == false;
            }
        }
        Step(MatchRules::kRevealMs);
    }
    const Json end = ana.socket->WaitFor("EndGame");
    ASSERT_TRUE(end.is_object());
    EXPECT_NE(Player(end["resultList"], bia.id), nullptr);
    // Bia was shown three rounds; no "EndGame" reached her.
    EXPECT_EQ(Scores(bia)[std::to_string(kCategory)]["total_answers"],
              MatchRules::kIdleRoundsOut + 1);
    EXPECT_EQ(Scores(ana)[std::to_string(kCategory)]["total_answers"], MatchRules::kRounds);
    for (const Json& frame : bia.socket->Frames()) EXPECT_FALSE(frame.contains("EndGame"));
    bia.socket->Send("EnterRoom", Enter());
    EXPECT_EQ(bia.socket->WaitFor("LobbyInfo")["users"].size(), 1u);
}

}  // namespace
}  // namespace server_test
