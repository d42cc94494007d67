#include <gtest/gtest.h>

#include <thread>

#include "engine/platform/Log.h"
#include "server/GameServer.h"
#include "server/api/Json.h"
#include "tests/server/StoreBackendFixture.h"
#include "tests/server/TestHttpClient.h"

namespace server_test {
namespace {

using server::Json;

constexpr int64_t kT = 1'699'000'000'000;  // progress times, before the servers' clock

// Two servers on one store, as two instances of a cluster behind a balancer:
// each has its own data folder, I/O thread and store connection.
class StoreTwoInstancesTest : public StoreBackendTest {
  protected:
    void SetUp() override {
        StoreBackendTest::SetUp();
        if (IsSkipped()) return;
        engine::Log::SetEcho(false);
        for (int i = 0; i < 2; ++i) {
            server::ServerSettings settings;
            settings.port = 0;
            settings.dataDir = Folder().Path() / ("instance" + std::to_string(i));
            settings.storeUrl = Url();
            settings.pbkdf2Iterations = 1000;
            settings.compressThreshold = 1u << 30;
            servers_[i] = std::make_unique<server::GameServer>(
                settings, server::Clock([] { return int64_t{1'700'000'000'000}; }));
            ports_[i] = servers_[i]->Start();
        }
    }
    void TearDown() override {
        for (auto& s : servers_) {
            if (s) s->Stop();
        }
        engine::Log::Reset();
        StoreBackendTest::TearDown();
    }

    Json Call(int instance, const std::string& function, const Json& fields,
              const std::string& token = "") const {
        std::vector<std::pair<std::string, std::string>> headers{
            {"Content-Type", "application/json"}, {"_version", "17.1"}};
        if (!token.empty()) headers.emplace_back("_token", token);
        const TestReply reply = TestHttpClient("127.0.0.1", ports_[instance])
                                    .Post("/app", Json{{function, fields}}.dump(), headers);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return Json::parse(reply.body, nullptr, false);
    }

    std::unique_ptr<server::GameServer> servers_[2];
    uint16_t ports_[2] = {0, 0};
};

Json Score(int64_t t, int64_t category) {
    return {{"type", "score"},
            {"datetime", t},
            {"info",
             {{"score", 1},
              {"total_corrects", 1},
              {"total_answers", 1},
              {"type", "SINGLE"},
              {"categoryId", category}}}};
}

// A device whose answers were lost sends its records again, and a balancer
// may take the second sending to the other instance while the first is
// still being applied: a thousand records, each sent once to each instance
// at the same time, count once each.
TEST_P(StoreTwoInstancesTest, RecordsSentToBothInstancesAtOnceCountOnce) {
    constexpr int kRecords = 1000;
    constexpr int kPerCall = 50;
    constexpr int64_t kCategory = 5;
    Call(0, "register",
         {{"email", "ana@example.com"},
          {"name", "Ana"},
          {"password", "segredo1"},
          {"agree_terms_conditions", 1},
          {"deviceId", "device-1"}});
    // Signed in on one instance, known to the other through the store.
    const std::string token =
        Call(1, "login",
             {{"login", "ana@example.com"}, {"password", "segredo1"}, {"deviceId", "device-1"}})
            .value("token", "");
    ASSERT_FALSE(token.empty());

    int applied[2] = {0, 0}, repeated[2] = {0, 0};
    auto send = [&](int instance) {
        for (int call = 0; call < kRecords / kPerCall; ++call) {
            // The two instances go through the records in opposite orders.
            const int first = instance == 0 ? call * kPerCall : kRecords - (call + 1) * kPerCall;
            std::vector<Json> list;
            for (int n = first; n < first + kPerCall; ++n) list.push_back(Score(kT + n, kCategory));
            const Json answer = Call(instance, "userProgress",
                                     {{"progressList", list}, {"returnInfos", nullptr}}, token);
            applied[instance] += answer["progressResult"].value("applied", 0);
            repeated[instance] += answer["progressResult"].value("repeated", 0);
        }
    };
    std::thread a(send, 0), b(send, 1);
    a.join();
    b.join();

    EXPECT_EQ(applied[0] + applied[1], kRecords);
    EXPECT_EQ(repeated[0] + repeated[1], kRecords);
    const Json scores =
        Call(0, "userProgress", {{"progressList", Json::array()}, {"returnInfos", {{"scores", 1}}}},
             token)["scores"];
    const Json category =
        scores.is_object() ? scores.value(std::to_string(kCategory), Json()) : Json();
    ASSERT_TRUE(category.is_object()) << scores.dump();
    EXPECT_EQ(category.value("score", int64_t{-1}), kRecords) << scores.dump();
    EXPECT_EQ(category.value("total_answers", int64_t{-1}), kRecords) << scores.dump();
}

VORN_STORE_BACKENDS(StoreTwoInstancesTest);

}  // namespace
}  // namespace server_test
