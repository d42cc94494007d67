// A versus match with items on the loopback against the in-process
// vorn-server: this device (the real client: channel, online room and match
// screen) and another phone played by a script over a raw socket throw items
// at each other, and the bots the server seats throw theirs every round. The
// match screen plays the uses and shows the effects that reach this player;
// afterwards the stocks and the scores agree between this client, the other
// phone and the server's store. Pictures of a use in flight and of a frozen
// round are kept in the build folder.
//
// Only one client stack can live in a process (its screens and rooms are
// single instances), so the other phone speaks the channel's protocol
// directly, as any other client of the server would.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "client/net/Server.h"
#include "client/net/SocketServer.h"
#include "client/rooms/Result.h"
#include "engine/app/Engine.h"
#include "engine/net/WebSocket.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/client/rooms/RealChannelFixture.h"
#include "tests/server/TestSocketClient.h"

namespace vorn::test {
namespace {

using server::Json;

constexpr int kRounds = 8;
constexpr int kMatchTimePercent = 20;

// The other phone: each round it throws "Congelar" at this device while it
// has some, and answers as soon as the options come. Written by its thread,
// read after Join().
struct ItemPhone {
    std::string token;
    std::string id;
    std::string targetId;
    std::unique_ptr<server_test::TestSocketClient> socket;
    std::vector<Json> uses;  // every "itemsUses" it was sent
    int thrown = 0;
    std::vector<Json> errors;
    Json endGame;
    std::thread thread;

    void Play() {
        thread = std::thread([this] { Run(); });
    }
    void Join() {
        if (thread.joinable()) thread.join();
    }
    void Run() {
        int round = -1;
        int congelar = 0;
        while (auto frame = socket->Next(std::chrono::seconds(30))) {
            if (!frame->is_object()) continue;
            for (const auto& [task, payload] : frame->items()) {
                if (task == "NewRound") {
                    round = payload.value("roundNum", -1);
                    congelar = payload["items"].value("Congelar", 0);
                    const bool throws = congelar > 0;
                    socket->Send("SendItem",
                                 Json{{"item", throws ? Json("Congelar") : Json(nullptr)},
                                      {"target", throws ? Json(targetId) : Json(nullptr)}});
                    thrown += throws;
                } else if (task == "error") {
                    errors.push_back(payload);
                } else if (task == "ExecuteItems") {
                    uses.push_back(payload["itemsUses"]);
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

class VersusItemsEndToEndTest : public RealChannelFixture {
  protected:
    void SetUp() override {
        settings.matchTimePercent = kMatchTimePercent;
        settings.matchBotItemsPercent = 100;
        RealChannelFixture::SetUp();
    }
    void TearDown() override {
        bia.Join();
        RealChannelFixture::TearDown();
    }
    std::vector<const char*> MoreScreens() const override {
        return {"screens/Result.json", "screens/ChestScreen.json", "screens/NewLevelScreen.json"};
    }

    // The stock the server's store holds.
    Json StoreItems(const std::string& token) {
        return Api("userProgress", {{"returnInfos", {{"user", 1}}}}, token)["user"]["items"];
    }
    void Draw(const std::string& name) {
        engine::OffscreenTarget target(720, 1280);
        engine::Renderer renderer(target);
        renderer.Render();
        const std::filesystem::path dir =
            std::filesystem::path(VORN_BINARY_DIR) / "shots" / "versus_items";
        std::filesystem::create_directories(dir);
        target.SavePng(dir / (name + ".png"));
    }
    static float Alpha(const std::string& path) {
        engine::GameObject* object = engine::ScreenDriver::Find("UI/Game/" + path);
        auto* group = object ? object->GetComponent<engine::CanvasGroup>() : nullptr;
        return group ? group->GetAlpha() : 0.f;
    }
    static bool Has(const JSON& effects, const std::string& item) {
        for (const JSON& effect : effects.As<JSONList>()) {
            if (effect["item"].Str() == item) return true;
        }
        return false;
    }

    ItemPhone bia;
};

TEST_F(VersusItemsEndToEndTest, TwoPhonesAndBotsThrowItemsAndAgreeOnStocksAndScores) {
    SocketServer* channel = SocketServer::mainC();
    channel->Connect();
    ASSERT_TRUE(Until([&] { return channel->connectionStatus() == SocketStatus::CONNECTED; }));
    SignIn(bia, "bia@example.com", "Bia");
    bia.targetId = Server::id();
    // Items come as the game gives them: this device books its own gain and
    // synchronises it; Bia's phone has synchronised before.
    Server::AddItemProgress(JSON::Rec({{"Escudo", 2}, {"Cola", 2}, {"Metadinha", 2}}));
    ASSERT_EQ(Sync(), true);
    Api("userProgress",
        {{"progressList",
          {Json{{"type", "items"}, {"datetime", 1'699'000'000'000}, {"info", {{"Congelar", 5}}}}}}},
        bia.token);
    const Json anaBefore = StoreItems(Server::token());
    const Json biaBefore = StoreItems(bia.token);
    ASSERT_EQ(anaBefore["Escudo"], 2);
    ASSERT_EQ(biaBefore["Congelar"], 5);

    bia.socket->Send("EnterRoom", Json{{"categoryId", kCategory}, {"inviteId", nullptr}});
    ASSERT_TRUE(bia.socket->WaitFor("LobbyInfo").is_object());
    room->EnterRoom(kCategory, "");
    ASSERT_TRUE(Until([&] { return room->status == RoomStatus::LOBBY; }));
    ASSERT_EQ(bia.socket->WaitFor("LobbyInfo")["users"].size(), 2u);
    bia.Play();

    // This device: Cola at Bia in round 0, the shield in round 1, Metadinha
    // at Bia in round 2, nothing after; it answers when it can.
    const std::vector<std::pair<std::string, bool>> plan = {
        {"Cola", true}, {"Escudo", false}, {"Metadinha", true}};
    int chosenRound = -1, answeredRound = -1, optionsRound = -1;
    std::set<int> usesSeen;
    std::vector<JSON> myEffects(kRounds);
    std::vector<bool> frozenAt(kRounds, false);
    bool shotFlight = false, shotFrozen = false;
    for (int frame = 0; frame < 60 * 400 && !(Result::instance() && Result::instance()->isOpen);
         ++frame) {
        Frame();
        const JSON round = Game::newRoundResp();
        if (room->status != RoomStatus::ONGAME || round.IsNull() || !Game::instance()) continue;
        const int roundNum = round["roundNum"].AsInt();
        Game* game = Game::instance();
        if (Game::state() == GameState::SELECT_ITEM && chosenRound < roundNum &&
            Alpha("items") >= 1.f) {
            chosenRound = roundNum;
            if (roundNum < static_cast<int>(plan.size())) {
                const auto& [item, targeted] = plan[static_cast<std::size_t>(roundNum)];
                game->ClickItem(item);
                if (targeted) {
                    for (std::size_t i = 0; i < room->users.size(); ++i) {
                        if (room->users[i]["id"].Str() == bia.id) {
                            game->ClickItemTarget(static_cast<int>(i));
                        }
                    }
                }
                EXPECT_EQ(Game::selectedItem(), item) << roundNum;
            }
            game->SendItem();
        }
        if (Game::state() == GameState::SHOW_ITEMS_USES && Alpha("itemsUses") > 0.f) {
            // The phases are shortened here, the panel's fade is not: a use
            // may fly while the panel is still coming in.
            engine::GameObject* flying = engine::ScreenDriver::Find("UI/Game/itemsUses/item");
            if (flying && flying->GetTransform()->GetLocalScale().x > 0.3f) {
                usesSeen.insert(roundNum);
                if (!shotFlight && Alpha("itemsUses") >= 1.f) {
                    Draw("use_in_flight");
                    shotFlight = true;
                }
            }
        }
        if (Game::state() == GameState::SELECT_OPTION && optionsRound < roundNum) {
            optionsRound = roundNum;
            myEffects[static_cast<std::size_t>(roundNum)] = JSON(Game::effects());
        }
        if (Game::state() == GameState::SELECT_OPTION && Game::selectedOption() == -1) {
            frozenAt[static_cast<std::size_t>(roundNum)] =
                frozenAt[static_cast<std::size_t>(roundNum)] || Game::frozen();
            if (Game::frozen() && !shotFrozen) {
                Draw("frozen_round");
                shotFrozen = true;
            }
            if (answeredRound < roundNum && !Game::frozen() &&
                driver->Tap(OptionButton(roundNum % 3))) {
                answeredRound = roundNum;
            }
        }
    }
    ASSERT_TRUE(Result::instance() && Result::instance()->isOpen) << "the match never ended";
    bia.Join();

    // The screen played the uses of every round that had some (the bots
    // throw while their own items last).
    ASSERT_EQ(bia.uses.size(), static_cast<std::size_t>(kRounds));
    std::set<int> roundsWithUses;
    for (int r = 0; r < kRounds; ++r) {
        if (!bia.uses[static_cast<std::size_t>(r)].empty()) roundsWithUses.insert(r);
    }
    EXPECT_EQ(usesSeen, roundsWithUses);
    int biaUses = 0, myUses = 0, botUses = 0;
    for (const Json& list : bia.uses) {
        for (const Json& use : list) {
            const std::string user = use.value("userId", "");
            biaUses += user == bia.id;
            myUses += user == Server::id();
            botUses += user.rfind("bot-", 0) == 0;
        }
    }
    EXPECT_EQ(biaUses, bia.thrown);
    for (const Json& error : bia.errors) ADD_FAILURE() << error.dump();
    EXPECT_EQ(biaUses, 5) << "one Congelar a round while they lasted";
    EXPECT_EQ(myUses, 3);
    EXPECT_GT(botUses, 0);
    // Bia's freeze held this device in round 0; the shield stopped it in round 1.
    EXPECT_TRUE(Has(myEffects[0], "Congelar"));
    // (A bot's earthquake, when one hit too, takes the options instead.)
    if (!Has(myEffects[0], "Terremoto")) {
        EXPECT_TRUE(frozenAt[0]);
    }
    EXPECT_TRUE(Has(myEffects[1], "Escudo"));
    EXPECT_FALSE(Has(myEffects[1], "Congelar"));
    EXPECT_FALSE(frozenAt[1]);

    // The stocks: taken once per use, given back only by the prizes; the
    // same in the store and on this device after its end-of-match
    // synchronisation.
    const auto prized = [](const JSON& prize, const char* item) {
        return prize.AsBool() ? prize["items"][item].AsLong() : 0;
    };
    const Json anaAfter = StoreItems(Server::token());
    const Json biaAfter = StoreItems(bia.token);
    for (const char* item : {"Escudo", "Cola", "Metadinha"}) {
        EXPECT_EQ(anaAfter.value(item, int64_t(0)), anaBefore.value(item, int64_t(0)) - 1 +
                                                        prized(room->prize, item) +
                                                        prized(room->bonus10Victories, item))
            << item;
        EXPECT_EQ(Server::user()["items"][item].AsLong(), anaAfter.value(item, int64_t(0))) << item;
    }
    const Json biaPrize = bia.endGame.value("prize", Json::object());
    EXPECT_EQ(biaAfter.value("Congelar", int64_t(0)),
              biaPrize.contains("items") ? biaPrize["items"].value("Congelar", int64_t(0)) : 0);

    // The scores: the same ranking here, on Bia's phone and in the store.
    ASSERT_TRUE(bia.endGame.is_object());
    const JSONList here = room->resultList.As<JSONList>();
    const Json& there = bia.endGame["resultList"];
    ASSERT_EQ(here.size(), there.size());
    for (std::size_t i = 0; i < here.size(); ++i) {
        EXPECT_EQ(here[i]["id"].Str(), there[i].value("id", ""));
        EXPECT_EQ(here[i]["score"].AsLong(), there[i].value("score", int64_t(-1)));
    }
    std::int64_t anaScore = -1;
    for (const JSON& entry : here) {
        if (entry["id"].Str() == Server::id()) anaScore = entry["score"].AsLong();
    }
    const auto bonus = [](const JSON& b) { return b.AsBool() ? b["score"].AsLong() : 0; };
    const Json scores = Api("userProgress", {{"returnInfos", {{"scores", 1}}}},
                            Server::token())["scores"][std::to_string(kCategory)];
    EXPECT_EQ(scores["score"], anaScore * 3 + bonus(room->bonusAllCorrect));
    EXPECT_EQ(scores["total_answers"], kRounds);
}

}  // namespace
}  // namespace vorn::test
