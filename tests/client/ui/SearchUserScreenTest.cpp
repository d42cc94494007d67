// The user picker through its real scene against a test server whose
// answers wait until the test releases them: one request at a time while the
// player types, the rows filled and hidden, the ticks, the confirmation and
// the back button.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/app/AppTypes.h"
#include "client/core/Msg.h"
#include "client/net/Server.h"
#include "client/ui/OverlayScreens.h"
#include "client/ui/SearchUserScreen.h"
#include "engine/app/Engine.h"
#include "engine/loop/Time.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/testing/ScreenDriver.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "server/api/Json.h"
#include "tests/client/ui/UiTestSupport.h"
#include "tests/engine/EngineTestBase.h"
#include "tests/engine/net/TestHttpServer.h"

namespace vorn::test {
namespace {

constexpr const char* kField = "UI/SearchUserScreen/boxSearch/searchField";
constexpr const char* kConfirm = "UI/SearchUserScreen/boxSearch/btConfirm";
constexpr const char* kBack = "UI/SearchUserScreen/boxSearch/Back";

std::string Row(int i) {
    return "UI/SearchUserScreen/boxSearch/Scroll/ScrollContent/user (" + std::to_string(i) + ")";
}

// The players the test server knows; a search answers those whose name
// holds the text, in this order.
const std::vector<std::pair<std::string, std::string>> kPlayers = {
    {"11", "Ana Souza"}, {"12", "Bruno Lima"}, {"13", "Mariana"}, {"14", "Ana Clara"}};

class SearchUserScreenTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        vorn::uitest::ResetUiStatics();
        RegisterAppTypes();
        driver = std::make_unique<engine::ScreenDriver>(clock);
        // The HTTP client is driven each frame, as the app does.
        engine::Engine::AddHook(engine::FramePhase::Input, [] { engine::HttpClient::Update(); });
        engine::Scene* scene = engine::World::CreateScene("Test");
        engine::GameObject* top = vorn::uitest::BuildUiRoot(
            scene,
            {"ui/SearchUser.json", "ui/Msg.json", "ui/LoadingScreen.json", "ui/LockScreen.json"});
        top->SetActive(true);
        OverlayScreens::Install();
        driver->StepFrames(2);
        Server::SetServerURL(server.Url(""));
        Server::SetCanTrustURL(true);
        Server::SetToken("token-de-teste");
    }

    void TearDown() override {
        driver.reset();
        engine::HttpClient::Reset();
        vorn::uitest::ResetUiStatics();
        EngineTest::TearDown();
    }

    // The n-th request (from 1) the server received, as sent.
    server::Json Sent(std::size_t n) const {
        const auto received = server.Received();
        if (n == 0 || n > received.size()) return nullptr;
        return server::Json::parse(received[n - 1].body)["searchUser"];
    }
    std::size_t SentCount() const { return server.ReceivedCount(); }

    // Opens the picker; the callback keeps what it gets.
    void Open(const std::string& type = "online") {
        SearchUserScreen::OpenSearch("Desafiar jogadores", type,
                                     [this](const std::vector<std::string>& ids) {
                                         ++callbacks;
                                         chosen = ids;
                                     });
        ASSERT_TRUE(PumpUntil([this] { return SentCount() == 1; }));
    }

    // Frames, waiting on the network between them, until `done` holds.
    bool PumpUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            driver->StepFrames(1);
            if (!done()) engine::HttpClient::Wait(5);
        }
        return done();
    }

    // Lets the server answer request n and waits until the picker has it.
    void Answer(std::size_t n) {
        server.Release("q" + std::to_string(n));
        ASSERT_TRUE(PumpUntil([] {
            return SearchUserScreen::lastTimeSearch() <= engine::Time::GetTime();
        })) << "answer "
            << n << " never arrived";
    }

    static bool RowShown(int i) {
        engine::GameObject* row = Find(Row(i));
        return row && row->GetTransform()->GetLocalScale().x == 1.f;
    }
    static std::string RowName(int i) {
        engine::GameObject* name = Find(Row(i) + "/name");
        return name ? name->GetComponent<engine::Text>()->GetText() : "?";
    }
    static bool Ticked(int i) {
        engine::GameObject* tick = Find(Row(i) + "/Image");
        return tick && tick->GetComponent<engine::Image>()->IsEnabled();
    }
    static engine::GameObject* Find(const std::string& path) {
        return engine::ScreenDriver::Find(path);
    }
    void Type(const std::string& text) {
        ASSERT_TRUE(driver->Type(kField, text)) << driver->GetLastError();
    }
    void SetText(const std::string& text) {
        Find(kField)->GetComponent<engine::InputField>()->SetText(text);
    }
    void Tap(const std::string& path) {
        driver->StepSeconds(0.2);  // buttons share a short lock after a tap
        ASSERT_TRUE(driver->Tap(path)) << driver->GetLastError();
    }

    std::atomic<int> requestNum{0};
    std::atomic<bool> failNext{false};
    TestHttpServer server{[this](const ReceivedRequest& request) {
        const int n = ++requestNum;
        CannedResponse reply;
        reply.holdKey = "q" + std::to_string(n);
        reply.headers = {{"Content-Type", "application/json"}};
        if (failNext.exchange(false)) {
            reply.status = 500;
            reply.body = R"({"error":"Falhou","type":"SERVER"})";
            return reply;
        }
        const std::string text =
            server::Json::parse(request.body)["searchUser"].value("searchString", "");
        server::Json list = server::Json::array();
        for (const auto& [id, name] : kPlayers) {
            if (name.find(text) == std::string::npos) continue;
            list.push_back({{"id", id}, {"name", name}, {"level", 2}, {"thumbnail", ""}});
        }
        reply.body = list.dump();
        return reply;
    }};
    std::unique_ptr<engine::ScreenDriver> driver;
    int callbacks = 0;
    std::vector<std::string> chosen;
};

TEST_F(SearchUserScreenTest, OpensWithTheEmptySearchAndTheCallersTypeAndPageSize) {
    Open("notInLeague_7");
    ASSERT_NE(SearchUserScreen::instance(), nullptr);
    EXPECT_TRUE(SearchUserScreen::instance()->isOpen);
    EXPECT_EQ(Sent(1),
              (server::Json{
                  {"searchString", ""}, {"searchType", "notInLeague_7"}, {"limitDisplay", 10}}));
    EXPECT_EQ(SearchUserScreen::RowCount(), 10u);
    EXPECT_EQ(Find("UI/SearchUserScreen/boxSearch/Title")->GetComponent<engine::Text>()->GetText(),
              "Desafiar jogadores");
}

TEST_F(SearchUserScreenTest, TypingQuicklySendsOneRequestThenOneMoreAfterItsAnswer) {
    Open();
    // The player types while the first request is out: nothing more leaves.
    Type("A");
    Type("n");
    Type("a");
    driver->StepSeconds(1);
    EXPECT_EQ(SentCount(), 1u);

    Answer(1);
    const double answeredAt = SearchUserScreen::lastTimeSearch();
    // 0.3 s after the answer, the text typed by then goes, once.
    const auto searching = [](const char* text) {
        return [text] { return SearchUserScreen::lastSearchString() == text; };
    };
    ASSERT_TRUE(driver->RunUntil(searching("Ana"), 1));
    const double sentAt = engine::Time::GetTime();
    EXPECT_GT(sentAt - answeredAt, SearchUserScreen::TIME_BETWEEN_SEARCHES);
    EXPECT_LE(sentAt - answeredAt,
              SearchUserScreen::TIME_BETWEEN_SEARCHES + driver->GetFrameSeconds() + 1e-9);
    ASSERT_TRUE(PumpUntil([this] { return SentCount() == 2; }));
    EXPECT_EQ(Sent(2)["searchString"], "Ana");
    driver->StepSeconds(1);
    EXPECT_EQ(SentCount(), 2u);

    // An answer that never comes holds the next search for 10 s.
    Type("C");
    driver->StepSeconds(SearchUserScreen::TIME_AWAIT_ANSWER - 1.5);
    EXPECT_EQ(SearchUserScreen::lastSearchString(), "Ana");
    ASSERT_TRUE(driver->RunUntil(searching("AnaC"), 2));
    EXPECT_GT(engine::Time::GetTime() - sentAt,
              SearchUserScreen::TIME_AWAIT_ANSWER + SearchUserScreen::TIME_BETWEEN_SEARCHES);
    // The late answer of the older search is dropped; the newer one leaves
    // once the call queue is free.
    server.Release("q2");
    ASSERT_TRUE(PumpUntil([this] { return SentCount() == 3; }));
    EXPECT_EQ(Sent(3)["searchString"], "AnaC");
    EXPECT_EQ(SearchUserScreen::users().size(), 4u) << "the list of the first answer stays";
}

TEST_F(SearchUserScreenTest, TextThatDiffersOnlyInBlanksAtItsEndsSendsNothing) {
    Open();
    Answer(1);
    SetText("Ana");
    ASSERT_TRUE(PumpUntil([this] { return SentCount() == 2; }));
    Answer(2);
    for (const char* text : {"  Ana", "Ana \t", " Ana  "}) {
        SetText(text);
        driver->StepSeconds(1);
        EXPECT_EQ(SentCount(), 2u) << '"' << text << '"';
    }
    EXPECT_EQ(SearchUserScreen::lastSearchString(), "Ana");
}

TEST_F(SearchUserScreenTest, RowsPastTheAnswerAreHiddenInTheirPlaces) {
    Open();
    SetText("na");  // "Ana Souza", "Mariana", "Ana Clara"
    Answer(1);
    ASSERT_TRUE(PumpUntil([this] { return SentCount() == 2; }));
    Answer(2);
    ASSERT_EQ(SearchUserScreen::users().size(), 3u);
    const std::vector<std::string> names = {"Ana Souza", "Mariana", "Ana Clara"};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(RowShown(i), i < 3);
        if (i < 3) {
            EXPECT_EQ(RowName(i), names[static_cast<std::size_t>(i)]);
        }
        EXPECT_FALSE(Ticked(i));
    }
    // A hidden row takes no tap.
    driver->StepSeconds(0.2);
    driver->Tap(Row(5));
    EXPECT_TRUE(SearchUserScreen::selectedUsersIds().empty());
}

TEST_F(SearchUserScreenTest, OnlyTheTickedPlayersStillShownAreConfirmed) {
    Open();
    Answer(1);    // all four
    Tap(Row(1));  // Bruno
    EXPECT_TRUE(Ticked(1));
    Tap(Row(3));  // Ana Clara
    Tap(Row(3));  // ... and not after all
    EXPECT_FALSE(Ticked(3));
    EXPECT_EQ(SearchUserScreen::selectedUsersIds(), std::vector<std::string>{"12"});

    SetText("Ana");
    ASSERT_TRUE(PumpUntil([this] { return SentCount() == 2; }));
    Answer(2);  // "Ana Souza", "Ana Clara": Bruno is no longer shown
    Tap(Row(1));
    EXPECT_TRUE(Ticked(1));
    EXPECT_FALSE(Ticked(0));

    Tap(kConfirm);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(chosen, std::vector<std::string>{"14"});
    EXPECT_FALSE(SearchUserScreen::instance()->isOpen);
}

TEST_F(SearchUserScreenTest, AFailedSearchEmptiesTheListWithoutAMessage) {
    Open();
    Answer(1);
    ASSERT_EQ(SearchUserScreen::users().size(), 4u);
    failNext = true;
    SetText("Bruno");
    ASSERT_TRUE(PumpUntil([this] { return SentCount() == 2; }));
    Answer(2);
    EXPECT_TRUE(SearchUserScreen::users().empty());
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(RowShown(i)) << i;
    EXPECT_FALSE(Msg::IsOpen()) << Msg::GetText();
    // The next change searches again 0.3 s after the failure.
    SetText("Brun");
    ASSERT_TRUE(PumpUntil([this] { return SentCount() == 3; }));
}

TEST_F(SearchUserScreenTest, BackClosesWithoutTheCallbackAndAReopenStartsUnticked) {
    Open();
    Answer(1);
    Tap(Row(0));
    Tap(kBack);
    EXPECT_FALSE(SearchUserScreen::instance()->isOpen);
    EXPECT_EQ(callbacks, 0);

    // Opened again: nothing ticked, the field empty, a fresh empty search.
    SearchUserScreen::OpenSearch("Convidar jogadores", "online",
                                 [this](const std::vector<std::string>& ids) {
                                     ++callbacks;
                                     chosen = ids;
                                 });
    EXPECT_TRUE(SearchUserScreen::selectedUsersIds().empty());
    EXPECT_EQ(Find(kField)->GetComponent<engine::InputField>()->GetText(), "");
    ASSERT_TRUE(PumpUntil([this] { return SentCount() == 2; }));
    Answer(2);
    EXPECT_FALSE(Ticked(0));
    Tap(kConfirm);
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(chosen.empty());
}

}  // namespace
}  // namespace vorn::test
