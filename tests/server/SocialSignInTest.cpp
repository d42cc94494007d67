// The social sign-ins against the server's stand-in identity provider: the
// authorization page and its checks, the code exchange with PKCE, and the
// "login..." functions, which sign in only with a token the provider issued
// for the user id they are given.

#include <gtest/gtest.h>

#include "server/routes/TestIdentityRoute.h"
#include "server/util/Base64.h"
#include "tests/server/ServerFixture.h"

namespace server_test {
namespace {

using server::TestIdentityRoute;

constexpr const char* kVerifier = "a-verifier-of-forty-three-characters-or-more-0123";
constexpr const char* kRedirect = "http://127.0.0.1:5555/callback";

std::string Encode(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            out += char(c);
        } else {
            char buffer[4];
            std::snprintf(buffer, sizeof(buffer), "%%%02X", c);
            out += buffer;
        }
    }
    return out;
}

std::string QueryValue(const std::string& url, const std::string& key) {
    const std::size_t at = url.find(key + "=");
    if (at == std::string::npos) return "";
    const std::size_t start = at + key.size() + 1;
    return url.substr(start, url.find('&', start) - start);
}

class SocialSignInTest : public ServerFixture {
  protected:
    std::string AuthorizationQuery(const std::string& provider,
                                   const std::string& redirect = kRedirect,
                                   const std::string& method = "S256") {
        return "?provider=" + provider +
               "&response_type=code&client_id=" + TestIdentityRoute::kClientId +
               "&redirect_uri=" + Encode(redirect) +
               "&state=st4te&code_challenge=" + TestIdentityRoute::Challenge(kVerifier) +
               "&code_challenge_method=" + method;
    }

    // The consent page's answer: where it sends the browser.
    TestReply Consent(const std::string& provider, const std::string& decision,
                      const std::string& email = "ana@vorn.test") {
        return Client().Get(std::string(TestIdentityRoute::kConsentPath) +
                            AuthorizationQuery(provider) + "&decision=" + decision +
                            "&name=Ana+Teste&email=" + Encode(email));
    }

    std::string Code(const std::string& provider, const std::string& email = "ana@vorn.test") {
        const TestReply reply = Consent(provider, "allow", email);
        EXPECT_EQ(reply.status, 302);
        return QueryValue(reply.Header("location"), "code");
    }

    ApiResult Exchange(const std::string& code, const std::string& verifier = kVerifier) {
        return Parse(Client().Post(TestIdentityRoute::kTokenPath,
                                   "grant_type=authorization_code&code=" + code +
                                       "&client_id=" + TestIdentityRoute::kClientId +
                                       "&redirect_uri=" + Encode(kRedirect) +
                                       "&code_verifier=" + verifier,
                                   {{"Content-Type", "application/x-www-form-urlencoded"}}));
    }

    // The identity token's payload, as the client reads it.
    static Json Payload(const std::string& jwt) {
        const std::size_t first = jwt.find('.');
        std::string part = jwt.substr(first + 1, jwt.find('.', first + 1) - first - 1);
        for (char& c : part) c = c == '-' ? '+' : c == '_' ? '/' : c;
        while (part.size() % 4) part += '=';
        return Json::parse(*server::Base64::Decode(part));
    }

    ApiResult Google(const Json& idToken, const std::string& subject) {
        return Call("loginGoogle", {{"name", "Ana Teste"},
                                    {"email", "ana@vorn.test"},
                                    {"google_id", subject},
                                    {"google_token", idToken},
                                    {"deviceId", "d1"}});
    }
};

TEST_F(SocialSignInTest, TheAuthorizationPageTakesOnlyLoopbackRedirectsWithPkceS256) {
    const TestReply page =
        Client().Get(std::string(TestIdentityRoute::kAuthorizePath) + AuthorizationQuery("google"));
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("Permitir"), std::string::npos);
    EXPECT_NE(page.body.find("Recusar"), std::string::npos);
    EXPECT_NE(page.body.find("(Google)"), std::string::npos);

    struct Case {
        const char* why;
        std::string query;
    };
    const Case refused[] = {
        {"another host", AuthorizationQuery("google", "http://evil.example/cb")},
        {"a look-alike host", AuthorizationQuery("google", "http://127.0.0.1.evil.example/cb")},
        {"https elsewhere", AuthorizationQuery("google", "https://127.0.0.1:443@evil.example/")},
        {"plain PKCE", AuthorizationQuery("google", kRedirect, "plain")},
        {"unknown provider", AuthorizationQuery("myspace")},
        {"no state",
         "?provider=google&response_type=code&client_id=vorn-desktop-test"
         "&redirect_uri=http%3A%2F%2F127.0.0.1%3A5555%2F&code_challenge_method=S256"},
        {"<script> in the provider", AuthorizationQuery("%3Cscript%3E")},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.why);
        for (const char* path :
             {TestIdentityRoute::kAuthorizePath, TestIdentityRoute::kConsentPath}) {
            const TestReply reply = Client().Get(std::string(path) + c.query + "&decision=allow");
            EXPECT_EQ(reply.status, 400);
            EXPECT_EQ(reply.Header("location"), "") << "never redirects an unchecked address";
            EXPECT_EQ(reply.body.find("<script>"), std::string::npos);
        }
    }
}

TEST_F(SocialSignInTest, ConsentRefusalAndNoDataRedirectBackWithTheirState) {
    const std::string denied = Consent("apple", "deny").Header("location");
    EXPECT_EQ(denied, std::string(kRedirect) + "?error=access_denied&state=st4te");
    const std::string empty = Consent("apple", "nodata").Header("location");
    EXPECT_EQ(empty, std::string(kRedirect) + "?state=st4te");
    const std::string allowed = Consent("apple", "allow").Header("location");
    EXPECT_EQ(allowed.rfind(std::string(kRedirect) + "?code=", 0), 0u) << allowed;
    EXPECT_EQ(QueryValue(allowed, "state"), "st4te");
}

TEST_F(SocialSignInTest, ACodeNeedsItsVerifierAndIsSpentByItsFirstUse) {
    const std::string code = Code("google");
    EXPECT_EQ(Exchange(code, std::string(50, 'x')).body["error"], "invalid_grant");
    EXPECT_EQ(Exchange(code).body["error"], "invalid_grant") << "spent by the wrong try";

    const std::string fresh = Code("google");
    AdvanceClock(TestIdentityRoute::kCodeLifetimeMs + 1);
    EXPECT_EQ(Exchange(fresh).body["error"], "invalid_grant") << "expired";

    const ApiResult ok = Exchange(Code("google"));
    ASSERT_EQ(ok.status, 200) << ok.raw.body;
    EXPECT_EQ(ok.raw.Header("cache-control"), "no-store");
    const Json payload = Payload(ok.body["id_token"]);
    EXPECT_EQ(payload["email"], "ana@vorn.test");
    EXPECT_EQ(payload["name"], "Ana Teste");
    EXPECT_EQ(payload["aud"], TestIdentityRoute::kClientId);

    const ApiResult empty = [&] {
        const TestReply reply = Consent("google", "notoken");
        return Exchange(QueryValue(reply.Header("location"), "code"));
    }();
    EXPECT_EQ(empty.status, 200);
    EXPECT_TRUE(empty.body.empty()) << "the provider that answers with no data";
}

TEST_F(SocialSignInTest, GoogleSignsInTheSameAccountEachTimeOnlyWithItsOwnToken) {
    const Json tokens = Exchange(Code("google")).body;
    const std::string idToken = tokens["id_token"];
    const std::string subject = Payload(idToken)["sub"];

    const ApiResult first = Google(idToken, subject);
    ASSERT_EQ(first.status, 200) << first.raw.body;
    EXPECT_EQ(first.body["user"]["google_id"], subject);
    EXPECT_EQ(first.body["user"]["email"], "ana@vorn.test");
    EXPECT_EQ(first.body["user"]["agree_terms_conditions"], 0) << "a new account asks the terms";
    const ApiResult again = Google(Exchange(Code("google")).body["id_token"], subject);
    ASSERT_EQ(again.status, 200);
    EXPECT_EQ(again.body["id"], first.body["id"]);
    EXPECT_NE(again.body["token"], first.body["token"]);

    std::string tampered = idToken;
    tampered[tampered.size() - 2] ^= 1;
    const struct {
        const char* why;
        Json token;
        std::string subject;
    } refused[] = {
        {"someone else's user id", idToken, "another-user"},
        {"a tampered token", tampered, subject},
        {"the access token", tokens["access_token"], subject},
        {"not a text", 12345, subject},
        {"a huge token", std::string(100'000, 'a'), subject},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.why);
        const ApiResult result = Google(c.token, c.subject);
        EXPECT_TRUE(result.status == 401 || result.status == 400) << result.raw.body;
        EXPECT_FALSE(result.body.contains("token") && result.body["token"].is_string());
    }
    // Apple's token is not Google's.
    const std::string apple = Exchange(Code("apple")).body["id_token"];
    EXPECT_EQ(Google(apple, Payload(apple)["sub"]).status, 401);

    AdvanceClock(TestIdentityRoute::kTokenLifetimeMs + 1);
    EXPECT_EQ(Google(idToken, subject).status, 401) << "expired";

    for (const std::string& line : LogLines()) {
        EXPECT_EQ(line.find(idToken), std::string::npos) << line;
    }
}

TEST_F(SocialSignInTest, AConfirmedEmailJoinsThePasswordAccountAndFacebookWithoutEmailGetsItsOwn) {
    const std::string password = RegisterAndLogin("ana@vorn.test");
    ASSERT_FALSE(password.empty());
    const std::string apple = Exchange(Code("apple")).body["id_token"];
    const ApiResult joined = Call("loginApple", {{"apple_id", Payload(apple)["sub"]},
                                                 {"apple_token", apple},
                                                 {"name", "Ana"},
                                                 {"email", "ana@vorn.test"},
                                                 {"deviceId", "d"}});
    ASSERT_EQ(joined.status, 200) << joined.raw.body;
    const auto login =
        Call("login", {{"login", "ana@vorn.test"}, {"password", "segredo1"}, {"deviceId", "d"}});
    EXPECT_EQ(login.body["id"], joined.body["id"]) << "one account, two ways in";

    // Facebook: the access token is the proof; the profile has no e-mail.
    const std::string access = Exchange(Code("facebook", "")).body["access_token"];
    const TestReply me = Client().Send(
        "GET", std::string(TestIdentityRoute::kMePath) + "?fields=email,name,gender,location", "",
        {{"Authorization", "Bearer " + access}});
    ASSERT_EQ(me.status, 200);
    const Json profile = Json::parse(me.body);
    EXPECT_FALSE(profile.contains("email"));
    const std::string placeholder = "EMAIL_" + std::string(profile["id"]) + "@vorn.invalid";
    const ApiResult face = Call("loginFacebook", {{"facebook_id", profile["id"]},
                                                  {"facebook_token", access},
                                                  {"email", placeholder},
                                                  {"name", profile["name"]},
                                                  {"deviceId", "d"}});
    ASSERT_EQ(face.status, 200) << face.raw.body;
    EXPECT_NE(face.body["id"], joined.body["id"]);
    EXPECT_EQ(face.body["user"]["facebook_id"], profile["id"]);

    // An unconfirmed e-mail never takes over an account.
    const TestReply nobody =
        Client().Send("GET", TestIdentityRoute::kMePath, "", {{"Authorization", "Bearer wrong"}});
    EXPECT_EQ(nobody.status, 401);
    const ApiResult takeover = Call("loginFacebook", {{"facebook_id", "someone-new"},
                                                      {"facebook_token", "made-up"},
                                                      {"email", "ana@vorn.test"},
                                                      {"name", "Eva"},
                                                      {"deviceId", "d"}});
    EXPECT_EQ(takeover.status, 401);
}

TEST_F(SocialSignInTest, ForgedTokensFromOneAddressAreSlowedDownAndWrongTypesAreRefused) {
    const std::string subject = Payload(Exchange(Code("google")).body["id_token"])["sub"];
    int refused = 0;
    int slowed = 0;
    for (int i = 0; i < settings.signInFailuresPerAddress + 5; ++i) {
        const ApiResult result = Google("forged." + std::to_string(i) + ".token", subject);
        refused += result.status == 401;
        if (result.status == 429) {
            ++slowed;
            EXPECT_EQ(result.body["type"], "TOOMANYATTEMPTS");
            EXPECT_NE(std::string(result.body["error"]).find("Tente novamente em"),
                      std::string::npos);
        }
    }
    EXPECT_EQ(refused, settings.signInFailuresPerAddress);
    EXPECT_EQ(slowed, 5);

    for (const Json& wrong : {Json(12), Json::array(), Json(nullptr)}) {
        const ApiResult result = Call("loginApple", {{"apple_id", wrong},
                                                     {"apple_token", "a.b.c"},
                                                     {"name", "Ana"},
                                                     {"email", "ana@vorn.test"}});
        EXPECT_EQ(result.status, 400) << wrong.dump();
        EXPECT_FALSE(std::string(result.body["error"]).empty());
    }
}

class SocialSignInWithoutProviderTest : public ServerFixture {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        settings.testHooks = false;
        Restart();
    }
};

TEST_F(SocialSignInWithoutProviderTest, AServerWithoutAProviderSaysSoInPortuguese) {
    const ApiResult result = Call("loginGoogle", {{"name", "Ana"},
                                                  {"email", "ana@vorn.test"},
                                                  {"google_id", "1"},
                                                  {"google_token", "x.y.z"},
                                                  {"deviceId", "d"}});
    EXPECT_EQ(result.status, 400);
    EXPECT_EQ(result.body["error"], "Entrar com Google não está disponível neste servidor.");
    EXPECT_EQ(Client().Get(TestIdentityRoute::kAuthorizePath).status, 404);
}

}  // namespace
}  // namespace server_test
