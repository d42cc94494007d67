// A whole versus match on the loopback against the in-process vorn-server:
// this device (the real client: channel, online room, lobby, match and result
// screens) and two other phones played by scripts on their own threads over
// raw sockets, plus the bots the server seats. One of the phones invites this
// device, which takes the invitation from its box; the other dies mid-match
// without a word. Both devices that play to the end see the same rounds and
// the same ranking, each human's match is booked once, and the phone that
// died is shown grey here while the others play on. Pictures of the
// invitation, the lobby, the grey seat and the result are kept in the build
// folder.
//
// Only one client stack can live in a process (its screens and rooms are
// single instances), so the other phones speak the channel's protocol
// directly, as any other client of the server would.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "client/rooms/Result.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "tests/client/rooms/RealChannelFixture.h"
#include "tests/server/TestSocketClient.h"

namespace vorn::test {
namespace {

using server::Json;

constexpr int kRounds = 8;
constexpr int kMatchTimePercent = 20;  // the phases a fifth as long: fewer frames
constexpr const char* kYes = "UI/Msg/boxMsg/btYes";

// Another phone: a script on its own thread over a raw socket. It sends its
// item each round and answers as soon as the options come; `dieAtRound`
// cuts its connection without a close frame when that round begins.
struct ScriptedPhone {
    std::string token;
    std::string id;
    std::unique_ptr<server_test::TestSocketClient> socket;
    int dieAtRound = -1;
    // Written by the thread; read after Join().
    std::vector<std::string> questions;
    Json endGame;
    std::atomic<bool> died{false};
    std::atomic<bool> done{false};
    // The last round this phone has taken in; the test holds its frames until
    // every phone has caught up, so a slow thread never misses a phase.
    std::atomic<int> seenRound{-1};
    std::thread thread;

    void Play() {
        thread = std::thread([this] { Run(); });
    }
    void Join() {
        if (thread.joinable()) thread.join();
    }
    bool CaughtUp(int round) const { return done || died || seenRound >= round; }
    void Run() {
        Loop();
        done = true;
    }
    void Loop() {
        int round = -1;
        while (auto frame = socket->Next(std::chrono::seconds(30))) {
            if (!frame->is_object()) continue;
            for (const auto& [task, payload] : frame->items()) {
                if (task == "NewRound") {
                    round = payload.value("roundNum", -1);
                    questions.push_back(payload.value("question", ""));
                    if (round == dieAtRound) {
                        socket->Kill();
                        died = true;
                        return;
                    }
                    seenRound = round;
                    socket->Send("SendItem", Json{{"item", nullptr}, {"target", nullptr}});
                } else if (task == "ShowOptions") {
                    socket->Send("SelectOption",
                                 Json{{"numOpc", (round + 1) % 3}, {"timeToAnswer", 0.4}});
                } else if (task == "EndGame") {
                    endGame = payload;
                    return;
                }
            }
        }
    }
};

class VersusMatchEndToEndTest : public RealChannelFixture {
  protected:
    void SetUp() override {
        settings.matchTimePercent = kMatchTimePercent;
        RealChannelFixture::SetUp();
    }
    void TearDown() override {
        for (ScriptedPhone* phone : {&bia, &caio}) phone->Join();
        RealChannelFixture::TearDown();
    }
    std::vector<const char*> MoreScreens() const override {
        return {"screens/Result.json", "screens/ChestScreen.json", "screens/NewLevelScreen.json"};
    }

    Json CategoryScores(const std::string& token) {
        return Api("userProgress", {{"returnInfos", {{"scores", 1}}}},
                   token)["scores"][std::to_string(kCategory)];
    }

    void Draw(const std::string& name) {
        engine::OffscreenTarget target(720, 1280);
        engine::Renderer renderer(target);
        renderer.Render();
        target.SavePng(std::string(VORN_BINARY_DIR) + "/" + name + ".png");
    }

    static int SeatOf(const std::string& id) {
        const JSONList& users = RoomOnline::Get()->users;
        for (std::size_t i = 0; i < users.size(); ++i) {
            if (users[i]["id"].Str() == id) return static_cast<int>(i);
        }
        return -1;
    }
    static engine::Color SeatBorder(int seat) {
        engine::GameObject* border = engine::ScreenDriver::Find(
            "UI/Game/top/playersList/player (" + std::to_string(seat) + ")/icon/border");
        auto* image = border ? border->GetComponent<engine::Image>() : nullptr;
        return image ? image->GetColor() : engine::Color{};
    }

    ScriptedPhone bia;
    ScriptedPhone caio;
};

std::vector<std::pair<std::string, std::int64_t>> Ranking(const JSONList& list) {
    std::vector<std::pair<std::string, std::int64_t>> out;
    for (const JSON& entry : list) out.emplace_back(entry["id"].Str(), entry["score"].AsLong());
    return out;
}
std::vector<std::pair<std::string, std::int64_t>> Ranking(const Json& list) {
    std::vector<std::pair<std::string, std::int64_t>> out;
    for (const Json& entry : list) {
        out.emplace_back(entry.value("id", ""), entry.value("score", int64_t(-1)));
    }
    return out;
}

TEST_F(VersusMatchEndToEndTest, ThreePhonesAndBotsPlayAMatchOneDiesTheOthersSeeTheSameEnd) {
    ConnectChannel();
    SignIn(bia, "bia@example.com", "Bia");
    SignIn(caio, "caio@example.com", "Caio");
    caio.dieAtRound = 1;

    // Bia opens a lobby and invites this device, which is on its home screen.
    bia.socket->Send("EnterRoom", Json{{"categoryId", kCategory}, {"inviteId", nullptr}});
    ASSERT_TRUE(bia.socket->WaitFor("LobbyInfo").is_object());
    bia.socket->Send("SendInvites", Json{{"listIds", {Server::id()}}});
    ASSERT_TRUE(Until([] { return Msg::IsOpen(); })) << "no invitation box";
    EXPECT_EQ(Msg::GetTitle(), "Convite de Bia");
    driver->StepSeconds(0.5);
    Draw("versus_invite");
    ASSERT_TRUE(driver->Tap(kYes)) << driver->GetLastError();
    ASSERT_TRUE(Until([&] { return room->status == RoomStatus::LOBBY; }));
    // Caio asks for a room of the same category: the lobby with a free seat.
    caio.socket->Send("EnterRoom", Json{{"categoryId", kCategory}, {"inviteId", nullptr}});
    ASSERT_EQ(caio.socket->WaitFor("LobbyInfo")["users"].size(), 3u);
    ASSERT_TRUE(Until([&] { return room->users.size() == 3; }));
    // A second of the countdown on both clocks.
    for (int frame = 0; frame < 60; ++frame) Frame();
    EXPECT_TRUE(IsCurrent("Lobby"));
    Draw("versus_lobby");
    bia.Play();
    caio.Play();

    // The countdown, the match, the end: frame by frame on both clocks.
    std::vector<std::string> questions;
    int answeredRound = -1;
    bool shotLeft = false;
    engine::Color caioBorder{};
    for (int frame = 0; frame < 60 * 300 && !(Result::instance() && Result::instance()->isOpen);
         ++frame) {
        Frame();
        const JSON round = Game::newRoundResp();
        if (room->status == RoomStatus::ONGAME && !round.IsNull()) {
            const int roundNum = round["roundNum"].AsInt();
            if (static_cast<int>(questions.size()) == roundNum) {
                questions.push_back(round["question"].Str());
                // The other phones take the round in before this clock moves on.
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (!(bia.CaughtUp(roundNum) && caio.CaughtUp(roundNum)) &&
                       std::chrono::steady_clock::now() < until) {
                    std::this_thread::yield();
                }
            }
            if (answeredRound < roundNum && Game::state() == GameState::SELECT_OPTION &&
                Game::selectedOption() == -1 && driver->Tap(OptionButton(0))) {
                answeredRound = roundNum;
            }
        }
        const int caioSeat = SeatOf(caio.id);
        if (!shotLeft && caio.died && caioSeat >= 0 &&
            !RoomOnline::Get()->users[static_cast<std::size_t>(caioSeat)]["on"].AsBool()) {
            driver->StepFrames(3);
            caioBorder = SeatBorder(caioSeat);
            Draw("versus_left_player");
            shotLeft = true;
        }
    }
    ASSERT_TRUE(Result::instance() && Result::instance()->isOpen) << "the match never ended";
    driver->StepSeconds(1.0);
    Draw("versus_result");
    bia.Join();
    caio.Join();

    // The same rounds, in the same order, on both phones that played on.
    EXPECT_EQ(questions.size(), static_cast<std::size_t>(kRounds));
    EXPECT_EQ(questions, bia.questions);
    // Caio saw the first two.
    ASSERT_EQ(caio.questions.size(), 2u);
    EXPECT_EQ(caio.questions[0], questions[0]);
    // Grey here once Caio's phone died.
    ASSERT_TRUE(shotLeft) << "Caio was never shown as left";
    EXPECT_NEAR(caioBorder.r, 0.549f, 0.01f);
    EXPECT_NEAR(caioBorder.g, 0.565f, 0.01f);
    EXPECT_NEAR(caioBorder.b, 0.608f, 0.01f);

    // The same final ranking: six seats, Caio in it.
    ASSERT_TRUE(bia.endGame.is_object()) << "Bia's phone got no end";
    const auto here = Ranking(room->resultList.As<JSONList>());
    EXPECT_EQ(here, Ranking(bia.endGame["resultList"]));
    ASSERT_EQ(here.size(), 6u);
    std::int64_t anaScore = -1, biaScore = -1, caioScore = -1;
    for (const auto& [id, score] : here) {
        if (id == Server::id()) anaScore = score;
        if (id == bia.id) biaScore = score;
        if (id == caio.id) caioScore = score;
    }
    ASSERT_GE(caioScore, 0);

    // Each human's match booked once, in the category; time going on and
    // the timers running again change nothing.
    const auto bonus = [](const JSON& b) { return b.AsBool() ? b["score"].AsLong() : 0; };
    const std::int64_t anaBonus = bonus(room->bonusAllCorrect);
    const Json biaEndBonus = bia.endGame.value("bonusAllCorrect", Json::object());
    const std::int64_t biaBonus = biaEndBonus.value("score", int64_t(0));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        const Json ana = CategoryScores(Server::token());
        EXPECT_EQ(ana["total_answers"], kRounds);
        EXPECT_EQ(ana["score"], anaScore * 3 + anaBonus);
        const Json biaScores = CategoryScores(bia.token);
        EXPECT_EQ(biaScores["total_answers"], kRounds);
        EXPECT_EQ(biaScores["score"], biaScore * 3 + biaBonus);
        // Caio left: the two rounds shown to him, no bonus.
        const Json caioScores = CategoryScores(caio.token);
        EXPECT_EQ(caioScores["total_answers"], 2);
        EXPECT_EQ(caioScores["score"], caioScore * 3);
        ServerStep(10'000);
    }
}

}  // namespace
}  // namespace vorn::test
