/*
 * Checks that secrets are masked in log text, first on the redactor alone and then through a
 * sign-in with uploads. Masking works in two ways: by field name, whatever the value is, and by
 * registered value, whatever stands around it. The last test sends careless lines through the
 * logger, joins what reached the server with what is left in the file, and searches the result for
 * the plain secrets.
 */
#include <string>

#include "client/data/LoggerRedactor.h"
#include "tests/client/data/LoggerFixture.h"

namespace vorn::test {
namespace {

TEST(LoggerRedactorTest, MasksTheValuesOfSecretFields) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"login":"ana@x.com","password":"segredo1","deviceId":"d"})",
         R"({"login":"ana@x.com","password":"***","deviceId":"d"})"},
        {R"({"oldPassword": "a1b2c3", "newPassword" : "z9y8x7"})",
         R"({"oldPassword": "***", "newPassword" : "***"})"},
        {R"({"token":"abc\"def","id":3})", R"({"token":"***","id":3})"},
        {R"({"idToken":"eyJhbGciOi","authorizationCode":"c0de"})",
         R"({"idToken":"***","authorizationCode":"***"})"},
        // A JSON text inside another JSON text.
        {R"({"error":"{\"_token\":\"t0k3n\",\"x\":1}"})",
         R"({"error":"{\"_token\":\"***\",\"x\":1}"})"},
        {"headers _token: abc123 _version: 17", "headers _token: *** _version: 17"},
        {"GET /x?token=abc123&page=2", "GET /x?token=***&page=2"},
        {"Authorization: Bearer eyJ0eXAi.x.y", "Authorization: Bearer ***"},
        {"sent bearer qwerty123 along", "sent bearer *** along"},
        {"Senha: minhaSenha", "Senha: ***"},
        {"'secret'='s3'", "'secret'='***'"},
        {"PASSWORD=Segredo!", "PASSWORD=***"},
        // Names without a value, and empty values, are left alone.
        {"Senha incorreta, tente de novo", "Senha incorreta, tente de novo"},
        {R"({"password":""})", R"({"password":""})"},
        {"changePassword: password changed for user 5", "changePassword: *** changed for user 5"},
        {"nothing secret here", "nothing secret here"},
        {"unterminated \"token\":\"abc", "unterminated \"token\":\"***"},
    };
    LoggerRedactor redactor;
    for (const Case& c : cases) EXPECT_EQ(redactor.Redact(c.text), c.expected) << c.text;
}

TEST(LoggerRedactorTest, MasksRegisteredSecretsWhereverTheyStand) {
    LoggerRedactor redactor;
    redactor.AddSecret("tok-123456");
    redactor.AddSecret("short");  // too short to mask everywhere
    EXPECT_EQ(redactor.SecretCount(), 1u);
    // Each occurrence is masked by itself, so two that touch give six asterisks and not three.
    EXPECT_EQ(redactor.Redact("a tok-123456 b tok-123456tok-123456"), "a *** b ******");
    EXPECT_EQ(redactor.Redact("short"), "short");

    // Twenty more secrets overflow the list. It stays at MAX_SECRETS by dropping the oldest, so
    // the first token is no longer masked while the last one added is.
    for (int i = 0; i < 20; ++i) redactor.AddSecret("secret-number-" + std::to_string(i));
    EXPECT_EQ(redactor.SecretCount(), LoggerRedactor::MAX_SECRETS);
    EXPECT_EQ(redactor.Redact("secret-number-19"), "***");
    EXPECT_EQ(redactor.Redact("tok-123456"), "tok-123456") << "the oldest was forgotten";
}

class LoggerSecretsTest : public LoggerFixture {};

TEST_F(LoggerSecretsTest, NoTokenNorPasswordReachesTheLogAfterASignIn) {
    const std::string password = "segredo-Forte-91";
    ASSERT_TRUE(Logger::Init());
    InitAgainstServer();
    const std::int64_t userId = SignIn("ana@example.com", password);
    const std::string token = Server::token();
    // A shorter token would fall under the length rule for registered secrets, and the searches at
    // the end would then prove nothing about masking.
    ASSERT_GE(token.size(), LoggerRedactor::MIN_SECRET_LENGTH);

    // Careless lines of the kind a handler might write.
    engine::Log::Info(
        "login body " +
        JSON::Rec({{"login", "ana@example.com"}, {"password", password}, {"deviceId", "device-1"}})
            .ToString());
    // No field name stands before the token here, so only its registered value can mask it. The
    // test itself never registers it.
    engine::Log::Warning("session " + token + " restored");
    engine::Log::Error("answer {\"id\":" + std::to_string(userId) + ",\"token\":\"" + token +
                       "\"}");
    Logger::AddSecret("google-identity-token-xyz");
    engine::Log::Info("google said google-identity-token-xyz");

    // Uploaded by the server's instruction on the next call, then written again.
    gameServer->QueueInstruction(userId, server::Json{{"instruction", "sendLogs"}});
    ASSERT_TRUE(PumpUpload());
    // The error line above started the first upload. Eleven seconds pass the ten-second wait that
    // follows a success, so the instruction fetched by the next call can start the second.
    Advance(11);
    CallAndWait("userProgress", JSON::Rec({{"returnInfos", JSON::Null()}}));
    ASSERT_TRUE(PumpUpload());
    engine::Log::Info("depois " + token);
    Logger::OnQuitApp();

    const auto uploads = StoredUploads();
    ASSERT_EQ(uploads.size(), 2u);
    std::string everything;
    for (const auto& u : uploads) everything += u.text;
    everything += FileText();
    // These positive checks come first because an empty log would also contain no secret. They
    // show that the calls and the careless lines were logged, with the values masked.
    EXPECT_NE(everything.find("Call APP register"), std::string::npos) << everything;
    EXPECT_NE(everything.find("Call APP login"), std::string::npos);
    EXPECT_NE(everything.find(R"("password":"***")"), std::string::npos);
    EXPECT_NE(everything.find("session *** restored"), std::string::npos);
    EXPECT_EQ(everything.find(token), std::string::npos) << everything;
    EXPECT_EQ(everything.find(password), std::string::npos) << everything;
    EXPECT_EQ(everything.find("google-identity-token-xyz"), std::string::npos);
}

}  // namespace
}  // namespace vorn::test
