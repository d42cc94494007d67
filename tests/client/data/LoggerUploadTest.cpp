/*
 * Checks when the log file is uploaded and what the answer does to it. An error, a server
 * instruction or Logger::Send() asks for an upload and raises the owed count. If nothing holds it
 * back, the buffer is written and the file sent. A success removes the sent text and is followed
 * by a wait of ten seconds; a failure keeps the file and is followed by sixty. What is still owed
 * goes with a later message, even in a new process. Tests drive this with PumpUpload() for the
 * network and Advance() for the waits.
 */
#include <string>
#include <vector>

#include "client/data/Compress.h"
#include "client/data/PPrefs.h"
#include "engine/platform/Device.h"
#include "tests/client/data/LoggerFixture.h"
#include "tests/engine/net/TestHttpServer.h"

namespace vorn::test {
namespace {

class LoggerUploadTest : public LoggerFixture {
  protected:
    static bool Contains(const std::vector<std::string>& lines, const std::string& line) {
        for (const auto& l : lines) {
            if (l == line) return true;
        }
        return false;
    }
    static bool AnyStartsWith(const std::vector<std::string>& lines, const std::string& prefix) {
        for (const auto& l : lines) {
            if (l.starts_with(prefix)) return true;
        }
        return false;
    }
    // Leaves out the time and joins level and text, as in "W aviso", so tests can match both at
    // once without knowing the clock.
    static std::vector<std::string> Texts(const std::vector<LogFileEntry>& entries) {
        std::vector<std::string> texts;
        for (const auto& e : entries) texts.push_back(std::string(1, e.level) + " " + e.str);
        return texts;
    }
};

const std::vector<std::pair<std::string, std::string>> kJson = {
    {"Content-Type", "application/json"}};

TEST_F(LoggerUploadTest, AnErrorUploadsTheWholeFileAndEmptiesIt) {
    PPrefs::Set("deviceID", "device-42");
    ASSERT_TRUE(Logger::Init());
    engine::Log::Info("Olá \xE2\x80\x94 informação");
    engine::Log::Warning("aviso");
    EXPECT_FALSE(Logger::sendingLogs());
    engine::Log::Error("Falhou tudo");
    ASSERT_TRUE(Logger::sendingLogs());
    EXPECT_EQ(Owed(), 1);
    // Read before the upload is pumped, because a success empties the file. This copy is what the
    // server must have received.
    const std::string sent = FileText();
    ASSERT_EQ(Parse(sent).size(), 3u) << "written before the upload";

    ASSERT_TRUE(PumpUpload());
    const auto uploads = StoredUploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].text, sent);
    EXPECT_EQ(uploads[0].deviceId, "device-42");
    EXPECT_EQ(uploads[0].version, engine::Device::GetAppVersion());

    EXPECT_EQ(FileText(), "");
    EXPECT_EQ(Owed(), 0);
    // The answer is logged after the sent text was removed, so its entry waits in the buffer and
    // goes out with the next upload.
    EXPECT_TRUE(Contains(Buffered(), "L SendLogs resp : {\"success\":true,\"id\":1}"))
        << ::testing::PrintToString(Buffered());
}

TEST_F(LoggerUploadTest, ASecondErrorWithinTenSecondsOfASuccessOnlyRaisesTheOwedCount) {
    ASSERT_TRUE(Logger::Init());
    engine::Log::Error("primeiro");
    ASSERT_TRUE(PumpUpload());
    ASSERT_EQ(StoredUploads().size(), 1u);

    Advance(5);
    engine::Log::Error("segundo");
    EXPECT_FALSE(Logger::sendingLogs());
    EXPECT_EQ(Owed(), 1);
    // 5 + 4.5 = 9.5 s is still inside the wait, and the 0.6 s below make it 10.1. The message in
    // between shows that plain information neither starts the upload early nor raises the count.
    Advance(4.5);
    engine::Log::Info("ainda cedo");
    EXPECT_FALSE(Logger::sendingLogs());
    EXPECT_EQ(Owed(), 1);

    Advance(0.6);
    engine::Log::Info("agora");
    ASSERT_TRUE(Logger::sendingLogs()) << "the owed upload goes with the first message after 10 s";
    ASSERT_TRUE(PumpUpload());
    const auto uploads = StoredUploads();
    ASSERT_EQ(uploads.size(), 2u);
    // The second upload holds what gathered since the first: its answer, the error that had to
    // wait, and the messages up to the one that started it.
    const auto texts = Texts(Parse(uploads[1].text));
    EXPECT_TRUE(AnyStartsWith(texts, "L SendLogs resp : ")) << ::testing::PrintToString(texts);
    EXPECT_TRUE(Contains(texts, "E segundo STACKTRACE: "));
    EXPECT_TRUE(Contains(texts, "L ainda cedo"));
    EXPECT_TRUE(Contains(texts, "L agora"));
    EXPECT_EQ(Owed(), 0);
}

TEST_F(LoggerUploadTest, ANetworkFailureWaitsSixtySecondsAndStaysOwed) {
    Server::SetServerURL(DeadBase());
    ASSERT_TRUE(Logger::Init());
    engine::Log::Error("sem rede");
    ASSERT_TRUE(PumpUpload());
    EXPECT_EQ(Owed(), 1);
    EXPECT_EQ(Logger::numSendLogsServerErrors(), 0) << "not a refusal";
    EXPECT_TRUE(AnyStartsWith(Buffered(), "W SendLogs ERROR : {"))
        << ::testing::PrintToString(Buffered());
    // Only the original error is in the file. The warning about the failed upload is still in the
    // buffer.
    EXPECT_EQ(Parse(FileText()).size(), 1u) << "the file is kept";

    // The server can be reached again from here on, so only the wait holds the upload back: 59 s
    // is too early, 60.1 s is enough.
    Server::SetServerURL(base);
    Advance(59);
    engine::Log::Info("cedo");
    EXPECT_FALSE(Logger::sendingLogs());
    EXPECT_EQ(Owed(), 1);

    Advance(1.1);
    engine::Log::Info("tarde");
    ASSERT_TRUE(Logger::sendingLogs());
    ASSERT_TRUE(PumpUpload());
    const auto uploads = StoredUploads();
    ASSERT_EQ(uploads.size(), 1u);
    const auto texts = Texts(Parse(uploads[0].text));
    // Order is kept across the failure: the oldest entry comes first, and the message that started
    // the retry is the last one in it.
    EXPECT_EQ(texts.front(), "E sem rede STACKTRACE: ");
    EXPECT_TRUE(AnyStartsWith(texts, "W SendLogs ERROR : "));
    EXPECT_TRUE(Contains(texts, "L cedo"));
    EXPECT_EQ(texts.back(), "L tarde");
    EXPECT_EQ(Owed(), 0);
}

TEST_F(LoggerUploadTest, AnOwedUploadSurvivesARestart) {
    Server::SetServerURL(DeadBase());
    ASSERT_TRUE(Logger::Init());
    engine::Log::Error("antes de fechar");
    ASSERT_TRUE(PumpUpload());
    ASSERT_EQ(Owed(), 1);
    // Writes the buffer to the file. Entries held only in memory would not reach the next process.
    Logger::OnQuitApp();

    NewProcess();
    Server::SetServerURL(base);
    EXPECT_EQ(Owed(), 1);
    ASSERT_TRUE(Logger::Init());
    // The first message of the new process sends at once, with no Advance() past the sixty
    // seconds. The owed count survives the restart, but the wait does not hold the new process
    // back.
    engine::Log::Info("novo processo");
    ASSERT_TRUE(Logger::sendingLogs());
    ASSERT_TRUE(PumpUpload());
    const auto uploads = StoredUploads();
    ASSERT_EQ(uploads.size(), 1u);
    const auto texts = Texts(Parse(uploads[0].text));
    EXPECT_EQ(texts.front(), "E antes de fechar STACKTRACE: ");
    EXPECT_EQ(texts.back(), "L novo processo");
    EXPECT_EQ(Owed(), 0);
}

TEST_F(LoggerUploadTest, FailuresAreRefusalsOnlyWhenTheServerSaysSo) {
    // One server plays all the cases: the path in the base URL comes before the request's own, so
    // "/json" gives a target starting with "/json/" and picks the answer.
    TestHttpServer fake([](const ReceivedRequest& request) -> CannedResponse {
        if (request.target.starts_with("/json/")) {
            return {500, kJson, "{\"error\":\"Falhou\",\"type\":\"SERVER\"}", ""};
        }
        if (request.target.starts_with("/list/")) return {500, kJson, "[\"SERVER\"]", ""};
        if (request.target.starts_with("/conn/")) {
            return {503, kJson, "{\"error\":\"caiu\",\"type\":\"CONNECTION\"}", ""};
        }
        return {500, {}, "<html>erro</html>", ""};
    });
    struct Case {
        const char* base;
        bool refusal;
    };
    // A refusal is a JSON object with an error whose type is not CONNECTION. The status alone does
    // not decide: all four answers are 500 or 503. HTML is not JSON, and the list is JSON but not
    // an object, so both count as network failures.
    const Case cases[] = {{"/json", true}, {"/html", false}, {"/list", false}, {"/conn", false}};
    for (const Case& c : cases) {
        // Clears the refusal count and the wait left by the previous case. Without it the next
        // error could not start an upload at once, and the count would add up.
        Logger::Reset();
        Server::SetServerURL(fake.Url(c.base));
        ASSERT_TRUE(Logger::Init());
        engine::Log::Error("falha");
        ASSERT_TRUE(PumpUpload()) << c.base;
        EXPECT_EQ(Logger::numSendLogsServerErrors(), c.refusal ? 1 : 0) << c.base;
        EXPECT_TRUE(
            AnyStartsWith(Buffered(), std::string(c.refusal ? "E" : "W") + " SendLogs ERROR : "))
            << c.base << " " << ::testing::PrintToString(Buffered());
    }
}

TEST_F(LoggerUploadTest, ThreeRefusalsSwitchTheLoggerOffAndTheNextStartReportsIt) {
    TestHttpServer refusing([](const ReceivedRequest&) -> CannedResponse {
        return {500, kJson, "{\"error\":\"Falhou\",\"type\":\"SERVER\"}", ""};
    });
    PPrefs::Set("deviceID", "device-7");
    Server::SetServerURL(refusing.Url(""));
    ASSERT_TRUE(Logger::Init());
    engine::Log::Error("erro 1");
    const std::string firstSent = FileText();
    for (int i = 1; i <= 3; ++i) {
        if (i > 1) {
            // Passes the sixty-second wait after a failure. The first round needs no step, because
            // the error before the loop has already started its upload.
            Advance(61);
            engine::Log::Info("tentativa " + std::to_string(i));
        }
        ASSERT_TRUE(Logger::sendingLogs()) << i;
        ASSERT_TRUE(PumpUpload()) << i;
        EXPECT_EQ(Logger::numSendLogsServerErrors(), i);
        // The logger stays on through two refusals and is switched off by the third.
        EXPECT_EQ(Logger::logERROR(), i == 3);
    }
    EXPECT_EQ(engine::Prefs::GetString(Logger::PREF_ERROR_IN_LOG),
              "ERROR_IN_LOG : TOO MANY SendLogsServerErrors! STACKTRACE: ");

    // The upload request: a plain POST with the three fields in order.
    const auto received = refusing.Received();
    ASSERT_EQ(received.size(), 3u);
    const ReceivedRequest& first = received[0];
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.target, "/sendLogs");
    EXPECT_EQ(first.Header("Content-Type"), "application/json");
    EXPECT_FALSE(first.HasHeader("_token"));
    EXPECT_FALSE(first.HasHeader("_version"));
    const JSON body = JSON::Parse(first.body);
    ASSERT_TRUE(body.IsMap()) << first.body;
    // Walks the map in its own order, so the comparison checks the order of the fields as well as
    // their names.
    std::vector<std::string> keys;
    for (const auto& [key, value] : *body.dict()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"logs", "deviceId", "version"}));
    // The log travels compressed, so it is unpacked before it is compared with the file as it
    // stood at the first error.
    EXPECT_EQ(DecompressString(body["logs"].Str()), firstSent);
    EXPECT_EQ(body["deviceId"].Str(), "device-7");
    EXPECT_EQ(body["version"].Str(), engine::Device::GetAppVersion());

    NewProcess();
    Server::SetServerURL(base);
    ASSERT_TRUE(Logger::Init());
    // The test logs nothing here. Init() reports the saved failure as an error, and that error
    // starts the upload.
    ASSERT_TRUE(Logger::sendingLogs());
    ASSERT_TRUE(PumpUpload());
    const auto uploads = StoredUploads();
    ASSERT_EQ(uploads.size(), 1u);
    const auto texts = Texts(Parse(uploads[0].text));
    EXPECT_EQ(texts.front(), "E erro 1 STACKTRACE: ") << "the old entries go too";
    EXPECT_EQ(texts.back(),
              "E Found Saved -> ERROR_IN_LOG! :ERROR_IN_LOG : TOO MANY SendLogsServerErrors! "
              "STACKTRACE:  STACKTRACE: ");
    EXPECT_EQ(engine::Prefs::GetString(Logger::PREF_ERROR_IN_LOG), "");
}

TEST_F(LoggerUploadTest, SendTellsItsCallerOnceWhetherTheUploadWent) {
    std::vector<std::string> told;
    // Each callback adds its name to the list, with "+" for an upload that went and "-" for one
    // that did not. One list thus shows the order, the result and that nobody was told twice.
    auto cb = [&told](const char* who) {
        return [&told, who](bool ok) { told.push_back(std::string(who) + (ok ? "+" : "-")); };
    };
    Logger::Send(cb("not started"));
    EXPECT_EQ(told, (std::vector<std::string>{"not started-"}));
    EXPECT_EQ(Owed(), 0) << "nothing is owed before the logger runs";

    ASSERT_TRUE(Logger::Init());
    told.clear();
    Logger::Send(cb("button"));
    ASSERT_TRUE(Logger::sendingLogs());
    // A request made during an upload starts no second one. It shares the result of the running
    // upload but is counted apart: 2 owed, less the 1 the upload set out to settle, leaves 1.
    Logger::Send(cb("menu"));
    EXPECT_TRUE(told.empty()) << "both wait for the running upload";
    EXPECT_EQ(Owed(), 2);
    ASSERT_TRUE(PumpUpload());
    EXPECT_EQ(told, (std::vector<std::string>{"button+", "menu+"}));
    // The menu's request came during the upload: it stays owed.
    EXPECT_EQ(Owed(), 1);

    told.clear();
    // Inside the ten seconds the caller is told "no" at once and is not kept waiting for a later
    // upload.
    Logger::Send(cb("too soon"));
    EXPECT_EQ(told, (std::vector<std::string>{"too soon-"}));

    // Passes the wait first, so that the closing flag is the only reason left for the refusal.
    Advance(11);
    Global::SetOnClosing(true);
    told.clear();
    Logger::Send(cb("quitting"));
    EXPECT_EQ(told, (std::vector<std::string>{"quitting-"}));
    EXPECT_FALSE(Logger::sendingLogs());
    EXPECT_EQ(StoredUploads().size(), 1u);
}

TEST_F(LoggerUploadTest, TheServersSendLogsInstructionStartsAnUpload) {
    ASSERT_TRUE(Logger::Init());
    // Comes before ProcessInstructions(), which needs the handler for "sendLogs" to be in place.
    Server::SetInstructions();
    engine::Log::Info("antes da instrução");
    Server::ProcessInstructions(JSON::Parse(R"([{"instruction":"sendLogs","params":null}])"));
    ASSERT_TRUE(Logger::sendingLogs());
    ASSERT_TRUE(PumpUpload());
    const auto uploads = StoredUploads();
    ASSERT_EQ(uploads.size(), 1u);
    const auto texts = Texts(Parse(uploads[0].text));
    EXPECT_TRUE(Contains(texts, "L antes da instrução")) << ::testing::PrintToString(texts);
    // The warning logged for the instruction is itself in the upload, so it was written to the
    // file before the file was sent.
    EXPECT_TRUE(Contains(texts, "W Send LOGS! :1"));
}

TEST_F(LoggerUploadTest, WritesWaitDuringAnUploadAndOnlyTheSentTextIsRemoved) {
    TestHttpServer held([](const ReceivedRequest&) -> CannedResponse {
        // The last field names a gate: the server holds this answer until Release("upload"), which
        // keeps the upload running for as long as the test needs.
        return {200, kJson, "{\"success\":true,\"id\":9}", "upload"};
    });
    Server::SetServerURL(held.Url(""));
    ASSERT_TRUE(Logger::Init());
    engine::Log::Error("primeiro");
    ASSERT_TRUE(Logger::sendingLogs());
    const std::string sent = FileText();
    // Waits until the request has arrived, so its contents are settled before the next messages
    // are logged.
    ASSERT_TRUE(Pump([&] { return held.ReceivedCount() == 1; }));

    // Twenty messages would pass the sixteen that normally cause a write, so an unchanged file
    // shows that the running upload holds it back.
    for (int i = 0; i < 20; ++i) engine::Log::Info("durante " + std::to_string(i));
    Frames(2);
    EXPECT_EQ(FileText(), sent) << "no periodic write while the upload runs";
    EXPECT_EQ(Logger::logs().size(), 20u);

    // Quitting writes them anyway; the upload's success then removes only
    // what it sent.
    Logger::OnQuitApp();
    // The one entry being sent and the twenty from the buffer. A success that emptied the whole
    // file would lose those twenty; removing only the sent text leaves 21 - 1 = 20.
    EXPECT_EQ(Parse(FileText()).size(), 21u);
    held.Release("upload");
    ASSERT_TRUE(PumpUpload());
    const auto entries = FileEntries();
    ASSERT_EQ(entries.size(), 20u);
    EXPECT_EQ(entries.front().str, "durante 0");
    EXPECT_EQ(entries.back().str, "durante 19");
}

}  // namespace
}  // namespace vorn::test
