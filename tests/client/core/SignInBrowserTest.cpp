// The desktop's social sign-ins end to end against the in-process server's
// stand-in identity provider: a fake browser answers the provider's page the
// way a user would (allow, refuse, or a provider that answers no data),
// the answer comes back to the app's loopback listener, and the identity
// signs in with the server's "login..." functions.

#include <optional>
#include <string>

#include "client/core/Global.h"
#include "client/core/OAuthLoopback.h"
#include "client/core/SignInBridgeBrowser.h"
#include "client/net/Server.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Config.h"
#include "server/routes/TestIdentityRoute.h"
#include "tests/client/net/SessionFixture.h"

namespace vorn::test {
namespace {

using server::TestIdentityRoute;

// Runs a social sign-in with nothing real outside the process: the three providers' settings point
// at the test server, and a callback takes the browser's place. SignIn starts the bridge, which
// opens the authorize URL through the OAuthLoopback hook. Answer turns that URL into the user's
// reply, and Pump runs frames until the redirect has reached the listener and the bridge has
// called back. Tests steer the reply through `decision` and `email`, set before SignIn, and
// afterwards read `opened` and `browserPage`.
class SignInBrowserTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        for (const char* provider : {"google", "facebook", "apple"}) {
            // For "google" the prefix is "signin.google.", which gives keys such as
            // signin.google.authURL and signin.google.clientId.
            const std::string prefix = std::string("signin.") + provider + ".";
            // The three providers share one authorize path and differ in the query. Since the URL
            // already has its "?", Answer can add its own fields with "&".
            engine::Config::Set(prefix + "authURL",
                                base + TestIdentityRoute::kAuthorizePath + "?provider=" + provider);
            engine::Config::Set(prefix + "tokenURL", base + TestIdentityRoute::kTokenPath);
            engine::Config::Set(prefix + "clientId", TestIdentityRoute::kClientId);
            engine::Config::Set(prefix + "scope", "openid email profile");
        }
        engine::Config::Set("signin.facebook.graphURL", base + TestIdentityRoute::kMePath);
        // The test of the unanswered browser steps the clock by 61 seconds to pass this limit, so
        // the two numbers must change together.
        engine::Config::Set("signin.timeoutSeconds", "60");
        OAuthLoopback::SetBrowser([this](const std::string& url) {
            // Recorded before answering, so the URL can be checked whatever the decision is.
            opened.push_back(url);
            return Answer(url);
        });
    }
    void TearDown() override {
        // Config is set through static calls and outlives the fixture object, so the provider URLs
        // are cleared here to keep them out of the next test.
        engine::Config::Reset();
        SessionTest::TearDown();
    }

    // What the user does on the provider's page: the form's answer, sent as
    // the browser would send it, following the redirect to the loopback.
    bool Answer(const std::string& authorizeUrl) {
        // No request is sent, yet the result is the same true as for an answered page, so the
        // sign-in is left waiting.
        if (decision.empty()) return true;  // the user walks away
        std::string url = authorizeUrl;
        // Only the path is swapped. The query stays as the app wrote it, so the consent request
        // carries the same redirect_uri and challenge. The URL must contain the authorize path, as
        // replace throws when given npos.
        const std::size_t at = url.find(TestIdentityRoute::kAuthorizePath);
        url.replace(at, std::string(TestIdentityRoute::kAuthorizePath).size(),
                    TestIdentityRoute::kConsentPath);
        url += "&decision=" + decision + "&name=Ana+Teste&email=" + email;
        engine::HttpRequest request;
        request.url = url;
        // The body arrives through the callback, so browserPage is to be read after SignIn has
        // pumped its frames, not straight after Answer.
        engine::HttpClient::Send(std::move(request),
                                 [this](const engine::HttpResponse& r) { browserPage = r.body; });
        return true;
    }

    // One sign-in through the bridge, to its callback.
    std::optional<JSON> SignIn(SignInBridge::Provider provider) {
        // Keeps two outcomes apart: nullopt means the callback did not run, while a JSON null
        // means it ran with nothing to sign in.
        std::optional<JSON> got;
        int calls = 0;
        SignInBridgeBrowser bridge;
        bridge.SignIn(provider, [&](JSON record) {
            ++calls;
            got = record;
        });
        EXPECT_TRUE(Pump([&] { return calls > 0; })) << "no callback";
        // A few more frames give a repeated callback the time to show up, so the count below
        // proves exactly one call and not just a first one.
        Frames(3);
        EXPECT_EQ(calls, 1);
        return got;
    }

    void ExpectNoSecretsLogged(const JSON& record) {
        for (const char* key : {"google_token", "facebook_token", "apple_token"}) {
            const std::string secret = record[key].Str();
            // A record carries the token of one provider, so the other keys read as empty. They
            // must be skipped, because find("") matches at position 0 of each line and would fail
            // the check.
            if (secret.empty()) continue;
            for (const std::string& line : ClientLog()) {
                EXPECT_EQ(line.find(secret), std::string::npos) << line;
            }
        }
    }

    // Sent as it is in the consent query. The tests use "allow", "deny", "nodata" and "notoken";
    // empty means no answer is sent.
    std::string decision = "allow";
    // Percent-encoded, because Answer does not encode it.
    std::string email = "ana%40vorn.test";
    std::vector<std::string> opened;
    std::string browserPage;
};

TEST_F(SignInBrowserTest, EachProviderGivesItsRecordAndTheServerSignsItIn) {
    // One row per provider: what the user types, and what the record must then hold.
    struct Case {
        SignInBridge::Provider provider;
        const char* email;  // in the provider's form
        const char* idKey;
        const char* tokenKey;
        // The order counts. It is not alphabetical and differs by provider: Google's record starts
        // with the name, the other two with the id.
        std::vector<std::string> keys;
        const char* expectedEmail;  // nullptr: the Facebook placeholder
    };
    const Case cases[] = {
        {SignInBridge::Provider::Google,
         "gui%40vorn.test",
         "google_id",
         "google_token",
         {"name", "email", "google_id", "google_token"},
         "gui@vorn.test"},
        {SignInBridge::Provider::Facebook,
         "",
         "facebook_id",
         "facebook_token",
         {"facebook_id", "facebook_token", "email", "name"},
         nullptr},
        {SignInBridge::Provider::Apple,
         "maca%40vorn.test",
         "apple_id",
         "apple_token",
         {"apple_id", "apple_token", "name", "email"},
         "maca@vorn.test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(SignInBridge::ProviderName(c.provider)));
        email = c.email;
        // The URLs pile up across sign-ins, and the checks below expect exactly one, at index 0.
        opened.clear();
        const auto record = SignIn(c.provider);
        // Has to stop the test on failure, since the lines below dereference the record.
        ASSERT_TRUE(record && record->IsMap()) << (record ? record->ToString() : "none");
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_NE(opened[0].find("code_challenge_method=S256"), std::string::npos);
        EXPECT_NE(opened[0].find("redirect_uri=http%3A%2F%2F127.0.0.1%3A"), std::string::npos);
        EXPECT_NE(browserPage.find("Pronto!"), std::string::npos) << browserPage;
        std::vector<std::string> keys;
        for (const auto& [key, value] : *record->AsMap()) keys.push_back(key);
        EXPECT_EQ(keys, c.keys) << "the record's keys, in order";
        EXPECT_EQ((*record)["name"].Str(), "Ana Teste");
        // The id is read from the record and not written in the table, because the placeholder
        // address is built from it: id 42 would give "EMAIL_42@" and the default domain.
        const std::string id = (*record)[c.idKey].Str();
        EXPECT_EQ((*record)["email"].Str(),
                  c.expectedEmail
                      ? std::string(c.expectedEmail)
                      : "EMAIL_" + id + "@" + SignInBridgeBrowser::DEFAULT_PLACEHOLDER_DOMAIN);
        EXPECT_FALSE((*record)[c.tokenKey].Str().empty());
        ExpectNoSecretsLogged(*record);
    }
    // Counted after the loop, so each line must appear once over the three sign-ins together.
    EXPECT_EQ(CountClientLog("GOOGLE Email=gui@vorn.test"), 1);
    EXPECT_EQ(CountClientLogStartingWith("respFace "), 1);
    EXPECT_FALSE(OAuthLoopback::IsRunning());
}

TEST_F(SignInBrowserTest, TheWholeSignInFromTheButtonEndsInASession) {
    // The installed bridge is the one Server::SignInWith goes through, so this test starts where
    // the button does and not at the bridge.
    SignInBridge::Install(std::make_unique<SignInBridgeBrowser>());
    SessionResult result;
    Server::SignInWith(SignInBridge::Provider::Google, result.Callback());
    // An open message also ends the wait, so a failed sign-in shows its text in the next assertion
    // instead of running out the time.
    ASSERT_TRUE(Pump([&] { return result.ok.has_value() || Msg::IsOpen(); }));
    ASSERT_FALSE(Msg::IsOpen()) << Msg::GetText();
    EXPECT_EQ(result.ok, true);
    EXPECT_FALSE(Server::token().empty());
    EXPECT_EQ(Doc()["user"]["email"].Str(), "ana@vorn.test");
    EXPECT_FALSE(Doc()["user"]["google_id"].Str().empty());
}

TEST_F(SignInBrowserTest, ARefusalNoDataOrNoTokenStillCallsBackWithNothing) {
    struct Case {
        const char* decision;
        SignInBridge::Provider provider;
        // Compared as the start of a log line, not as the whole line.
        const char* logged;
    };
    const Case cases[] = {
        {"deny", SignInBridge::Provider::Google, "GOOGLE OnAuthenticationFinished Canceled"},
        {"deny", SignInBridge::Provider::Facebook, "FACEBOOK HandleResult: CANCELLED"},
        {"deny", SignInBridge::Provider::Apple, "APPLE OnLoginAppleCb Error:CANCELLED"},
        {"nodata", SignInBridge::Provider::Facebook, "FACEBOOK HandleResult NULL"},
        {"notoken", SignInBridge::Provider::Facebook, "FACEBOOK HandleResult NULL"},
        {"nodata", SignInBridge::Provider::Google,
         "GOOGLE OnAuthenticationFinished Unexpected Exception?!?"},
        {"notoken", SignInBridge::Provider::Apple, "APPLE OnLoginAppleCb Error:NO_DATA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.decision) + " " +
                     std::string(SignInBridge::ProviderName(c.provider)));
        decision = c.decision;
        // Two Facebook cases log the same line, so the total would be 2 after the second. The
        // difference from this count is 1 for each case.
        const int before = CountClientLogStartingWith(c.logged);
        const auto record = SignIn(c.provider);
        // The callback must have come, and come with a null record; a missing callback would leave
        // the optional empty.
        ASSERT_TRUE(record.has_value());
        EXPECT_TRUE(record->IsNull());
        EXPECT_EQ(CountClientLogStartingWith(c.logged) - before, 1);
    }
}

TEST_F(SignInBrowserTest, TheLogInOverlayGoesAwayWhenTheProviderAnswersNoData) {
    SignInBridge::Install(std::make_unique<SignInBridgeBrowser>());
    decision = "nodata";
    SessionResult result;
    Server::SignInWith(SignInBridge::Provider::Facebook, result.Callback());
    // Checked before a frame is pumped: the overlay opens within the SignInWith call. Without
    // this, the wait below could pass on an overlay that was never up.
    EXPECT_TRUE(Global::isLoadScreenOpen());
    ASSERT_TRUE(Pump([] { return !Global::isLoadScreenOpen(); })) << "the overlay stays up";
    EXPECT_FALSE(result.ok.has_value()) << "nothing to sign in";
    EXPECT_TRUE(Server::token().empty());
}

TEST_F(SignInBrowserTest, AForgedAnswerAnotherPathOrNoAnswerAtAllEndWithNothing) {
    // A page elsewhere sends the browser to the listener with its own code.
    std::string redirect;
    // Replaces the fixture's browser, so Answer is not used here and `opened` gets no entry.
    OAuthLoopback::SetBrowser([&](const std::string& url) {
        // 13 is the length of "redirect_uri=", so `at` is where the value starts. It runs to the
        // next "&", or to the end if there is none, since substr cuts a too large count.
        const std::size_t at = url.find("redirect_uri=") + 13;
        std::string value = url.substr(at, url.find('&', at) - at);
        for (std::size_t i; (i = value.find("%3A")) != std::string::npos;) value.replace(i, 3, ":");
        for (std::size_t i; (i = value.find("%2F")) != std::string::npos;) value.replace(i, 3, "/");
        redirect = value;
        // The first target is a path a browser may ask for by itself and must not count as the
        // answer. The second has the right path but a state the app did not issue. The log line
        // checked below names the state, so it is the second that ends the flow.
        for (const char* target : {"/favicon.ico", "/callback?code=forged&state=wrong"}) {
            engine::HttpRequest request;
            request.url = value.substr(0, value.find("/callback")) + target;
            engine::HttpClient::Send(std::move(request), [](const engine::HttpResponse&) {});
        }
        return true;
    });
    const auto forged = SignIn(SignInBridge::Provider::Google);
    ASSERT_TRUE(forged.has_value());
    EXPECT_TRUE(forged->IsNull());
    // rfind with position 0 tests for a prefix: the redirect goes to the numeric loopback address.
    EXPECT_EQ(redirect.rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_EQ(CountClientLogStartingWith("GOOGLE OnAuthenticationFinished Error: FAILED the "
                                         "answer's state does not match"),
              1);

    // The user closes the browser: the time limit answers.
    OAuthLoopback::SetBrowser([](const std::string&) { return true; });
    std::optional<JSON> got;
    SignInBridgeBrowser bridge;
    // Called on the bridge directly, because SignIn would pump until the callback, and here its
    // absence has to be seen first.
    bridge.OnSignApple([&](JSON record) { got = record; });
    Frames(10);
    EXPECT_FALSE(got.has_value());
    // One second past the limit of 60 set in SetUp; a single frame is then enough for the answer.
    clock->Step(61);
    Frames(1);
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(got->IsNull());

    // No settings: no flow, and an answer at once.
    engine::Config::Set("signin.google.clientId", "");
    // The optional still holds Apple's null record, which would make the next check pass without a
    // callback.
    got.reset();
    bridge.OnSignGoogle([&](JSON record) { got = record; });
    // No frame runs between the call and this check, so the callback must come from within
    // OnSignGoogle itself.
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(got->IsNull());
}

}  // namespace
}  // namespace vorn::test
