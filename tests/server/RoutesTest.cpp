/*
 * Drives the plain HTTP routes end to end: the redirect file, log uploads, the question bank and
 * the test hooks. Requests go through the fixture's client, and stored logs are checked by opening
 * the server's SQLite file directly. A changed setting reaches the server only through Restart,
 * which keeps the data folder, so accounts and stored logs outlive it. Time is the fixture's
 * clock, which lets the tests name exact retry times and timestamps.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>

#include "server/routes/LogsRoute.h"
#include "server/util/Base64.h"
#include "server/util/Gzip.h"
#include "tests/server/BankText.h"
#include "tests/server/ServerFixture.h"

namespace server_test {
namespace {

class RoutesTest : public ServerFixture {};

TEST_F(RoutesTest, RedirectFileNamesTheBoundServer) {
    auto reply = Parse(Client().Get("/vorn_redirect_21.json"));
    ASSERT_EQ(reply.status, 200);
    // The settings ask for port 0, so the real port is known only from the running server.
    const std::string base = "http://127.0.0.1:" + std::to_string(server_->Port());
    EXPECT_EQ(reply.body,
              (Json{{"serverURL", base},
                    {"socketURI", "ws://127.0.0.1:" + std::to_string(server_->Port()) + "/ws"}}));

    // A public URL replaces the bound host and port altogether, and its scheme decides the
    // socket's: https gives wss, as http gave ws above.
    settings.publicUrl = "https://jogo.example.org";
    Restart();
    reply = Parse(Client().Get("/vorn_redirect_21.json"));
    EXPECT_EQ(reply.body["serverURL"], "https://jogo.example.org");
    EXPECT_EQ(reply.body["socketURI"], "wss://jogo.example.org/ws");
}

TEST_F(RoutesTest, SendLogsStoresTheExpandedText) {
    // The leading line break and the multi-byte characters must come back unchanged, so any
    // trimming or re-encoding on the way to the database would show.
    const std::string text =
        "\n\xC2\xA2"
        "1700000000000|E\nFalha ao carregar \xE2\x80\x94 ção";
    const Json body{{"logs", server::Base64::Encode(server::Gzip::Compress(text))},
                    {"deviceId", "device-7"},
                    {"version", "17.1"}};
    auto reply = Parse(Client().Post("/sendLogs", body.dump()));
    ASSERT_EQ(reply.status, 200) << reply.raw.body;
    EXPECT_TRUE(reply.body.is_object());

    sqlite3* db = nullptr;
    // A second, read-only connection looks at the file while the server is still running.
    ASSERT_EQ(sqlite3_open_v2((DataDir() / "vorn.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT device_id, version, text, received_at FROM uploaded_logs",
                           -1, &stmt, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "device-7");
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)), "17.1");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)),
                          sqlite3_column_bytes(stmt, 2)),
              text);
    // The server reads its time from now_, so the timestamp can be compared exactly.
    EXPECT_EQ(sqlite3_column_int64(stmt, 3), now_.load());
    // No further row: one upload stores one log.
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(RoutesTest, SendLogsRefusesWhatItCannotDecode) {
    // Kept apart so that one case can cut it. Dropping the last 4 bytes removes the length field
    // that ends a gzip stream; the compressed data itself is whole, so a decoder that ignores the
    // trailer would wrongly accept it.
    const std::string gz = server::Gzip::Compress("linha");
    struct Case {
        const char* what;
        std::string body;
    };
    const Case cases[] = {
        {"not JSON", "logs"},
        {"no logs", Json{{"deviceId", "d"}}.dump()},
        {"logs not a string", Json{{"logs", 5}}.dump()},
        {"not Base64", Json{{"logs", "***"}}.dump()},
        {"Base64 of plain text", Json{{"logs", server::Base64::Encode("linha")}}.dump()},
        {"cut gzip", Json{{"logs", server::Base64::Encode(gz.substr(0, gz.size() - 4))}}.dump()},
    };
    for (const Case& c : cases) {
        auto reply = Parse(Client().Post("/sendLogs", c.body));
        EXPECT_EQ(reply.status, 400) << c.what;
        EXPECT_EQ(reply.body["type"], "BADREQUEST") << c.what;
    }
}

// Adds up the stored log texts, giving 0 for an empty table because SUM alone would yield NULL.
// SQLite's LENGTH counts characters in a text value, so the sum equals bytes only for ASCII logs,
// which is what the callers send.
int64_t StoredLogBytes(const std::filesystem::path& dataDir) {
    sqlite3* db = nullptr;
    sqlite3_open_v2((dataDir / "vorn.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT COALESCE(SUM(LENGTH(text)), 0) FROM uploaded_logs", -1, &stmt,
                       nullptr);
    sqlite3_step(stmt);
    const int64_t bytes = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return bytes;
}

// Builds the body of a valid upload: the text is gzipped first and then Base64-encoded, the
// reverse of the order in which the server undoes it.
Json LogUpload(const std::string& text, const std::string& deviceId) {
    return {{"logs", server::Base64::Encode(server::Gzip::Compress(text))},
            {"deviceId", deviceId},
            {"version", "17.1"}};
}

// A few kilobytes of gzip can stand for megabytes: the expanded size is
// capped, whatever the upload's own size.
TEST_F(RoutesTest, SendLogsRefusesALogThatExpandsPastTheCap) {
    const std::size_t cap = settings.maxLogBytes;
    EXPECT_GE(cap, 1'000'000u) << "the client's whole log fits";
    const std::string bomb(32 << 20, 'A');  // 32 MB in about 32 KB of gzip
    auto reply = Parse(Client().Post("/sendLogs", LogUpload(bomb, "d1").dump()));
    EXPECT_EQ(reply.status, 413);
    EXPECT_EQ(reply.body["type"], "TOOLARGE");
    // One byte past the cap is refused and exactly the cap is accepted below, which pins the limit
    // as inclusive. The sum of 0 in between shows that a refused log leaves nothing behind.
    reply = Parse(Client().Post("/sendLogs", LogUpload(std::string(cap + 1, 'A'), "d1").dump()));
    EXPECT_EQ(reply.status, 413);
    EXPECT_EQ(StoredLogBytes(DataDir()), 0);

    reply = Parse(Client().Post("/sendLogs", LogUpload(std::string(cap, 'A'), "d1").dump()));
    EXPECT_EQ(reply.status, 200) << reply.raw.body;
    EXPECT_EQ(StoredLogBytes(DataDir()), static_cast<int64_t>(cap));
}

// Both limits are fixed windows that run side by side. The tries from this address are d1, d1, d1
// (refused by the device limit, yet counted) and d2, which makes 4; d3 is then refused although
// that device has sent nothing before.
TEST_F(RoutesTest, SendLogsLimitsUploadsPerDeviceAndPerAddress) {
    settings.logUploadsPerDevice = 2;
    settings.logUploadsPerAddress = 4;  // every try counts, the refused one too
    settings.logUploadWindowMinutes = 60;
    Restart();
    auto send = [&](const std::string& device) {
        return Parse(Client().Post("/sendLogs", LogUpload("linha\n", device).dump()));
    };
    EXPECT_EQ(send("d1").status, 200);
    EXPECT_EQ(send("d1").status, 200);
    auto refused = send("d1");
    EXPECT_EQ(refused.status, 429) << "a third from one device";
    EXPECT_EQ(refused.body["type"], "TOOMANYREQUESTS");
    // The header is in seconds: the clock has not moved, so the full 60 minutes remain, 60 * 60 =
    // 3600.
    EXPECT_EQ(refused.raw.Header("retry-after"), "3600");
    EXPECT_EQ(send("d2").status, 200) << "another device";
    refused = send("d3");
    EXPECT_EQ(refused.status, 429) << "a fourth from one address, whatever the device";
    EXPECT_EQ(refused.body["type"], "TOOMANYREQUESTS");
    // This body would otherwise get 400, so the address limit is applied before the body is
    // parsed.
    EXPECT_EQ(Parse(Client().Post("/sendLogs", "no JSON")).status, 429) << "every try counts";

    // Half the window has passed, leaving 1800 seconds. Refused tries do not push the end back, so
    // the second half hour opens a new window.
    AdvanceClock(30 * 60'000);
    EXPECT_EQ(send("d9").raw.Header("retry-after"), "1800");
    AdvanceClock(30 * 60'000);
    EXPECT_EQ(send("d1").status, 200) << "a new window";
    // Four uploads were accepted, two from d1, one from d2 and one from d1 in the new window, each
    // the 6 bytes of "linha\n".
    EXPECT_EQ(StoredLogBytes(DataDir()), 4 * 6);
}

// Two logs of 600'000 bytes exceed one megabyte together, so each new upload has to push out the
// one before it. The sum therefore stays at a single log after every round, and the new upload is
// the one accepted.
TEST_F(RoutesTest, SendLogsKeepsTheNewestLogsWithinTheStoreLimit) {
    settings.logStoreMegabytes = 1;
    settings.maxLogBytes = 600'000;
    Restart();
    for (const char* device : {"d1", "d2", "d3"}) {
        auto reply = Parse(
            Client().Post("/sendLogs", LogUpload(std::string(600'000, device[1]), device).dump()));
        EXPECT_EQ(reply.status, 200) << device;
        EXPECT_EQ(StoredLogBytes(DataDir()), 600'000) << device << ": the older one went";
    }
}

TEST_F(RoutesTest, GetQuestionsSendsTheBankGzippedWhenLarge) {
    settings.compressThreshold = 1024;  // the shipped bank is far larger
    Restart();
    auto raw = Client().Post("/getQuestions", "{}");
    ASSERT_EQ(raw.status, 200);
    EXPECT_EQ(raw.Header("_comp"), "gzip");
    EXPECT_FALSE(raw.Header("_questionsversion").empty());
    auto gz = server::Base64::Decode(raw.body);
    ASSERT_TRUE(gz);
    // Expand takes an upper bound for its output, here 16 MiB.
    auto text = server::Gzip::Expand(*gz, 1 << 24);
    ASSERT_TRUE(text);

    const auto bank = ReadBank(*text);
    ASSERT_GE(bank.size(), 10u);
    std::size_t lines = 0;
    for (const auto& [category, block] : bank) {
        EXPECT_GT(std::stoi(category), 0) << category;
        for (const std::string& line : block) {
            ++lines;
            // The id is found by text search, so it must be the first key.
            ASSERT_EQ(line.rfind("{\"id\":", 0), 0u) << line;
            const auto comma = line.find(',');
            // The prefix {"id": is 6 characters long, so the number runs from index 6 to the first
            // comma: in {"id":12,"question" the comma is at 8 and substr(6, 2) gives 12. Parsing
            // the same line as JSON must give the same id.
            const int id = std::stoi(line.substr(6, comma - 6));
            const Json record = Json::parse(line);
            EXPECT_EQ(record["id"], id);
            ASSERT_TRUE(record["question"].is_string()) << line;
            ASSERT_EQ(record["options"].size(), 3u) << line;
            for (const auto& option : record["options"]) EXPECT_TRUE(option.is_string());
        }
    }
    EXPECT_GE(lines, 20u);
    // A degree sign inside a question survives as an escape.
    EXPECT_NE(text->find("36,5 \\u00b0C"), std::string::npos);

    // Below the threshold the same bank goes plain.
    settings.compressThreshold = 1 << 20;
    Restart();
    auto plain = Client().Post("/getQuestions", "{}");
    EXPECT_EQ(plain.Header("_comp"), "");
    // Compression changes only the transport: the plain body equals the expanded one byte for
    // byte, and the version header stays the same across the restart.
    EXPECT_EQ(plain.body, *text);
    EXPECT_EQ(plain.Header("_questionsversion"), raw.Header("_questionsversion"));
}

TEST_F(RoutesTest, InstructionsHookTargetsOneUserAndIsOffByDefault) {
    RegisterAndLogin("ana@example.com");
    struct Case {
        const char* what;
        Json body;
        int status;
    };
    const Case cases[] = {
        {"unknown user", {{"email", "zeca@example.com"}, {"instructions", Json::array()}}, 404},
        {"no list", {{"email", "ana@example.com"}}, 400},
        {"item without name",
         {{"email", "ana@example.com"}, {"instructions", {{{"params", 1}}}}},
         400},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Client().Post("/test/instructions", c.body.dump()).status, c.status) << c.what;
    }

    const Json message{{"instruction", "message"}, {"params", {{"text", "Olá!"}}}};
    // The address is written in another case than at registration and must still find the user.
    auto queued = Client().Post(
        "/test/instructions",
        Json{{"email", "ANA@example.com"}, {"instructions", Json::array({message})}}.dump());
    ASSERT_EQ(queued.status, 200);
    // Waiting instructions change the shape of the user's next reply: they come in "instructions",
    // and the usual login answer, token included, moves under "original".
    auto login = Call("login", {{"login", "ana@example.com"}, {"password", "segredo1"}});
    EXPECT_EQ(login.body["instructions"], Json::array({message}));
    EXPECT_TRUE(login.body["original"]["token"].is_string());

    // The account survives the restart, so this 404 means that the hook is off and not that the
    // user is unknown.
    settings.testHooks = false;
    Restart();
    auto off = Parse(Client().Post(
        "/test/instructions",
        Json{{"email", "ana@example.com"}, {"instructions", Json::array({message})}}.dump()));
    EXPECT_EQ(off.status, 404);
    EXPECT_EQ(off.body["type"], "NOTFOUND");
}

TEST_F(RoutesTest, RevokeTermsHookAsksTheUserAgainAtTheNextSignIn) {
    RegisterAndLogin("ana@example.com");
    auto before = Call("login", {{"login", "ana@example.com"}, {"password", "segredo1"}});
    // The fixture registers with the terms accepted, so the value starts at 1 and the later 0 can
    // only come from the hook.
    ASSERT_EQ(before.body["user"]["agree_terms_conditions"], 1);

    EXPECT_EQ(Client().Post("/test/revokeTerms", Json{{"email", "zeca@example.com"}}.dump()).status,
              404);
    ASSERT_EQ(Client().Post("/test/revokeTerms", Json{{"email", "ana@example.com"}}.dump()).status,
              200);
    auto after = Call("login", {{"login", "ana@example.com"}, {"password", "segredo1"}});
    EXPECT_EQ(after.body["user"]["agree_terms_conditions"], 0);

    settings.testHooks = false;
    Restart();
    EXPECT_EQ(Client().Post("/test/revokeTerms", Json{{"email", "ana@example.com"}}.dump()).status,
              404);
}

}  // namespace
}  // namespace server_test
