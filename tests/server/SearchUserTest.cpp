#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "server/functions/SearchFunctions.h"
#include "tests/server/SocketFixture.h"

namespace server_test {
namespace {

using server::SearchFunctions;

class SearchUserTest : public SocketFixture {
  protected:
    void SetUp() override {
        // More players online from the loopback than one phone's address may hold.
        settings.socketsPerAddress = 100;
        SocketFixture::SetUp();
        token = RegisterAndLogin("ana@example.com", "segredo1", "Ana Caller");
    }

    // Registers a player named `name`, signs them in and, unless `online` is
    // false, on the real-time channel too; returns the token.
    std::string Player(const std::string& name, bool online = true) {
        static int n = 0;
        const std::string token =
            RegisterAndLogin("p" + std::to_string(++n) + "@example.com", "segredo1", name);
        if (online) sockets[token] = SignedIn(token);
        return token;
    }
    std::unique_ptr<TestSocketClient> SignedIn(const std::string& token) {
        auto socket = Connect();
        socket->Send("SetUser", token);
        EXPECT_TRUE(socket->WaitFor("UserInfo").is_object());
        return socket;
    }

    // One search, `spacing` ms after the previous one (inside the limit per
    // second unless a test sets it to 0).
    ApiResult Search(const Json& fields, const std::string& who = "") {
        AdvanceClock(spacing);
        return Call("searchUser", fields, who.empty() ? token : who);
    }

    // The names of a successful answer, in order.
    std::vector<std::string> Names(const Json& fields) {
        const ApiResult reply = Search(fields);
        EXPECT_EQ(reply.status, 200) << reply.raw.body;
        std::vector<std::string> names;
        if (!reply.body.is_array()) {
            ADD_FAILURE() << "not a list: " << reply.raw.body;
            return names;
        }
        for (const Json& user : reply.body) names.push_back(user.value("name", "?"));
        return names;
    }

    static Json Online(const std::string& search, int limit = 10) {
        return {{"searchString", search}, {"searchType", "online"}, {"limitDisplay", limit}};
    }

    std::string token;
    int64_t spacing = 200;
    std::map<std::string, std::unique_ptr<TestSocketClient>> sockets;  // by token
};

TEST_F(SearchUserTest, FindsOnlinePlayersByPartOfTheNameStartsFirstNeverTheCaller) {
    Player("Mariana");
    AdvanceClock(1000);
    Player("Ana Souza");
    AdvanceClock(1000);
    Player("Bruno");
    AdvanceClock(1000);
    Player("ANAlia");

    // Names starting with the text first (most recently active first), then
    // the ones holding it; ASCII letters in any case; the caller never.
    EXPECT_EQ(Names(Online("ana")), (std::vector<std::string>{"ANAlia", "Ana Souza", "Mariana"}));
    EXPECT_EQ(Names(Online("  ana \t")), Names(Online("ana"))) << "trimmed";
    EXPECT_EQ(Names(Online("Caller")), std::vector<std::string>{}) << "not the caller";
    // The empty text: everyone online, most recent first.
    EXPECT_EQ(Names(Online("")),
              (std::vector<std::string>{"ANAlia", "Bruno", "Ana Souza", "Mariana"}));
    EXPECT_EQ(Names({{"searchType", "online"}}), Names(Online(""))) << "no searchString";

    // Only the public fields; the id as text, as the invitations carry it.
    const ApiResult reply = Search(Online("Bruno"));
    ASSERT_EQ(reply.status, 200) << reply.raw.body;
    ASSERT_EQ(reply.body.size(), 1u);
    const Json& bruno = reply.body[0];
    std::set<std::string> keys;
    for (const auto& [key, value] : bruno.items()) keys.insert(key);
    EXPECT_EQ(keys, (std::set<std::string>{"id", "name", "level", "thumbnail"}));
    EXPECT_TRUE(bruno["id"].is_string());
    EXPECT_TRUE(bruno["level"].is_number_integer());
    EXPECT_TRUE(bruno["thumbnail"].is_string());
}

// Online is being signed in on the real-time channel now: not a session
// alone, not a socket before its "SetUser", not once the last socket of the
// player has gone (a phone that dies, or one closed politely).
TEST_F(SearchUserTest, OnlineMeansSignedInOnTheChannelNow) {
    using Set = std::set<std::string>;
    const auto Online = [this] {
        const auto names = Names(SearchUserTest::Online("Ana"));
        return Set(names.begin(), names.end());
    };
    Player("Ana Sem Canal", false);
    const std::string dies = Player("Ana Cai");
    const std::string twice = Player("Ana Dupla");
    auto unsigned_ = Connect();
    const std::string waits = Player("Ana Espera", false);
    auto notYet = Connect();
    Sync(*notYet);
    EXPECT_EQ(Online(), (Set{"Ana Cai", "Ana Dupla"}));

    notYet->Send("SetUser", waits);
    ASSERT_TRUE(notYet->WaitFor("UserInfo").is_object());
    auto secondPhone = SignedIn(twice);
    EXPECT_EQ(Online(), (Set{"Ana Cai", "Ana Dupla", "Ana Espera"}));

    // Dropped without a word; the other of two phones closed: each leaves the
    // list once the server has seen the socket end.
    sockets[dies]->Kill();
    sockets[twice]->Kill();
    Set names = Online();
    for (int tries = 0; tries < 200 && names.contains("Ana Cai"); ++tries) names = Online();
    EXPECT_EQ(names, (Set{"Ana Dupla", "Ana Espera"}))
        << "a player with another open socket stays online";
    secondPhone->Kill();
    for (int tries = 0; tries < 200 && names.size() > 1; ++tries) names = Online();
    EXPECT_EQ(names, Set{"Ana Espera"});
}

TEST_F(SearchUserTest, WildcardsAndQuotesInTheTextAreLiteral) {
    for (const char* name : {"a_b", "a%b", "axb", "a\\b", "O'Neil"}) Player(name);
    struct Case {
        const char* search;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"_", {"a_b"}},      {"%", {"a%b"}},      {"a\\", {"a\\b"}},
        {"O'N", {"O'Neil"}}, {"' OR 1=1 --", {}}, {"%' OR name LIKE '%", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Names(Online(c.search)), c.names) << c.search;
}

TEST_F(SearchUserTest, LimitDisplayIsClampedToOneToFifty) {
    for (int i = 0; i < SearchFunctions::kMaxLimit + 2; ++i) Player("Jogador " + std::to_string(i));
    struct Case {
        Json limit;
        std::size_t count;
    };
    const Case cases[] = {
        {3, 3},
        {0, 1},
        {-7, 1},
        {1000, 50},
        {9007199254740993LL, 50},
        {18446744073709551615ULL, 50},
        {nullptr, SearchFunctions::kDefaultLimit},
        {4.0, 4},
    };
    for (const Case& c : cases) {
        Json fields = Online("Jogador");
        fields["limitDisplay"] = c.limit;
        EXPECT_EQ(Names(fields).size(), c.count) << c.limit.dump();
    }
}

TEST_F(SearchUserTest, RefusesWrongKindsAndHugeValuesAnswersNobodyForUnmatchableText) {
    Player("Ana Souza");
    struct Refused {
        const char* what;
        Json fields;
    };
    const Refused refused[] = {
        {"a number as text", {{"searchString", 5}, {"searchType", "online"}}},
        {"a list as text", {{"searchString", Json::array({"Ana"})}, {"searchType", "online"}}},
        {"no type", {{"searchString", "Ana"}}},
        {"a number as type", {{"searchString", "Ana"}, {"searchType", 1}}},
        {"an unknown type", {{"searchString", "Ana"}, {"searchType", "everyone"}}},
        {"a league without id", {{"searchType", "notInLeague_"}}},
        {"a league id that is no number", {{"searchType", "notInLeague_1 OR 1"}}},
        {"a limit as text", {{"searchType", "online"}, {"limitDisplay", "10"}}},
        {"a fractional limit", {{"searchType", "online"}, {"limitDisplay", 2.5}}},
        {"a limit past any integer", {{"searchType", "online"}, {"limitDisplay", 1e300}}},
        {"a huge text", {{"searchString", std::string(100'000, 'a')}, {"searchType", "online"}}},
        {"a huge type", {{"searchType", "online" + std::string(10'000, ' ')}}},
    };
    for (const Refused& c : refused) {
        const ApiResult reply = Search(c.fields);
        EXPECT_EQ(reply.status, 400) << c.what << ": " << reply.raw.body;
        EXPECT_EQ(reply.body.value("type", ""), "BADREQUEST") << c.what;
    }
    // Not an object at all; text that is no UTF-8 (the body as sent).
    EXPECT_EQ(Search(Json::array({1, 2})).status, 400);
    const ApiResult broken = CallRaw(
        "{\"searchUser\": {\"searchString\": \"\xC3\", \"searchType\": \"online\"}}", token);
    EXPECT_EQ(broken.status, 400) << broken.raw.body;

    // Text no name can hold finds nobody, without an error.
    EXPECT_EQ(Names(Online(std::string(61, 'a'))), std::vector<std::string>{});
    EXPECT_EQ(Names(Online("Ana\x01")), std::vector<std::string>{});
    // Leagues are not kept yet: nobody is outside one.
    EXPECT_EQ(Names({{"searchString", "Ana"}, {"searchType", "notInLeague_12"}}),
              std::vector<std::string>{});
}

TEST_F(SearchUserTest, NeedsASession) {
    for (const std::string& who : {std::string(), std::string("not-a-token")}) {
        const ApiResult reply = Call("searchUser", Online("Ana"), who);
        EXPECT_EQ(reply.status, 401) << reply.raw.body;
        EXPECT_EQ(reply.body.value("type", ""), "AUTH");
    }
}

TEST_F(SearchUserTest, AFloodFromOneAccountIsCutWithoutSlowingOthers) {
    const std::string other = Player("Bruno");
    spacing = 0;
    int answered = 0;
    int refused = 0;
    for (int i = 0; i < 200; ++i) {
        const ApiResult reply = Search(Online("Bru" + std::to_string(i % 3)));
        if (reply.status == 200) {
            ++answered;
        } else {
            EXPECT_EQ(reply.status, 429) << reply.raw.body;
            EXPECT_EQ(reply.body.value("type", ""), "TOOMANYREQUESTS");
            ++refused;
        }
    }
    EXPECT_EQ(answered, SearchFunctions::kSearchesPerSecond);
    EXPECT_EQ(refused, 200 - SearchFunctions::kSearchesPerSecond);
    // Another account searches at once; the flooder again a second later.
    EXPECT_EQ(Call("searchUser", Online("Ana"), other).status, 200);
    AdvanceClock(1000);
    EXPECT_EQ(Names(Online("Bru")), std::vector<std::string>{"Bruno"});
}

}  // namespace
}  // namespace server_test
