// Signing in, registering, recovering a password and logging out against
// the in-process server, as the log-in screen drives them.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/core/SignInBridge.h"
#include "client/data/LocalStorage.h"
#include "client/data/PPrefs.h"
#include "client/net/Request.h"
#include "client/net/Server.h"
#include "tests/client/net/SessionFixture.h"

namespace vorn::test {
namespace {

// A sign-in service that answers with a fixed record (or none).
class FakeBridge final : public SignInBridge {
  public:
    // The same record is given back whichever provider is asked; JSON::Null() plays the user who
    // cancelled.
    explicit FakeBridge(JSON answer) : answer_(std::move(answer)) {}
    void OnSignGoogle(Callback cb) override { Answer("Google", cb); }
    void OnSignFace(Callback cb) override { Answer("Facebook", cb); }
    void OnSignApple(Callback cb) override { Answer("Apple", cb); }
    std::vector<std::string> asked;

  private:
    // Calls back before returning, so a test can look at the resulting request straight after
    // SignInWith, with no frame in between.
    void Answer(const char* name, const Callback& cb) {
        asked.push_back(name);
        cb(answer_);
    }
    JSON answer_;
};

class SessionLoginTest : public SessionTest {
  protected:
    // The installed bridge outlives the test body, so it is taken out here, before the base
    // fixture resets the client, and can't reach the next test.
    void TearDown() override {
        SignInBridge::Reset();
        SessionTest::TearDown();
    }
    // Looks at the disk only. A document changed in memory may not be there until
    // LocalStorage::CheckAllNeedsSaving has run.
    bool FileOf(const std::string& name) const {
        return std::filesystem::exists(clientData / (name + ".sav"));
    }
};

// A single Register call has to lead to a complete session: the account, the saved id, the user
// document named after that id, and the shared catalog in the global document.
TEST_F(SessionLoginTest, RegisteringSignsInAndRestoresTheSession) {
    std::vector<std::string> catalogKeys;
    // Set before SignUp, since the catalog is stored during it. The keys are copied into strings
    // because a string_view need not stay valid after the callback.
    Server::SetOnCatalogStored([&](std::string_view key) { catalogKeys.emplace_back(key); });
    SignUp("ana@example.com", "segredo-forte");

    ASSERT_TRUE(Server::savedLoginId().has_value());
    const std::string id = *Server::savedLoginId();
    EXPECT_EQ(Server::id(), id);
    ASSERT_NE(Server::userStorage(), nullptr);
    EXPECT_EQ(Server::userStorage()->filename, id);
    EXPECT_FALSE(Server::token().empty());
    EXPECT_EQ(Doc()["token"].Str(), Server::token());
    EXPECT_EQ(Doc()["user"]["email"], "ana@example.com");
    EXPECT_TRUE(Doc()["scores"]["0"].IsMap());
    EXPECT_EQ(Progress().ToString(), "[]");
    // Still waiting: the home screen's start takes the overlay down.
    EXPECT_TRUE(Global::isLoadScreenOpen());

    ASSERT_NE(Server::globalStorage(), nullptr);
    const JSON global = Server::globalStorage()->data;
    for (const char* key : {"categories", "cards", "cardVersion", "sponsors", "publicJourneys"}) {
        EXPECT_TRUE(global[key].AsBool()) << key;
    }
    // The two checks together tell a key stored with null from a key that is not there.
    EXPECT_TRUE(global.HasKey("questionPriorities"));
    EXPECT_TRUE(global["questionPriorities"].IsNull());
    // Of the catalog entries checked above, just these two are announced, and in this order.
    EXPECT_EQ(catalogKeys, (std::vector<std::string>{"sponsors", "publicJourneys"}));
    EXPECT_EQ(CountClientLog("SetLocalUserToken " + id), 1);
    EXPECT_EQ(CountClientLogStartingWith("respStart: "), 1);

    // The documents are on disk, and no secret reached the log.
    LocalStorage::CheckAllNeedsSaving();
    EXPECT_TRUE(FileOf(id));
    EXPECT_TRUE(FileOf("global"));
    // The fixture's listener keeps client-thread lines only, so this scan covers what the client
    // logs, not the server.
    for (const std::string& line : ClientLog()) {
        EXPECT_EQ(line.find(Server::token()), std::string::npos) << line;
        EXPECT_EQ(line.find("segredo-forte"), std::string::npos) << line;
    }
}

TEST_F(SessionLoginTest, RefusedSignInsAreShownAndNothingIsRemembered) {
    // The account must exist for the wrong-password case, and the log-out must leave no session
    // behind, or the checks for "nothing remembered" would find this one.
    SignUp("ana@example.com");
    Server::Logout([] {});
    struct Case {
        const char* email;
        const char* password;
        const char* message;
    } cases[] = {
        {"ana@example.com", "errada123", "Senha incorreta."},
        {"ninguem@example.com", "segredo1", "E-mail não cadastrado."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email);
        // Closes the previous case's message. Otherwise the wait for an open message would end at
        // once on the old text.
        Msg::Reset();
        SessionResult result;
        Server::ServerLogin(Server::LoginFields(c.email, c.password), result.Callback());
        EXPECT_TRUE(Global::isLoadScreenOpen());
        ASSERT_TRUE(Pump([] { return Msg::IsOpen(); }));
        EXPECT_EQ(Msg::GetText(), c.message);
        EXPECT_FALSE(Global::isLoadScreenOpen());
        // Gives a late callback three more frames to show up. A refusal is reported by the message
        // alone: the callback is not even called with false.
        Frames(3);
        EXPECT_EQ(result.calls, 0);
        EXPECT_FALSE(Server::savedLoginId().has_value());
        EXPECT_EQ(Server::userStorage(), nullptr);
    }
}

TEST_F(SessionLoginTest, RegistrationChecksTheFormBeforeSending) {
    struct Case {
        const char* name;
        const char* confirm;
        bool agree;
        const char* message;
    } cases[] = {
        {"passwords differ", "segredo2", true, "Senhas diferem"},
        {"terms not accepted", "segredo1", false,
         "É necessário aceitar a política de privacidade e termos de uso para continuar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Msg::Reset();
        // An unchanged request count shows that the form was stopped before a call was made, not
        // merely that no answer came.
        const int before = Server::numRequests();
        SessionResult result;
        Server::Register("ana@example.com", "Ana", "segredo1", c.confirm, c.agree,
                         result.Callback());
        // No frame has run since Register, so the form check must put up its message before
        // returning.
        ASSERT_TRUE(Msg::IsOpen());
        EXPECT_EQ(Msg::GetTitle(), "Criar Conta");
        EXPECT_EQ(Msg::GetText(), c.message);
        EXPECT_EQ(Server::numRequests(), before);
        EXPECT_EQ(result.calls, 0);
    }

    // What the server refuses is shown as it says it.
    Msg::Reset();
    SessionResult result;
    // The two passwords match and the terms are accepted, so the local checks pass and it is the
    // server that turns this password down.
    Server::Register("ana@example.com", "Ana", "curta", "curta", true, result.Callback());
    ASSERT_TRUE(Pump([] { return Msg::IsOpen(); }));
    EXPECT_NE(Msg::GetText().find("senha"), std::string::npos) << Msg::GetText();
    EXPECT_EQ(result.calls, 0);
}

// RecoverPassword takes no callback, so the message is the only sign of how it ended. A refusal
// from the server comes with an empty title, while the other two outcomes carry the title of the
// operation.
TEST_F(SessionLoginTest, PasswordRecovery) {
    SignUp("ana@example.com");
    Server::Logout([] {});
    struct Case {
        const char* email;
        const char* title;
        const char* message;
    } cases[] = {
        {"", "Recuperação de Senha", "Preencha o campo e-mail"},
        {"ana@example.com", "Recuperação de Senha",
         "Em breve, você receberá um e-mail enviado com sua nova senha."},
        {"ninguem@example.com", "", "E-mail não cadastrado."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email);
        Msg::Reset();
        Server::RecoverPassword(c.email);
        ASSERT_TRUE(Pump([] { return Msg::IsOpen(); }));
        EXPECT_EQ(Msg::GetTitle(), c.title);
        EXPECT_EQ(Msg::GetText(), c.message);
        EXPECT_FALSE(Global::isLoadScreenOpen());
    }
}

TEST_F(SessionLoginTest, SocialSignInWithoutAnIdentityLeavesTheScreenAsItWas) {
    // The desktop stand-in, and a service the user cancelled.
    for (const bool desktop : {true, false}) {
        SCOPED_TRACE(desktop ? "desktop" : "cancelled");
        // The pass without an installed bridge has to come first, because Install replaces the
        // default one for the rest of the test.
        if (!desktop) SignInBridge::Install(std::make_unique<FakeBridge>(JSON::Null()));
        const int before = Server::numRequests();
        SessionResult result;
        Server::SignInWith(SignInBridge::Provider::Google, result.Callback());
        Frames(2);
        EXPECT_FALSE(Global::isLoadScreenOpen());
        EXPECT_FALSE(Msg::IsOpen());
        EXPECT_EQ(Server::numRequests(), before);
        EXPECT_EQ(result.calls, 0);
    }
    // Written in the first pass only; in the second the fake answers instead, so the count stays
    // at 1.
    EXPECT_EQ(CountClientLog("Google sign-in is not available on this platform"), 1);
}

TEST_F(SessionLoginTest, SocialSignInSendsTheIdentityWithTheDeviceId) {
    struct Case {
        SignInBridge::Provider provider;
        const char* function;
        JSON record;
    } cases[] = {
        {SignInBridge::Provider::Google, "loginGoogle",
         JSON::Rec({{"name", "Ana"},
                    {"email", "ana@example.com"},
                    {"google_id", "g-1"},
                    {"google_token", "tok-g"}})},
        {SignInBridge::Provider::Facebook, "loginFacebook",
         JSON::Rec({{"facebook_id", "f-1"},
                    {"facebook_token", "tok-f"},
                    {"email", "EMAIL_f-1@example.invalid"},
                    {"name", "Ana"}})},
        {SignInBridge::Provider::Apple, "loginApple",
         JSON::Rec({{"apple_id", "a-1"},
                    {"apple_token", "tok-a"},
                    {"name", "Ana"},
                    {"email", "ana@example.com"}})},
    };
    // Read once and expected in all three requests, which also checks that the id doesn't change
    // between calls.
    const std::string deviceId = Server::DeviceId();
    ASSERT_FALSE(deviceId.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        Msg::Reset();
        auto bridge = std::make_unique<FakeBridge>(c.record);
        // Install takes ownership, so this plain pointer is kept to read `asked`. It is good only
        // until another bridge is installed or the bridge is reset.
        FakeBridge* fake = bridge.get();
        SignInBridge::Install(std::move(bridge));
        SessionResult result;
        Server::SignInWith(c.provider, result.Callback());
        EXPECT_EQ(fake->asked.size(), 1u);
        // The fake has already answered, so the request must be running by now. ASSERT protects
        // the access on the next line.
        ASSERT_NE(Server::runningRequest(), nullptr);
        JSON sent = JSON::Parse(Server::runningRequest()->www.body);
        // A clone, so that adding deviceId leaves the case's own record as it was.
        JSON expected = c.record.Clone();
        expected.Set("deviceId", deviceId);
        // Compared as text, so field order counts too: the provider's fields first, deviceId last.
        EXPECT_EQ(sent[c.function].ToString(), expected.ToString());
        EXPECT_TRUE(Global::isLoadScreenOpen());
        // The reference server has no identity provider: the refusal shows.
        ASSERT_TRUE(Pump([] { return Msg::IsOpen(); }));
        EXPECT_FALSE(Global::isLoadScreenOpen());
        EXPECT_EQ(result.calls, 0);
    }
}

// The id becomes a file name, 12 giving 12.sav. An id with a path in it could leave the data
// folder, and one such as "global" would collide with a document the client keeps for itself.
TEST_F(SessionLoginTest, AnAnswerWhoseIdCannotNameADocumentIsRefused) {
    const char* ids[] = {"", "../PPrefs", "a/b", "global", "PPrefs", "Questions", "a\\b", ".."};
    for (const char* bad : ids) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Server::SetLocalUserToken(JSON::Rec({{"id", bad}, {"token", "t"}})));
    }
    // A usable id is not enough: the token must be present and must be text. A refusal must also
    // leave no file behind, which the checks below confirm.
    EXPECT_FALSE(Server::SetLocalUserToken(JSON::Rec({{"id", 12}})));
    EXPECT_FALSE(Server::SetLocalUserToken(JSON::Rec({{"id", 12}, {"token", 5}})));
    EXPECT_FALSE(FileOf("12"));
    EXPECT_FALSE(FileOf("global"));

    // The id may arrive as a number; 12 is stored under the name "12".
    ASSERT_TRUE(Server::SetLocalUserToken(JSON::Rec({{"id", 12}, {"token", "abc"}})));
    // Read straight from disk with no save requested, so SetLocalUserToken must have written the
    // document itself.
    const JSON stored = JSON::Parse(LocalStorage::ReadCrypto((clientData / "12.sav").string()));
    EXPECT_EQ(stored.ToString(), R"({"token":"abc","progress":[]})");
    // A second sign-in keeps what the document holds.
    LocalStorage::Get("12", false)->data["progress"].Add(JSON::Rec({{"type", "newLevel"}}));
    ASSERT_TRUE(Server::SetLocalUserToken(JSON::Rec({{"id", 12}, {"token", "def"}})));
    EXPECT_EQ(LocalStorage::Get("12", false)->data.ToString(),
              R"({"token":"def","progress":[{"type":"newLevel"}]})");
    EXPECT_EQ(CountClientLogStartingWith("SetLocalUserToken abc"), 0);
}

// Runs both forms of log-out. Without a callback it goes to the log-in screen and takes the
// overlay down; with one, the caller decides what follows, so the screen hook stays silent and the
// overlay stays up.
TEST_F(SessionLoginTest, LogoutEndsTheSessionAndKeepsTheDocuments) {
    for (const bool withCallback : {false, true}) {
        SCOPED_TRACE(withCallback ? "with a callback" : "to the log-in screen");
        SignUp(withCallback ? "bia@example.com" : "ana@example.com");
        // Copied now, because Server::id() is empty after the log-out and the name is needed to
        // find the file.
        const std::string id = Server::id();
        int loginScreens = 0;
        int callbacks = 0;
        int events = 0;
        Server::SetOnLoggedOut([&] { ++loginScreens; });
        // Switched on first so that the log-out has something to clear.
        Server::SetOfflineMode(true);
        ASSERT_TRUE(Server::offlineMode());
        // Subscribed after the offline switch, so that change can't be counted along with the
        // log-out's single event.
        Server::onServerStateChange().Subscribe([&] { ++events; });
        Global::LoadScreen(true);
        if (withCallback) {
            Server::Logout([&] { ++callbacks; });
        } else {
            Server::Logout();
        }
        EXPECT_EQ(loginScreens, withCallback ? 0 : 1);
        EXPECT_EQ(callbacks, withCallback ? 1 : 0);
        EXPECT_EQ(Global::isLoadScreenOpen(), withCallback);
        EXPECT_EQ(events, 1);
        EXPECT_FALSE(Server::offlineMode());
        EXPECT_TRUE(Server::id().empty());
        EXPECT_TRUE(Server::token().empty());
        EXPECT_EQ(Server::userStorage(), nullptr);
        EXPECT_FALSE(Server::savedLoginId().has_value());
        LocalStorage::CheckAllNeedsSaving();
        EXPECT_TRUE(FileOf(id));
        // The subscriber refers to this iteration's counter, so it must be gone before the
        // iteration ends.
        Server::onServerStateChange().Clear();
        // The callback form leaves the overlay up, so it is lowered here.
        Global::LoadScreen(false);
    }
    // Two users on one device: both documents stay, the global one is shared.
    EXPECT_TRUE(FileOf("global"));
    int users = 0;
    for (const auto& entry : std::filesystem::directory_iterator(clientData)) {
        const std::string stem = entry.path().stem().string();
        // User documents are told apart by an all-digit name: 12.sav counts, global.sav does not.
        users += entry.path().extension() == ".sav" &&
                 stem.find_first_not_of("0123456789") == std::string::npos;
    }
    EXPECT_EQ(users, 2);
}

TEST_F(SessionLoginTest, LocalInfoAndSetUser) {
    SignUp("ana@example.com");
    EXPECT_EQ(Server::localInfo().ToString(), "{}");
    // localInfo() hands out the live part of the user document, so a change made through it is at
    // once visible in Doc().
    Server::localInfo().Set("alreadyShowedNewLevel_2", true);
    EXPECT_EQ(Doc()["localInfo"].ToString(), R"({"alreadyShowedNewLevel_2":true})");

    // Cloned so that edits reach the document only through SetUser.
    JSON changed = Doc()["user"].Clone();
    changed.Set("agree_terms_conditions", 1);
    changed.Set("items", JSON::Rec({{"Escudo", 80}}));
    Server::AddItemProgress(JSON::Rec({{"Escudo", -10}}));
    Server::SetUser(changed);
    // Made after SetUser to show that it kept its own copy: the stored name must still be "Ana".
    changed.Set("name", "mudou depois");
    EXPECT_EQ(Doc()["user"]["agree_terms_conditions"].AsInt(), 1);
    EXPECT_EQ(Doc()["user"]["name"], "Ana");
    // Stored as given; shown with the unsent progress and the item limit.
    EXPECT_EQ(Doc()["user"]["items"]["Escudo"].AsInt(), 80);
    // 80 less the unsent 10 is 70, which the limit brings down to 50. Applying the limit before
    // the progress would give 40.
    EXPECT_EQ(Server::user()["items"]["Escudo"].AsInt(), 50);

    Server::Logout([] {});
    // With nobody signed in there is no document to read, and the result is an empty record, not a
    // failure.
    EXPECT_EQ(Server::localInfo().ToString(), "{}");
    Server::SetUser(changed);  // logged, nothing to change
    EXPECT_EQ(Server::userStorage(), nullptr);
}

}  // namespace
}  // namespace vorn::test
