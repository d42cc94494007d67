/*
 * Sends HTTP requests to the server and checks the envelope around the API functions: which bodies
 * are accepted, what refusals look like and when an answer is compressed. A good body is a JSON
 * object with one function name, whose fields are an object or null. Refusals are met at three
 * depths, in the envelope, in the route or size of the request, and in the HTTP bytes themselves,
 * and at each of them the reply carries a status and a type.
 */
#include <gtest/gtest.h>

#include "tests/server/ServerFixture.h"

namespace server_test {
namespace {

class ApiEnvelopeTest : public ServerFixture {};

TEST_F(ApiEnvelopeTest, MalformedEnvelopesGetBadRequest) {
    struct Case {
        const char* what;
        std::string body;
    };
    // The last two rows aim at the parser itself: 5000 balanced brackets inside each other, and
    // two bytes that cannot occur in UTF-8.
    const Case cases[] = {
        {"not JSON", "login: ana"},
        {"truncated JSON", "{\"login\": {\"login\": \"a\""},
        {"empty body", ""},
        {"array", "[{\"login\": {}}]"},
        {"string", "\"login\""},
        {"null", "null"},
        {"empty object", "{}"},
        {"two functions", "{\"login\": {}, \"register\": {}}"},
        {"fields are an array", "{\"login\": [1, 2]}"},
        {"fields are a string", "{\"login\": \"ana\"}"},
        {"empty function name", "{\"\": {}}"},
        {"nested too deep", "{\"login\": " + std::string(5000, '[') + std::string(5000, ']') + "}"},
        {"invalid UTF-8", "{\"login\": {\"login\": \"\xff\xfe\"}}"},
    };
    for (const Case& c : cases) {
        auto reply = CallRaw(c.body);
        EXPECT_EQ(reply.status, 400) << c.what;
        EXPECT_EQ(reply.body["type"], "BADREQUEST") << c.what << ": " << reply.raw.body;
        // Stops here if the error is not a string, as reading it as one in the next check would
        // throw.
        ASSERT_TRUE(reply.body["error"].is_string()) << c.what;
        // rfind() with position 0 matches at the start alone, so details may follow this opening.
        EXPECT_EQ(reply.body["error"].get<std::string>().rfind("Requisição inválida", 0), 0u)
            << c.what;
        // The refusal is JSON even where the request was not.
        EXPECT_EQ(reply.raw.Header("content-type"), "application/json; charset=utf-8");
    }
}

TEST_F(ApiEnvelopeTest, UnknownFunctionIsNamed) {
    auto reply = CallRaw("{\"getEverything\": null}");
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.body["type"], "UNKNOWNFUNCTION");
    EXPECT_EQ(reply.body["error"], "Função desconhecida: getEverything");
    // Function names are case-sensitive.
    EXPECT_EQ(CallRaw("{\"LOGIN\": null}").body["type"], "UNKNOWNFUNCTION");
}

TEST_F(ApiEnvelopeTest, NullFieldsReachTheFunctionAsEmptyFields) {
    // "login" with null fields runs and refuses the missing e-mail by name.
    auto reply = CallRaw("{\"login\": null}");
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.body["type"], "BADREQUEST");
    EXPECT_NE(reply.body["error"].get<std::string>().find("login"), std::string::npos);
}

TEST_F(ApiEnvelopeTest, TransportLevelRefusalsAreErrorObjects) {
    struct Case {
        const char* what;
        std::string method;
        std::string target;
        std::string body;
        int status;
        const char* type;
    };
    // 2 << 20 is 2,097,152, so the last body is 2 MiB of spaces. Spaces alone are not valid JSON
    // either, yet the answer is 413 and not 400: size is judged ahead of content.
    const Case cases[] = {
        {"GET on /app", "GET", "/app", "", 405, "METHODNOTALLOWED"},
        {"unknown path", "POST", "/nothing", "{}", 404, "NOTFOUND"},
        {"redirect file by POST", "POST", "/vorn_redirect_21.json", "{}", 405, "METHODNOTALLOWED"},
        {"body over the limit", "POST", "/app", std::string(2 << 20, ' '), 413, "TOOLARGE"},
    };
    for (const Case& c : cases) {
        auto reply = Parse(Client().Send(c.method, c.target, c.body));
        EXPECT_EQ(reply.status, c.status) << c.what;
        EXPECT_EQ(reply.body["type"], c.type) << c.what << ": " << reply.raw.body;
        EXPECT_TRUE(reply.body["error"].is_string()) << c.what;
    }
}

TEST_F(ApiEnvelopeTest, ConnectionLevelRefusals) {
    struct Case {
        const char* what;
        std::string request;
        int status;
        const char* type;
    };
    const Case cases[] = {
        // Refused from the announced length alone, before any body arrives.
        {"body over the connection limit",
         "POST /sendLogs HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\n", 413,
         "TOOLARGE"},
        {"not HTTP", "HELLO\r\n\r\n", 400, "BADREQUEST"},
        {"bad length", "POST /app HTTP/1.1\r\nHost: x\r\nContent-Length: abc\r\n\r\n", 400,
         "BADREQUEST"},
    };
    for (const Case& c : cases) {
        // The bytes go out exactly as written, which allows a length with no body behind it or a
        // request that is not HTTP.
        auto reply = Parse(Client().SendRaw(c.request));
        EXPECT_EQ(reply.status, c.status) << c.what;
        EXPECT_EQ(reply.body["type"], c.type) << c.what << ": " << reply.raw.body;
        // After such a refusal nobody can tell where a next request would begin in the byte
        // stream, so the connection has to close.
        EXPECT_EQ(reply.raw.Header("connection"), "close") << c.what;
    }
}

// The channel takes upgrades on "/ws" only (SocketChannelTest); any other
// path is refused as an unknown route.
TEST_F(ApiEnvelopeTest, WebSocketUpgradeElsewhereIsRefused) {
    // The upgrade headers are all present, which leaves the path as the reason for the refusal.
    auto reply = Parse(Client().Send("GET", "/ws/other", "",
                                     {{"Upgrade", "websocket"},
                                      {"Connection", "Upgrade"},
                                      {"Sec-WebSocket-Key", "dGhlIHNhbXBsZSBub25jZQ=="},
                                      {"Sec-WebSocket-Version", "13"}}));
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.body["type"], "NOTFOUND");
}

TEST_F(ApiEnvelopeTest, LargeAnswersAreGzippedInBase64) {
    // A large instruction makes a large answer.
    const std::string token = RegisterAndLogin("ana@example.com");
    const std::string big(20000, 'x');
    ASSERT_EQ(Client()
                  .Post("/test/instructions",
                        Json{{"email", "ana@example.com"},
                             {"instructions", {{{"instruction", "message"}, {"params", big}}}}}
                            .dump())
                  .status,
              200);
    // Signing in fetches the instruction queued above, and the login's own answer moves under
    // "original".
    auto reply = Call("login", {{"login", "ana@example.com"}, {"password", "segredo1"}});
    EXPECT_EQ(reply.raw.Header("_comp"), "gzip");
    // 20,000 equal characters shrink to very little, so the body stays under 2000 bytes even
    // though base64 makes it a third longer.
    EXPECT_LT(reply.raw.body.size(), 2000u);
    ASSERT_TRUE(reply.body.is_object()) << "expanded body is JSON";
    EXPECT_EQ(reply.body["instructions"][0]["params"], big);
    EXPECT_TRUE(reply.body["original"]["token"].is_string());
    // Small answers stay plain.
    auto small = Call("login", {{"login", "ana@example.com"}, {"password", "segredo1"}});
    // The instruction left with the previous answer, so this one is small again.
    EXPECT_EQ(small.raw.Header("_comp"), "");
    // Parsed from the raw body and not the expanded one, to prove that plain JSON was sent.
    EXPECT_TRUE(Json::parse(small.raw.body)["token"].is_string());
}

}  // namespace
}  // namespace server_test
