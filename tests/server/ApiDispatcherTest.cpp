/*
 * Drives the API dispatcher directly, without a network, using three small functions: one returns
 * the calling user, one throws a plain exception and one refuses with an ApiError. Run() turns a
 * body and a token into a call and hands back the reply, while a log listener gathers the messages
 * written meanwhile. The tests follow how each outcome becomes a status and a body, and how
 * instructions queued for a user are wrapped around that user's next answer.
 */
#include "server/api/ApiDispatcher.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include <stdexcept>

#include "engine/platform/Log.h"
#include "server/api/ApiError.h"
#include "tests/server/ServerFixture.h"

namespace server_test {
namespace {

using server::ApiCall;
using server::ApiDispatcher;
using server::FunctionTable;

// The dispatcher on its own, with functions made for the test.
class ApiDispatcherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        settings.dataDir = folder.Path();
        // The listener holds a pointer to this fixture, so TearDown() has to reset the log before
        // the fixture is destroyed.
        engine::Log::SetListener([this](engine::LogLevel, const std::string& m,
                                        const std::string&) { log.push_back(m); });
        table.Add("whoami", FunctionTable::Access::User, [](server::CallContext& call) {
            return Json{{"user", call.UserId()}, {"version", call.appVersion}};
        });
        // A plain exception and not an ApiError, so it takes the path for unexpected failures.
        table.Add("explode", FunctionTable::Access::Public,
                  [](server::CallContext&) -> Json { throw std::runtime_error("disk on fire"); });
        table.Add("refuse", FunctionTable::Access::Public, [](server::CallContext&) -> Json {
            throw server::ApiError(409, "CUSTOM", "Não pode.");
        });
    }
    void TearDown() override { engine::Log::Reset(); }

    server::ApiReply Run(const std::string& body, const std::string& token = "") {
        return dispatcher.Handle(ApiCall{body, token, "17.1", "", "req-1", "127.0.0.1"});
    }

    // Quiet before the members below start logging.
    struct Mute {
        // Member constructors run before SetUp(), so muting the log there would come too late for
        // the store and the rest.
        Mute() { engine::Log::SetEcho(false); }
    } mute;
    TempFolder folder;
    server::ServerSettings settings;
    // Time stands still here, so results do not depend on how long a test takes.
    server::Clock clock{[] { return int64_t(1'000); }};
    server::Store store{folder.Path(), 0};
    server::PasswordHasher hasher{1};
    server::InstructionQueue instructions;
    server::MailOutbox outbox{folder.Path() / "outbox"};
    server::Catalog catalog;
    boost::asio::io_context io;
    server::HashPool hashing{io.get_executor(), 1, 4, 4};
    server::SignInLimits limits{settings, clock};
    // Members are built in the order they are declared: the context needs those above it, and the
    // dispatcher needs the context and the table.
    server::ServerContext context{settings, store,  clock, hasher, instructions, outbox, catalog,
                                  hashing,  limits, "",    {}};
    FunctionTable table;
    ApiDispatcher dispatcher{context, table};
    std::vector<std::string> log;
};

TEST_F(ApiDispatcherTest, ServerFailureIsUnpredictedWithALoggedRequestId) {
    // The password in the fields gives the log check below something to search for.
    auto reply = Run("{\"explode\": {\"password\": \"segredo1\"}}");
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.body["type"], "UNPREDICTED");
    EXPECT_EQ(reply.body["error"], "Problemas para realizar a operação");
    EXPECT_EQ(reply.body["requestId"], "req-1");
    // The cause stays in the log, under the request id, without the fields.
    bool found = false;
    // The cause and the request id must stand on the same line, so that the id in a reply leads to
    // the cause.
    for (const auto& line : log) {
        if (line.find("req-1") != std::string::npos &&
            line.find("disk on fire") != std::string::npos) {
            found = true;
        }
        EXPECT_EQ(line.find("segredo1"), std::string::npos) << line;
    }
    EXPECT_TRUE(found);
}

TEST_F(ApiDispatcherTest, HandlerRefusalKeepsItsStatusAndType) {
    auto reply = Run("{\"refuse\": null}");
    EXPECT_EQ(reply.status, 409);
    // The whole body is compared, so an added requestId, as unexpected failures have, would fail
    // here.
    EXPECT_EQ(reply.body, (Json{{"error", "Não pode."}, {"type", "CUSTOM"}}));
}

TEST_F(ApiDispatcherTest, UserFunctionsGetTheCheckedUser) {
    const int64_t id = store.Users().Create({"a@b.co", "a@b.co", "A", "h", 1}, 0);
    const std::string token = store.Sessions().Create(id, "", 0);
    auto reply = Run("{\"whoami\": null}", token);
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body["user"], id);
    EXPECT_EQ(reply.body["version"], "17.1");
    EXPECT_EQ(Run("{\"whoami\": null}").body["type"], "AUTH");
}

TEST_F(ApiDispatcherTest, InstructionsRideOnSuccessAndOnErrorsOfThatUserOnly) {
    const int64_t ana = store.Users().Create({"a@b.co", "a@b.co", "A", "h", 1}, 0);
    const int64_t bia = store.Users().Create({"b@b.co", "b@b.co", "B", "h", 1}, 0);
    const std::string anaToken = store.Sessions().Create(ana, "", 0);
    const std::string biaToken = store.Sessions().Create(bia, "", 0);
    const Json logout{{"instruction", "logout"}, {"params", {{"message", "Tchau"}}}};
    const Json sendLogs{{"instruction", "sendLogs"}, {"params", nullptr}};
    instructions.Push(ana, logout);
    instructions.Push(ana, sendLogs);

    // Not for Bia.
    EXPECT_FALSE(Run("{\"whoami\": null}", biaToken).body.contains("instructions"));

    auto first = Run("{\"whoami\": null}", anaToken);
    ASSERT_EQ(first.status, 200);
    // Instructions arrive in the order they were pushed, and the function's own answer moves under
    // "original".
    EXPECT_EQ(first.body["instructions"], Json::array({logout, sendLogs}));
    EXPECT_EQ(first.body["original"]["user"], ana);
    // The answer before this one emptied the queue, so the same call now gets its plain body back.
    EXPECT_FALSE(Run("{\"whoami\": null}", anaToken).body.contains("instructions"));

    instructions.Push(ana, sendLogs);
    // A public function needs no user, yet the token still decides whose instructions ride along.
    auto failed = Run("{\"refuse\": null}", anaToken);
    EXPECT_EQ(failed.status, 409);
    EXPECT_EQ(failed.body["instructions"], Json::array({sendLogs}));
    EXPECT_EQ(failed.body["original"], (Json{{"error", "Não pode."}, {"type", "CUSTOM"}}));
    // The type stays at the top level as well, so an error can be recognised without unwrapping
    // "original".
    EXPECT_EQ(failed.body["type"], "CUSTOM");
}

}  // namespace
}  // namespace server_test
