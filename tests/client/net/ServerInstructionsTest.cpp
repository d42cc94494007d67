// Instructions the server attaches to answers: queued on the server for the
// signed-in user, acted on by the client before (or instead of) the handlers.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/core/Msg.h"
#include "client/data/LocalStorage.h"
#include "client/data/PPrefs.h"
#include "client/net/Server.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Device.h"
#include "tests/client/net/ServerTestFixture.h"

namespace vorn::test {
namespace {

// Puts instructions on the game server for a signed-in user and checks what the client does with
// the next answer that carries them. Most tests go the whole way: sign in to get the user id,
// Queue, make a call, then look at the handlers, the log and the session. The storage and message
// tests use ProcessOne instead, which hands one instruction straight to Server without a network
// answer. Tests that loop over answers run TearDown and SetUp again inside the loop, so that each
// pass starts with a new session and fresh log counts.
class ServerInstructionsTest : public ServerTestFixture {
  protected:
    void SetUp() override {
        ServerTestFixture::SetUp();
        InitAgainstServer();
    }

    // Takes a JSON array and queues its entries one by one in order, so a single answer can carry
    // several instructions.
    void Queue(std::int64_t userId, const std::string& instructionsText) {
        for (const auto& item : server::Json::parse(instructionsText)) {
            gameServer->QueueInstruction(userId, item);
        }
    }

    // A call whose answer the server sends to the signed-in user: a
    // successful sign-in or a refused password change.
    struct Answer {
        const char* name;
        bool success;
    };
    // Instructions can ride on a success or on an error, and the client must treat both alike, so
    // tests loop over the two.
    static constexpr Answer kAnswers[] = {{"success", true}, {"failure", false}};

    // Starts that call; `out` records its handlers.
    static void StartCall(bool success, Outcome& out) {
        if (success) {
            Server::Call(
                "login",
                JSON::Rec({{"login", kEmail}, {"password", "segredo1"}, {"deviceId", "d"}}),
                out.Call(), out.CallError());
        } else {
            Server::Call("changePassword",
                         JSON::Rec({{"oldPassword", "errada99"}, {"newPassword", "novaSenha1"}}),
                         out.Call(), out.CallError());
        }
    }
    // The local Outcome stays in scope until one of its handlers has run, and only then is it
    // returned. It cannot be used for an answer that reaches no handler, such as a logout: the
    // pump would wait in vain.
    Outcome CallFor(bool success) {
        Outcome out;
        StartCall(success, out);
        EXPECT_TRUE(Pump([&] { return out.Handled() > 0; }));
        return out;
    }

    // Reads the file itself and not the registry, so it shows what was really saved and not what
    // an open storage holds in memory.
    static JSON OnDisk(const std::string& name) {
        return JSON::Parse(LocalStorage::ReadCrypto(LocalStorage::Folder() + "/" + name + ".sav"));
    }
    // Passing true creates the storage when it is missing. The Save is needed because the tests
    // look at, or reopen, the file.
    static void MakeStorage(const std::string& name, int v) {
        LocalStorage* s = LocalStorage::Get(name, true);
        s->data.Set("v", v);
        s->Save();
    }
    // ProcessInstructions takes a list, so the single instruction is wrapped in brackets.
    static bool ProcessOne(const std::string& instructionText) {
        return Server::ProcessInstructions(JSON::Parse("[" + instructionText + "]"));
    }

    static constexpr const char* kEmail = "ana@example.com";
};

TEST_F(ServerInstructionsTest, LogoutEndsTheSessionAndCallsNeitherHandler) {
    for (const Answer& answer : kAnswers) {
        SCOPED_TRACE(answer.name);
        // The first pass ends signed out with a "Logout" line in the log. A fresh fixture gives
        // the second pass its own session and lets the counts below stay at 1. Google Test's own
        // SetUp and TearDown still pair up around these two calls.
        TearDown();
        SetUp();
        const std::int64_t userId = SignIn(kEmail);
        PPrefs::Set("last_logged_user_id", userId);
        int raised = 0;
        // Subscribed after the sign-in, so only events caused by the logout are counted.
        Server::onServerStateChange().Subscribe([&] { ++raised; });
        Queue(userId, R"([{"instruction":"logout","params":{"message":"Sessão encerrada."}}])");

        Outcome o;
        StartCall(answer.success, o);
        // The queue goes on after an answer that was consumed.
        Outcome after;
        Server::Call("naoExiste", JSON::Null(), after.Call(), after.CallError());
        // The first call never reports, so there is nothing to wait for on it. Calls are answered
        // in queue order, so once the second is handled the first is over as well.
        ASSERT_TRUE(Pump([&] { return after.Handled() == 1; }));

        EXPECT_EQ(o.Handled(), 0);
        EXPECT_TRUE(Server::token().empty());
        EXPECT_FALSE(Server::offlineMode());
        // The logout stores a null under the key and does not remove it. The next check alone
        // could not tell the two apart.
        EXPECT_TRUE(PPrefs::localS()->data.HasKey("last_logged_user_id"));
        EXPECT_TRUE(PPrefs::Get("last_logged_user_id").IsNullRef());
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(CountClientLog("Logout"), 1);
        // The instruction's message is shown after the log-out.
        EXPECT_TRUE(Msg::IsOpen());
        EXPECT_EQ(Msg::GetText(), "Sessão encerrada.");
    }
}

TEST_F(ServerInstructionsTest, SendLogsRunsAndTheHandlerGetsTheOriginal) {
    for (const Answer& answer : kAnswers) {
        for (const bool hooked : {true, false}) {
            SCOPED_TRACE(std::string(answer.name) + (hooked ? ", logger set" : ", no logger"));
            TearDown();
            SetUp();
            const std::int64_t userId = SignIn(kEmail);
            int sent = 0;
            if (hooked) Server::SetSendLogs([&] { ++sent; });
            Queue(userId, R"([{"instruction":"sendLogs"}])");

            Outcome o = CallFor(answer.success);
            if (answer.success) {
                ASSERT_EQ(o.calls, 1);
                EXPECT_FALSE(o.value["token"].Str().empty());
                // The server wraps the original answer together with the instructions. The handler
                // must see neither of the wrapper's keys.
                EXPECT_FALSE(o.value.HasKey("instructions"));
                EXPECT_FALSE(o.value.HasKey("original"));
            } else {
                ASSERT_EQ(o.errors, 1);
                // The whole text is compared, so any wrapper key left in the error would fail
                // here.
                EXPECT_EQ(o.error.ToString(),
                          R"({"error":"Senha atual incorreta.","type":"WRONGPASSWORD"})");
            }
            EXPECT_EQ(sent, hooked ? 1 : 0);
            // With no logger set the instruction does nothing but leave this line, and the caller
            // still gets its answer.
            EXPECT_EQ(CountClientLog("sendLogs instruction: no log uploader is set"),
                      hooked ? 0 : 1);
            EXPECT_EQ(CountClientLog(R"(ProcessInstructions {"instruction":"sendLogs"})"), 1);
            EXPECT_FALSE(Server::token().empty());
        }
    }
}

TEST_F(ServerInstructionsTest, AnUnknownInstructionStopsProcessingAndCallsTheErrorHandler) {
    const std::int64_t userId = SignIn(kEmail);
    int sent = 0;
    Server::SetSendLogs([&] { ++sent; });
    // Traced in order: the nameless entry is skipped, the first sendLogs makes sent 1, naoExiste
    // stops the run, and the last sendLogs would have made it 2.
    Queue(userId,
          R"([{"params":"sem nome"},{"instruction":"sendLogs"},{"instruction":"naoExiste"},
              {"instruction":"sendLogs"}])");
    Outcome o;
    Server::Call("naoExiste", JSON::Null(), o.Call(), o.CallError());
    Outcome after;
    Server::Call("naoExiste", JSON::Null(), after.Call(), after.CallError());
    // The second call carries no instructions. Its answer shows that the failure did not block the
    // queue.
    ASSERT_TRUE(Pump([&] { return after.Handled() == 1; }));
    // The caller is not left waiting: its error handler hears of it.
    EXPECT_EQ(o.calls, 0);
    ASSERT_EQ(o.errors, 1);
    EXPECT_EQ(o.error["type"].Str(), "UNPREDICTED");
    EXPECT_EQ(Msg::ErrorMessage(o.error), Msg::UNPREDICTED_MESSAGE);
    // An entry without a name is skipped; the one after the unknown name never runs.
    EXPECT_EQ(sent, 1);
    // The name appears twice because the call and the instruction share it. The line ties the
    // error to the instruction and not to the unknown call.
    EXPECT_EQ(CountClientLog("Server.Call naoExiste failed: no handler for the server "
                             "instruction \"naoExiste\""),
              1);
}

TEST_F(ServerInstructionsTest, ABigAnswerArrivesCompressedAndIsExpanded) {
    const std::int64_t userId = SignIn(kEmail);
    std::string names;
    // The 300 names come to 5289 characters with quotes and commas, enough for the server to
    // compress the answer.
    for (int i = 0; i < 300; ++i)
        names += std::string(i ? "," : "") + "\"sem_arquivo_" + std::to_string(i) + "\"";
    const std::string instructions =
        R"([{"instruction":"getLocalStorage","params":[)" + names + "]}]";

    // Seen raw, the server sends this answer compressed.
    Queue(userId, instructions);
    // Sent through HttpClient directly, so the header and body arrive as the server wrote them.
    // The token has to be set by hand, since the server uses it to find whose instructions to
    // attach.
    engine::HttpRequest raw;
    raw.method = engine::HttpMethod::Post;
    raw.url = base + "/app";
    raw.headers.Set("Content-Type", "application/json");
    raw.headers.Set("_token", Server::token());
    raw.body = R"({"naoExiste":null})";
    std::optional<engine::HttpResponse> rawAnswer;
    engine::HttpClient::Send(raw, [&](const engine::HttpResponse& r) { rawAnswer = r; });
    ASSERT_TRUE(Pump([&] { return rawAnswer.has_value(); }));
    ASSERT_EQ(rawAnswer->headers.Get("_comp"), "gzip");
    // Plain JSON would start with a brace; the compressed text does not.
    EXPECT_NE(rawAnswer->body.front(), '{');

    // Through the queue: expanded, instructions run, handler gets the original.
    Queue(userId, instructions);
    // The raw request used up the first batch, which is why the instructions were queued again
    // before this call.
    Outcome o = CallFor(true);
    ASSERT_EQ(o.calls, 1);
    EXPECT_FALSE(o.value["token"].Str().empty());
    // The log holds the instruction as the client writes it out after parsing, so the expected
    // text is parsed and written the same way. The raw answer was never processed, hence a count
    // of 1.
    EXPECT_EQ(CountClientLog("ProcessInstructions " + JSON::Parse(instructions)[0].ToString()), 1);
    EXPECT_EQ(LocalStorage::Get("sem_arquivo_7", false), nullptr);
}

TEST_F(ServerInstructionsTest, ClearLocalStorageWithAListClearsOnlyThoseThatExist) {
    MakeStorage("alpha", 1);
    MakeStorage("beta", 2);
    // This is where "../escape" leads from the data folder once .sav is added.
    const std::string outside =
        (std::filesystem::path(LocalStorage::Folder()).parent_path() / "escape.sav").string();
    LocalStorage::WriteCrypto(outside, R"({"v":3})");
    // Drops the open storages, so the instruction has to find alpha by its file.
    LocalStorage::ResetRegistry();

    // One entry of each kind: an existing storage, a missing one, a path out of the folder and a
    // number.
    EXPECT_FALSE(ProcessOne(
        R"({"instruction":"clearLocalStorage","params":["alpha","gamma","../escape",7]})"));
    // Clearing a listed storage empties it to {} and keeps the file. The copy in the registry must
    // agree with the disk.
    EXPECT_EQ(OnDisk("alpha").ToString(), "{}");
    EXPECT_EQ(LocalStorage::Get("alpha", false)->data.ToString(), "{}");
    EXPECT_EQ(OnDisk("beta")["v"].AsInt(), 2);
    // Clearing a missing storage must not create it.
    EXPECT_FALSE(std::filesystem::exists(LocalStorage::Folder() + "/gamma.sav"));
    EXPECT_FALSE(std::filesystem::exists(LocalStorage::Folder() + "/7.sav"));
    // A name that would leave the data folder is refused.
    EXPECT_EQ(JSON::Parse(LocalStorage::ReadCrypto(outside))["v"].AsInt(), 3);
    EXPECT_EQ(CountClientLog("clearLocalStorage: refused the storage name \"../escape\""), 1);
}

TEST_F(ServerInstructionsTest, ClearLocalStorageWithAnythingElseDeletesEverySavFile) {
    // Each text is spliced in after the instruction's name, so the first gives no params at all
    // and the second gives "params":null. An object naming alpha is not a list either, so beta
    // goes too.
    for (const char* params : {"", R"(,"params":null)", R"(,"params":"tudo")",
                               R"(,"params":{"alpha":1})", R"(,"params":5)"}) {
        SCOPED_TRACE(params);
        MakeStorage("alpha", 1);
        MakeStorage("beta", 2);
        // Shares the folder but not the extension, so it must survive the deletion.
        const std::string log = LocalStorage::Folder() + "/logs.log";
        LocalStorage::WriteCrypto(log, "linha");
        EXPECT_FALSE(
            ProcessOne(std::string(R"({"instruction":"clearLocalStorage")") + params + "}"));
        EXPECT_FALSE(std::filesystem::exists(LocalStorage::Folder() + "/alpha.sav"));
        EXPECT_FALSE(std::filesystem::exists(LocalStorage::Folder() + "/beta.sav"));
        EXPECT_TRUE(std::filesystem::exists(log));
    }
}

TEST_F(ServerInstructionsTest, GetLocalStorageOpensTheListedStoragesThatExist) {
    // Only a list opens anything: the bare text "alpha" is ignored even though that storage
    // exists.
    struct Case {
        const char* params;
        bool opened;
    } cases[] = {{R"(["alpha","ausente"])", true}, {R"("alpha")", false}, {"null", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        // The previous row may have left alpha open with other data, so the registry is emptied
        // before the file is made again.
        LocalStorage::ResetRegistry();
        MakeStorage("alpha", 1);
        // MakeStorage itself opens alpha. Without this second reset every row would look opened.
        LocalStorage::ResetRegistry();
        ProcessOne(std::string(R"({"instruction":"getLocalStorage","params":)") + c.params + "}");
        // Change the file behind the registry: an opened storage keeps what it read.
        LocalStorage::WriteCrypto(LocalStorage::Folder() + "/alpha.sav", R"({"v":2})");
        // The file now holds 2. A storage opened by the instruction still has the 1 it read
        // earlier, while one opened only here reads 2.
        EXPECT_EQ(LocalStorage::Get("alpha", false)->data["v"].AsInt(), c.opened ? 1 : 2);
        EXPECT_EQ(LocalStorage::Get("ausente", false), nullptr);
        EXPECT_FALSE(std::filesystem::exists(LocalStorage::Folder() + "/ausente.sav"));
    }
}

TEST_F(ServerInstructionsTest, MessageShowsAnAlertOrAConfirmationWithLinks) {
    // Params that are a text, or an object without "text", are shown whole as the message with a
    // plain OK. A no-link alone is enough to make a confirmation, with the default captions. In
    // that last row the answer is yes and there is no yes-link, so nothing opens.
    struct Case {
        const char* params;
        std::string text;
        std::string yes;
        std::string no;
        bool answerYes;
        std::vector<std::string> opened;
    } cases[] = {
        {R"("Manutenção às 22h")", "Manutenção às 22h", "OK", "", true, {}},
        {R"({"btYesText":"Ver"})", R"({"btYesText":"Ver"})", "OK", "", true, {}},
        {R"({"text":"Olá"})", "Olá", "OK", "", true, {}},
        {R"({"text":"Nova versão","btYesText":"Atualizar","btYesLink":"https://loja.test/app"})",
         "Nova versão",
         "Atualizar",
         "",
         true,
         {"https://loja.test/app"}},
        {R"({"text":"Avaliar?","btYesText":"Sim","btNoText":"Não","btYesLink":"https://y.test",
             "btNoLink":"https://n.test"})",
         "Avaliar?",
         "Sim",
         "Não",
         false,
         {"https://n.test"}},
        {R"({"text":"Sair?","btNoLink":"https://n.test"})",
         "Sair?",
         "CONFIRMAR",
         "CANCELAR",
         true,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        // Clears the record of opened links, so each row sees only its own.
        engine::Device::Reset();
        EXPECT_FALSE(
            ProcessOne(std::string(R"({"instruction":"message","params":)") + c.params + "}"));
        ASSERT_TRUE(Msg::IsOpen());
        EXPECT_EQ(Msg::GetTitle(), "");
        EXPECT_EQ(Msg::GetText(), c.text);
        EXPECT_EQ(Msg::GetYesCaption(), c.yes);
        // An empty caption means there is no second button, which is what makes it an alert.
        EXPECT_EQ(Msg::GetNoCaption(), c.no);
        // Stands for the user's tap. The link of the chosen button is opened on closing, never the
        // other one.
        Msg::CloseMsg(c.answerYes);
        EXPECT_FALSE(Msg::IsOpen());
        EXPECT_EQ(engine::Device::GetOpenedUrls(), c.opened);
    }
}

}  // namespace
}  // namespace vorn::test
