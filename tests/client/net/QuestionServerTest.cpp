// The bank download end to end against the reference server: the version
// the start-up synchronisation reports, the compressed and the plain answer,
// and the bank the device then holds.

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>

#include "client/data/Compress.h"
#include "client/data/LocalStorage.h"
#include "client/net/Server.h"
#include "engine/net/HttpClient.h"
#include "tests/client/net/ServerTestFixture.h"

namespace vorn::test {
namespace {

using Status = Server::QuestionStatus;

// The seed bank the reference server ships.
constexpr std::size_t kSeedCategories = 14;
constexpr std::size_t kSeedQuestions = 682;

class QuestionServerTest : public ServerTestFixture {
  protected:
    // The synchronisation's answer for the bank version the device holds.
    JSON SyncVersion() {
        Outcome o = CallAndWait(
            "userProgress",
            JSON::Rec(
                {{"returnInfos", JSON::Rec({{"questions", Server::QuestionsLastUpdate()}})}}));
        EXPECT_EQ(o.calls, 1) << o.error.ToString();
        return o.value["questionsLastUpdate"];
    }

    // What "/getQuestions" answers on the wire, without the client.
    engine::HttpResponse RawBank() {
        engine::HttpRequest request;
        request.method = engine::HttpMethod::Post;
        request.url = base + "/getQuestions";
        request.body = "{}";
        engine::HttpResponse got;
        bool done = false;
        engine::HttpClient::Send(request, [&](const engine::HttpResponse& r) {
            got = r;
            done = true;
        });
        EXPECT_TRUE(Pump([&] { return done; }));
        return got;
    }
};

TEST_F(QuestionServerTest, DownloadsTheSeedBankCompressedOrPlain) {
    for (const bool compressed : {true, false}) {
        SCOPED_TRACE(compressed ? "gzip" : "plain");
        TearDown();
        SetUp();
        if (!compressed) {
            settings.compressThreshold = std::numeric_limits<std::size_t>::max();
            RestartServer();
        }
        InitAgainstServer();
        SignIn("ana@example.com");

        const engine::HttpResponse raw = RawBank();
        ASSERT_EQ(raw.status, 200);
        const std::string* comp = raw.headers.Find("_comp");
        EXPECT_EQ(comp != nullptr && *comp == "gzip", compressed);
        const std::string bankText = compressed ? DecompressString(raw.body) : raw.body;

        const JSON version = SyncVersion();
        ASSERT_TRUE(version.AsBool()) << "the server names a newer bank";
        const std::string* header = raw.headers.Find("_questionsVersion");
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(std::to_string(version.AsLong()), *header);

        ASSERT_TRUE(Server::CheckQuestionsLastUpdate(version));
        EXPECT_EQ(Server::questionStatus(), Status::LOADING);
        ASSERT_TRUE(Pump([] { return Server::questionStatus() != Status::LOADING; }));
        ASSERT_EQ(Server::questionStatus(), Status::DONE);

        EXPECT_EQ(Server::questionsCrude().size(), kSeedCategories);
        std::size_t questions = 0;
        for (const auto& [category, lines] : Server::questionsCrude()) {
            SCOPED_TRACE("category " + category);
            EXPECT_FALSE(lines.empty());
            for (std::string_view line : lines) {
                const JSON question = JSON::Parse(line);
                ASSERT_TRUE(question.IsMap()) << line;
                EXPECT_EQ(question["id"].type(), JSONTYPE::LONG);
                EXPECT_EQ(Server::LineId(line), question["id"].AsInt());
                EXPECT_FALSE(question["question"].Str().empty());
                EXPECT_EQ(question["options"].Count(), 3u);
            }
            questions += lines.size();
        }
        EXPECT_EQ(questions, kSeedQuestions);
        // The file holds the expanded text, unchanged.
        EXPECT_EQ(LocalStorage::ReadCrypto(Server::QuestionsFilePath()), bankText);
        EXPECT_EQ(Server::QuestionsLastUpdate(), version.AsLong());

        // Now that the device holds it, the server names no newer bank.
        EXPECT_TRUE(SyncVersion().IsNull());
    }
}

TEST_F(QuestionServerTest, AfterAFailedDownloadTheNextStartAsksAgain) {
    InitAgainstServer();
    SignIn("ana@example.com");
    const std::string api = Server::serverURL();
    const JSON version = SyncVersion();
    ASSERT_TRUE(version.AsBool());

    // First start: told of the bank, but the download cannot get through.
    Server::SetServerURL(DeadBase());
    ASSERT_TRUE(Server::CheckQuestionsLastUpdate(version));
    ASSERT_TRUE(Pump([] { return Server::questionStatus() != Status::LOADING; }));
    EXPECT_EQ(Server::questionStatus(), Status::FAIL);
    EXPECT_EQ(CountClientLogStartingWith("GetServerQuestions ERROR: "), 1);
    Server::SetServerURL(api);

    // Next start: the device still holds no version, so it is told again.
    Server::ServerQuestions::Reset();
    LocalStorage::ResetRegistry();
    const JSON again = SyncVersion();
    ASSERT_EQ(again.AsLong(), version.AsLong());
    ASSERT_TRUE(Server::CheckQuestionsLastUpdate(again));
    ASSERT_TRUE(Pump([] { return Server::questionStatus() != Status::LOADING; }));
    ASSERT_EQ(Server::questionStatus(), Status::DONE);
    const std::string held = LocalStorage::ReadCrypto(Server::QuestionsFilePath());

    // Told of a newer bank that cannot be fetched, the device plays on the
    // bank it holds and keeps that bank's version.
    Server::SetServerURL(DeadBase());
    Server::LoadServerQuestions(version.AsLong() + 1);
    ASSERT_TRUE(Pump([] { return Server::questionStatus() != Status::LOADING; }));
    EXPECT_EQ(Server::questionStatus(), Status::DONE);
    EXPECT_EQ(Server::questionsCrude().size(), kSeedCategories);
    EXPECT_EQ(Server::QuestionsLastUpdate(), version.AsLong());
    EXPECT_EQ(LocalStorage::ReadCrypto(Server::QuestionsFilePath()), held);
    Server::SetServerURL(api);
}

}  // namespace
}  // namespace vorn::test
