// The bank download against a scripted HTTP server: the request it makes,
// its status while it runs, and what a failed or unusable answer leaves.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

#include "client/net/Server.h"
#include "tests/client/net/QuestionBankFixture.h"
#include "tests/engine/net/HttpPump.h"
#include "tests/engine/net/TestHttpServer.h"

namespace vorn::test {
namespace {

using Status = Server::QuestionStatus;

// Both banks have id 1 as the first line of category 5 and differ in its question, so that one
// line tells which bank is in use. Category 7 and id 2 exist only in the new one.
const std::string kOldBank = kDeg + "5" + kDeg + QuestionLine(1, "antiga");
const std::string kNewBank = kDeg + "5" + kDeg + QuestionLine(1, "nova") + "\n" + QuestionLine(2) +
                             kDeg + "7" + kDeg + QuestionLine(9);

// A test sets the scripted answer, starts LoadServerQuestions and pumps until the status leaves
// LOADING. It then checks the status, the bank in memory, the file and the stored version, which
// together show whether a download was taken over in full or not at all.
class QuestionDownloadTest : public QuestionBankFixture {
  protected:
    void SetUp() override {
        QuestionBankFixture::SetUp();
        server = std::make_unique<TestHttpServer>([this](const ReceivedRequest&) {
            // The test may replace the answer while the server is handling requests, so both sides
            // take the same lock.
            std::lock_guard lock(answerMutex);
            return answer;
        });
        // The base SetUp resets the client, which also drops the server address, so it is set
        // afterwards.
        Server::SetServerURL(server->Url(""));
    }
    void TearDown() override {
        // Transfers end before their server goes. The server is declared ahead of answer and
        // answerMutex and would be destroyed after them, so it is stopped here, while its handler
        // can still use both.
        engine::HttpClient::Reset();
        server.reset();
        QuestionBankFixture::TearDown();
    }

    void Answer(CannedResponse response) {
        std::lock_guard lock(answerMutex);
        answer = std::move(response);
    }
    // Drives the HTTP client until the download has ended.
    static bool PumpDownload() {
        // This returns at once when no download is running, so it only makes sense after one was
        // started.
        return PumpHttpUntil([] { return Server::questionStatus() != Status::LOADING; });
    }
    // A new process talking to the scripted server.
    void Fresh() {
        Restart();
        Server::SetServerURL(server->Url(""));
    }
    // A device holding the old bank at version 5.
    static void HoldOldBank() {
        // File and version both go to disk, so they are still there after a restart.
        WriteBankFile(kOldBank);
        StoreVersion(JSON(5));
    }

    std::unique_ptr<TestHttpServer> server;
    std::mutex answerMutex;
    // Unless a test changes it, the server answers 200 with the new bank and does not hold the
    // answer back.
    CannedResponse answer{200, {}, kNewBank, ""};
};

TEST_F(QuestionDownloadTest, PostsAnEmptyObjectOutsideTheApiEnvelope) {
    // With a token set, its absence from the request shows that the download leaves it out, not
    // that there was none to send.
    Server::SetToken("segredo-da-sessao");
    Server::LoadServerQuestions(1'700'000'000'999);
    // The status changes inside the call, before anything is pumped, which is what lets
    // PumpDownload wait on it.
    EXPECT_EQ(Server::questionStatus(), Status::LOADING);
    ASSERT_TRUE(PumpDownload());

    ASSERT_EQ(server->ReceivedCount(), 1u);
    const ReceivedRequest request = server->Received().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/getQuestions");
    EXPECT_EQ(request.body, "{}");
    EXPECT_EQ(request.Header("Content-Type"), "application/json");
    EXPECT_FALSE(request.HasHeader("_token"));
    EXPECT_FALSE(request.HasHeader("_version"));
    // Not a queued API call.
    EXPECT_EQ(Server::numRequests(), 0);

    EXPECT_EQ(CountLog(engine::LogLevel::Info, "GetServerQuestions 1700000000999"), 1);
    // The logged size counts bytes, so each degree sign counts as two.
    EXPECT_EQ(CountLog(engine::LogLevel::Info,
                       "GetServerQuestions resp " + std::to_string(kNewBank.size())),
              1);
}

TEST_F(QuestionDownloadTest, ASuccessfulDownloadIsSavedUsedAndVersioned) {
    HoldOldBank();
    // Id 2 is missing from the old bank and is the second line of category 5 in the new one. The
    // index 1 expected below can therefore only come from priorities built against the download.
    SetStoredPriorities(R"({"5":[{"prob":0.5,"idRanges":[{"begin":2,"end":2}]}]})");
    Server::LoadServerQuestions(77);
    ASSERT_TRUE(PumpDownload());

    EXPECT_EQ(Server::questionStatus(), Status::DONE);
    EXPECT_EQ(Bank().at("5").at(0), QuestionLine(1, "nova"));
    EXPECT_EQ(Bank().at("7").size(), 1u);
    EXPECT_EQ(Server::questionPriorities().at("5").at(0).questionsIndex,
              (std::vector<std::int32_t>{1}));
    EXPECT_EQ(ReadBankFile(), kNewBank);

    // The version is on disk: a new process holds it.
    Restart();
    // 77 is the number passed to LoadServerQuestions; it replaces the 5 stored with the old bank.
    EXPECT_EQ(Server::QuestionsLastUpdate(), 77);
}

TEST_F(QuestionDownloadTest, TheFileIsNotReadWhileADownloadRuns) {
    HoldOldBank();
    // The last field names a gate: the server holds this answer until Release("bank"), which keeps
    // the download running for the checks in between.
    Answer({200, {}, kNewBank, "bank"});
    Server::LoadServerQuestions(8);
    // Let the request reach the server before anything else happens.
    ASSERT_TRUE(PumpHttpUntil([&] { return server->ReceivedCount() == 1; }));

    Server::LoadLocalQuestions();
    EXPECT_EQ(Server::questionStatus(), Status::LOADING);
    // A usable old bank is on disk, so an empty map shows that the file was left unread.
    EXPECT_TRUE(Server::questionsCrude().empty());
    // A second download while one runs is not started.
    Server::LoadServerQuestions(9);
    // Version 10 would be newer than 8, yet the answer is false because a download is already
    // running.
    EXPECT_FALSE(Server::CheckQuestionsLastUpdate(JSON(10)));

    server->Release("bank");
    ASSERT_TRUE(PumpDownload());
    EXPECT_EQ(Server::questionStatus(), Status::DONE);
    EXPECT_EQ(Bank().at("5").at(0), QuestionLine(1, "nova"));
    EXPECT_EQ(server->ReceivedCount(), 1u);
    // The version belongs to the download that ran. Neither the 9 nor the 10 asked for meanwhile
    // may be stored with this bank.
    EXPECT_EQ(Server::QuestionsLastUpdate(), 8);
}

struct FailureCase {
    const char* name;
    CannedResponse response;
};

// Both failure tests use this list and differ only in whether the device holds a bank. Three of
// the entries answer 200, so the status code alone must not make a download count as good.
const std::vector<FailureCase>& Failures() {
    static const std::vector<FailureCase> cases = {
        {"HTTP 500 with an error object", {500, {}, R"({"error":"Falhou","type":"SERVER"})", ""}},
        {"HTTP 503 with a page", {503, {}, "<html>fora do ar</html>", ""}},
        {"200 without a category", {200, {}, "sem perguntas", ""}},
        {"200 with an empty body", {200, {}, "", ""}},
        {"a compressed body that cannot be expanded", {200, {{"_comp", "gzip"}}, "!!!", ""}},
    };
    return cases;
}

TEST_F(QuestionDownloadTest, AFailedDownloadPlaysOnTheBankOnTheDevice) {
    for (const FailureCase& c : Failures()) {
        SCOPED_TRACE(c.name);
        // The restart comes before the old bank is written, so the state of the case before is
        // gone when this one starts.
        Fresh();
        HoldOldBank();
        Answer(c.response);
        const int warningsBefore =
            CountLog(engine::LogLevel::Warning, "GetServerQuestions ERROR: ");

        Server::LoadServerQuestions(9);
        ASSERT_TRUE(PumpDownload());
        EXPECT_EQ(
            CountLog(engine::LogLevel::Warning, "GetServerQuestions ERROR: ") - warningsBefore, 1);
        // DONE says that a bank is ready to play, not that the download worked; the warning
        // counted above is the sign of the failure.
        EXPECT_EQ(Server::questionStatus(), Status::DONE);
        EXPECT_EQ(Bank().at("5").at(0), QuestionLine(1, "antiga"));
        // Nothing on the device changed: the next start asks again.
        EXPECT_EQ(ReadBankFile(), kOldBank);
        Restart();
        // Storing 9 here would make the next start claim a bank the device never received.
        EXPECT_EQ(Server::QuestionsLastUpdate(), 5);
    }
}

TEST_F(QuestionDownloadTest, AFailedDownloadWithoutABankOnTheDeviceFails) {
    for (const FailureCase& c : Failures()) {
        SCOPED_TRACE(c.name);
        Fresh();
        Answer(c.response);
        Server::LoadServerQuestions(9);
        ASSERT_TRUE(PumpDownload());
        EXPECT_EQ(Server::questionStatus(), Status::FAIL);
        EXPECT_TRUE(Server::questionsCrude().empty());
        // A bad answer must not be written to disk. It also means the next case starts without a
        // file and needs no cleaning up.
        EXPECT_FALSE(std::filesystem::exists(Server::QuestionsFilePath()));
        EXPECT_EQ(Server::QuestionsLastUpdate(), 1);
        // The start-up's local load does not change that.
        Server::LoadLocalQuestions();
        EXPECT_EQ(Server::questionStatus(), Status::FAIL);
    }
}

TEST_F(QuestionDownloadTest, AnUnreachableServerFallsBackToo) {
    HoldOldBank();
    // Nothing listens on this port, so the failure comes from the connection and there is no HTTP
    // answer to judge. The address replaces the one from SetUp.
    Server::SetServerURL("http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()));
    Server::LoadServerQuestions(9);
    ASSERT_TRUE(PumpDownload());
    EXPECT_EQ(Server::questionStatus(), Status::DONE);
    EXPECT_EQ(CountLog(engine::LogLevel::Warning, "GetServerQuestions ERROR: "), 1);
    EXPECT_EQ(Server::QuestionsLastUpdate(), 5);
}

TEST_F(QuestionDownloadTest, AnIdWithoutItsBlockEndsTheDownloadAnyway) {
    Answer({200, {}, kDeg + "5" + kDeg + QuestionLine(1) + kDeg + "7", ""});
    Server::LoadServerQuestions(3);
    // The wait itself is part of the check: if the unpaired id stopped the processing, the status
    // would stay at LOADING.
    ASSERT_TRUE(PumpDownload());
    EXPECT_EQ(Server::questionStatus(), Status::DONE);
    // Category 5 is complete and is kept; only 7, which has no block, is left out and named in the
    // warning.
    EXPECT_EQ(Bank(), (std::map<std::string, std::vector<std::string>>{{"5", {QuestionLine(1)}}}));
    EXPECT_EQ(CountLog(engine::LogLevel::Warning, "FillQuestionsCrude: category 7"), 1);
}

TEST_F(QuestionDownloadTest, ADownloadEndingAfterAResetIsDropped) {
    Answer({200, {}, kNewBank, "late"});
    Server::LoadServerQuestions(4);
    // The request has to be at the server before the reset, so that an answer is really
    // outstanding when the state is cleared.
    ASSERT_TRUE(PumpHttpUntil([&] { return server->ReceivedCount() == 1; }));
    Server::Reset();
    server->Release("late");
    // The reset has already moved the status away from LOADING, so PumpDownload would return too
    // early; the wait is for the transfer itself to finish.
    ASSERT_TRUE(PumpHttpUntil([] { return engine::HttpClient::ActiveCount() == 0; }));
    EXPECT_EQ(Server::questionStatus(), Status::NONE);
    EXPECT_TRUE(Server::questionsCrude().empty());
    // A late answer may neither change the status, nor fill the bank, nor write its file.
    EXPECT_FALSE(std::filesystem::exists(Server::QuestionsFilePath()));
}

}  // namespace
}  // namespace vorn::test
