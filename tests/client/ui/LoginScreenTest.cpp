// The log-in screen through its real scene against the in-process server:
// typing and tapping as a user does, both sub-screens, the messages the
// user sees, and an offscreen picture of each sub-screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/app/AppTypes.h"
#include "client/core/AudioManager.h"
#include "client/core/Fhelper.h"
#include "client/core/Global.h"
#include "client/core/SignInBridge.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/DragUI.h"
#include "client/ui/InputFocus.h"
#include "client/ui/LoadingScreen.h"
#include "client/ui/LoginScreen.h"
#include "client/ui/MsgScreen.h"
#include "client/ui/OverlayScreens.h"
#include "client/ui/ScreenUI.h"
#include "engine/anim/AnimationClipLibrary.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneCheck.h"
#include "engine/assets/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/input/ScreenKeyboard.h"
#include "engine/platform/Config.h"
#include "engine/platform/Device.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/testing/ScreenDriver.h"
#include "engine/text/PixelBuffer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/client/net/SessionFixture.h"
#include "tests/client/ui/UiTestSupport.h"

namespace vorn::test {
namespace {

// Each test builds a new UI tree, opens the log-in root screen, and then acts on it through scene
// paths. Taps and typed text go in through the screen driver, and results are read back from the
// sub-screens, the message box, the session state and the client log. A callback counts started
// sessions, and Answered() pumps until that count rises or a message shows, so one wait serves
// both success and refusal. Application types must be registered before the scene files are built.
// Tests that need a known account create it first with ExistingUser, which leaves the user signed
// out again.
constexpr const char* kArea = "UI/Login/areaLogin/";
constexpr const char* kReg = "UI/Login/register/";

// Prefixes a path inside the log-in area: A("btLogin") gives "UI/Login/areaLogin/btLogin".
std::string A(const char* rest) {
    return std::string(kArea) + rest;
}
// The same for the registration form: R("btBack") gives "UI/Login/register/btBack".
std::string R(const char* rest) {
    return std::string(kReg) + rest;
}

// A sign-in service that answers with a fixed record (or none).
class FixedBridge final : public SignInBridge {
  public:
    explicit FixedBridge(JSON answer) : answer_(std::move(answer)) {}
    // The callback runs before this call returns, so the answer arrives while the tap is still
    // being handled. A null record stands for a sign-in the user cancelled.
    void OnSignGoogle(Callback cb) override { cb(answer_); }
    void OnSignFace(Callback cb) override { cb(answer_); }
    void OnSignApple(Callback cb) override { cb(answer_); }

  private:
    JSON answer_;
};

class LoginScreenTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        // Set before the tree is built, so the objects made from the scene files find the silent
        // backend already configured.
        engine::Config::Set("audio.backend", "silent");
        RegisterAppTypes();
        driver = std::make_unique<engine::ScreenDriver>(clock);
        BuildTree();
        // Installed before the screen opens, so no session start goes uncounted. The callback
        // captures this fixture and must not be called after the test object is gone.
        LoginScreen::SetOnSessionStarted([this] { ++sessionsStarted; });
        ScreenUI::OpenRootScreen("Login");
        driver->StepFrames(2);
    }

    void TearDown() override {
        // Reverse order of SetUp: the driver goes first, while the tree it drives still exists,
        // then the UI statics, then the session.
        driver.reset();
        ResetUi();
        SessionTest::TearDown();
    }

    static void ResetUi() { vorn::uitest::ResetUiStatics(); }

    // A root screen "UI" holding the log-in screen and the overlays, as the
    // app's main scene does.
    void BuildTree() {
        engine::Scene* scene = engine::World::CreateScene("Test");
        // The overlays share the tree with the log-in screen because the tests read the message
        // box and the loading state as well as the form.
        engine::GameObject* top = vorn::uitest::BuildUiRoot(
            scene,
            {"screens/Login.json", "ui/Msg.json", "ui/LoadingScreen.json", "ui/LockScreen.json"});
        // Activated only when all four scene files are in the tree; the overlays are installed
        // after that, when their screens can be found.
        top->SetActive(true);
        OverlayScreens::Install();
    }

    static LoginScreen* Login() { return LoginScreen::instance().Get(); }
    // False covers a closed sub-screen but also a missing log-in screen, an unknown name or a dead
    // reference. Tests that switch areas therefore also expect true for the sub-screen that should
    // be open.
    static bool SubOpen(const char* name) {
        LoginScreen* login = Login();
        if (!login) return false;
        auto it = login->screens.find(name);
        return it != login->screens.end() && it->second.Get() && it->second->isOpen;
    }
    // Looks at the whole parent chain: with the "social" group inactive, "social/btLoginApple"
    // counts as not shown whatever its own state is.
    static bool Shown(const std::string& path) {
        engine::GameObject* object = engine::ScreenDriver::Find(path);
        return object && object->IsActiveInHierarchy();
    }
    static engine::InputField* Field(const std::string& path) {
        engine::GameObject* object = engine::ScreenDriver::Find(path);
        return object ? object->GetComponent<engine::InputField>() : nullptr;
    }

    // Taps, then lets the buttons' shared lock run out.
    void Tap(const std::string& path) {
        // A failed tap is reported with the driver's reason but does not stop the test, so later
        // checks still run.
        EXPECT_TRUE(driver->Tap(path)) << driver->GetLastError();
        driver->StepSeconds(0.2);
    }
    void Type(const std::string& path, const std::string& text) {
        EXPECT_TRUE(driver->Type(path, text)) << driver->GetLastError();
    }

    // Waits for the session to start or a message to show.
    bool Answered() {
        // Both conditions look at the present state, not at a change. A message box left open from
        // an earlier step would end the wait at once, so close it first.
        return Pump([&] { return sessionsStarted > 0 || Msg::IsOpen(); });
    }

    // Creates the account and signs out again, back on the log-in screen.
    void ExistingUser(const std::string& email, const std::string& password) {
        // The account is made through the session fixture and not through the form, so
        // sessionsStarted is still 0 when the test itself begins.
        SignUp(email, password);
        Server::Logout({});
        ASSERT_TRUE(Server::token().empty());
        // An open loading overlay would lie over the fields the test is about to use, so it is
        // closed and given a second to disappear.
        Global::LoadScreen(false);
        driver->StepSeconds(1.0);
    }

    // Needs the registration form to be open. `agree` is the wanted end state: the box is tapped
    // only when the toggle differs from it, so the helper works whichever way the form opens.
    void FillRegister(const std::string& pass, const std::string& confirm, bool agree) {
        Type(R("nameField"), "Bia");
        Type(R("emailField"), "bia@example.com");
        Type(R("passField"), pass);
        Type(R("passConfirmField"), confirm);
        engine::GameObject* toggle = engine::ScreenDriver::Find(R("boxAgree/Toggle"));
        ASSERT_NE(toggle, nullptr);
        if (toggle->GetComponent<engine::Toggle>()->IsOn() != agree) {
            // On the box, clear of the privacy link.
            Tap(R("boxAgree/Toggle/Box"));
        }
        // Proves that the tap on the box really flipped the toggle. A failure here ends the helper
        // only; the calling test goes on.
        ASSERT_EQ(toggle->GetComponent<engine::Toggle>()->IsOn(), agree);
    }

    std::unique_ptr<engine::ScreenDriver> driver;
    int sessionsStarted = 0;
};

TEST_F(LoginScreenTest, TheSceneChecksCleanAndHoldsEveryPathTheScreenUses) {
    // Relies on the component types registered in SetUp. Each issue becomes its own failure, so
    // one run lists them all.
    const engine::SceneIssues issues = engine::SceneCheck::Run("screens/Login.json");
    for (const auto& issue : issues.GetAll()) {
        ADD_FAILURE() << issue.ToString();
    }
    // A path the screen looks up and the scene lacks is logged as it wires.
    EXPECT_EQ(CountClientLogStartingWith("LoginScreen: "), 0);
}

TEST_F(LoginScreenTest, OpensOnTheLogInAreaWithAppleAndDesktopSocialHidden) {
    EXPECT_TRUE(SubOpen("areaLogin"));
    EXPECT_FALSE(SubOpen("register"));
    EXPECT_FALSE(Shown(A("social")));
    EXPECT_FALSE(Shown(A("social/btLoginApple")));
    EXPECT_TRUE(Shown(A("btLogin")));

    // With a platform service the group shows, still without Apple.
    SignInBridge::Install(std::make_unique<FixedBridge>(JSON::Null()));
    // The service was installed after the screen had opened, so the screen is opened again to take
    // it into account.
    ScreenUI::OpenRootScreen("Login");
    driver->StepFrames(1);
    EXPECT_TRUE(Shown(A("social/btLoginGoogle")));
    EXPECT_TRUE(Shown(A("social/btLoginFace")));
    EXPECT_FALSE(Shown(A("social/btLoginApple")));
}

TEST_F(LoginScreenTest, TypingEmailAndPasswordSignsIn) {
    ExistingUser("ana@example.com", "segredo-forte");
    Type(A("emailField"), "ana@example.com");
    Type(A("passField"), "segredo-forte");
    // The password shows as dots, one per character.
    engine::InputField* pass = Field(A("passField"));
    ASSERT_NE(pass, nullptr);
    std::string dots;
    // "segredo-forte" has 13 characters. The bullet takes several bytes in UTF-8, so it is
    // appended as a string and not repeated as a single char.
    for (int i = 0; i < 13; ++i) dots += "\u2022";
    EXPECT_EQ(pass->GetTextComponent()->GetText(), dots);

    Tap(A("btLogin"));
    ASSERT_TRUE(Answered());
    // Answered() is also true for a refusal, so this line tells the two apart and prints the
    // refusal text when it fails.
    ASSERT_FALSE(Msg::IsOpen()) << Msg::GetText();
    EXPECT_EQ(sessionsStarted, 1);
    EXPECT_FALSE(Server::token().empty());
    // Asserted, not just expected, because the next line dereferences the optional.
    ASSERT_TRUE(Server::savedLoginId().has_value());
    EXPECT_EQ(Server::id(), *Server::savedLoginId());
    EXPECT_EQ(Doc()["user"]["email"], "ana@example.com");
}

TEST_F(LoginScreenTest, AWrongPasswordShowsTheServersMessageAndStaysSignedOut) {
    ExistingUser("ana@example.com", "segredo-forte");
    Type(A("emailField"), "ana@example.com");
    Type(A("passField"), "outra-senha");
    Tap(A("btLogin"));
    ASSERT_TRUE(Answered());
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetText(), "Senha incorreta.");
    // After a refusal the user must be able to try again at once: no session, no token, no overlay
    // in the way, and the log-in area still open.
    EXPECT_EQ(sessionsStarted, 0);
    EXPECT_TRUE(Server::token().empty());
    EXPECT_FALSE(Global::isLoadScreenOpen());
    EXPECT_TRUE(SubOpen("areaLogin"));
}

TEST_F(LoginScreenTest, RegistrationIsRefusedBeforeAnythingIsSent) {
    struct Case {
        const char* pass;
        const char* confirm;
        bool agree;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"segredo1", "segredo2", true, "Senhas diferem"},
        // The password check comes first.
        {"segredo1", "segredo2", false, "Senhas diferem"},
        {"segredo1", "segredo1", false,
         "É necessário aceitar a política de privacidade e termos de uso para continuar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pass) + "/" + c.confirm + (c.agree ? " agreed" : ""));
        Tap(A("btRegister"));
        FillRegister(c.pass, c.confirm, c.agree);
        // The count is taken in each round and compared after the tap, so calls logged earlier do
        // not matter.
        const int callsBefore = CountClientLog("Call APP register");
        Tap(R("btFinish"));
        ASSERT_TRUE(Msg::IsOpen());
        EXPECT_EQ(Msg::GetTitle(), "Criar Conta");
        EXPECT_EQ(Msg::GetText(), c.text);
        EXPECT_EQ(CountClientLog("Call APP register"), callsBefore);
        EXPECT_TRUE(SubOpen("register"));
        Msg::CloseMsg(true);
        // The closing box must be gone before btBack is tapped, and btBack must return to the
        // log-in area because the next round starts at btRegister there.
        driver->StepSeconds(1.0);
        Tap(R("btBack"));
    }
    EXPECT_EQ(sessionsStarted, 0);
}

TEST_F(LoginScreenTest, RegisteringThroughTheFormSignsIn) {
    Tap(A("btRegister"));
    FillRegister("segredo1", "segredo1", true);
    Tap(R("btFinish"));
    ASSERT_TRUE(Answered());
    ASSERT_FALSE(Msg::IsOpen()) << Msg::GetText();
    EXPECT_EQ(sessionsStarted, 1);
    // The address and name are the ones FillRegister typed, so finding them in the user's document
    // shows that each field reached its own place.
    EXPECT_EQ(Doc()["user"]["email"], "bia@example.com");
    EXPECT_EQ(Doc()["user"]["name"], "Bia");
}

TEST_F(LoginScreenTest, SwitchingToRegisterAndBack) {
    Tap(A("btRegister"));
    EXPECT_TRUE(SubOpen("register"));
    EXPECT_FALSE(SubOpen("areaLogin"));
    Type(R("nameField"), "Bia");
    Type(R("passField"), "abc");

    Tap(R("btBack"));
    EXPECT_TRUE(SubOpen("areaLogin"));
    EXPECT_FALSE(SubOpen("register"));

    // Opening the form again starts it empty.
    Tap(A("btRegister"));
    ASSERT_TRUE(SubOpen("register"));
    // All four fields are checked, including the two that were not typed into.
    for (const char* field : {"nameField", "emailField", "passField", "passConfirmField"}) {
        EXPECT_EQ(Field(R(field))->GetText(), "") << field;
    }

    // The back key leaves the form, and does nothing on the log-in area.
    Login()->BackMethod();
    EXPECT_TRUE(SubOpen("areaLogin"));
    Login()->BackMethod();
    EXPECT_TRUE(SubOpen("areaLogin"));
    EXPECT_FALSE(SubOpen("register"));
}

TEST_F(LoginScreenTest, ForgotPasswordNeedsTheEmailThenAsksTheServer) {
    ExistingUser("ana@example.com", "segredo-forte");
    Tap(A("btForgot"));
    // The missing address is reported within the tap itself, with no pumping. The second request
    // below has to wait for the server.
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetTitle(), "Recuperação de Senha");
    EXPECT_EQ(Msg::GetText(), "Preencha o campo e-mail");
    // This box has to be closed first; otherwise the wait for the server's message would succeed
    // at once on the old one.
    Msg::CloseMsg(true);
    driver->StepSeconds(1.0);

    Type(A("emailField"), "ana@example.com");
    Tap(A("btForgot"));
    ASSERT_TRUE(Pump([] { return Msg::IsOpen(); }));
    EXPECT_EQ(Msg::GetText(), "Em breve, você receberá um e-mail enviado com sua nova senha.");
    EXPECT_FALSE(Global::isLoadScreenOpen());
}

TEST_F(LoginScreenTest, ACancelledSocialSignInLeavesTheScreenAsItWas) {
    SignInBridge::Install(std::make_unique<FixedBridge>(JSON::Null()));
    ScreenUI::OpenRootScreen("Login");
    driver->StepFrames(1);
    for (const char* button : {"social/btLoginGoogle", "social/btLoginFace"}) {
        SCOPED_TRACE(button);
        Tap(A(button));
        // Gives a loading overlay or a message a full second to turn up before the checks say
        // there is none.
        driver->StepSeconds(1.0);
        EXPECT_FALSE(Global::isLoadScreenOpen());
        EXPECT_FALSE(Msg::IsOpen());
        EXPECT_TRUE(SubOpen("areaLogin"));
        EXPECT_TRUE(Server::token().empty());
    }
    EXPECT_EQ(sessionsStarted, 0);
}

TEST_F(LoginScreenTest, ThePrivacyLinkOpensThePolicyDocument) {
    Tap(A("btRegister"));
    // The link lies inside the toggle, so a tap on it could also flip the agreement. The state is
    // recorded beforehand and compared at the end.
    const bool before =
        engine::ScreenDriver::Find(R("boxAgree/Toggle"))->GetComponent<engine::Toggle>()->IsOn();
    Tap(R("boxAgree/Toggle/linkFile"));
    const auto& opened = engine::Device::GetOpenedUrls();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.back(), LoginScreen::PrivacyPolicyURL());
    // Checks the document name on its own, since the comparison above takes its expected value
    // from the screen's own function.
    EXPECT_NE(opened.back().find("/politica_de_privacidade_vorn.pdf"), std::string::npos);
    EXPECT_EQ(
        engine::ScreenDriver::Find(R("boxAgree/Toggle"))->GetComponent<engine::Toggle>()->IsOn(),
        before);
}

// Both sub-screens drawn offscreen; the pictures stay in the build folder.
TEST_F(LoginScreenTest, BothSubScreensDrawAsLightCardsOnThePrimaryBackground) {
    auto draw = [](const std::string& name) {
        engine::OffscreenTarget target(720, 1280);
        engine::Renderer renderer(target);
        renderer.Render();
        target.SavePng(std::string(VORN_BINARY_DIR) + "/" + name + ".png");
        return target.ReadPixels();
    };
    // Samples 12 pixels in from the left edge at half height. World rectangles count y from the
    // bottom and picture rows from the top, so y is flipped: with a height of 1280, y = 100 reads
    // row 1179. A missing path is reported and the corner is sampled instead.
    auto pixel = [](const engine::PixelBuffer& pixels, const std::string& path) {
        const auto rect = engine::ScreenDriver::GetWorldRect(path);
        EXPECT_TRUE(rect) << path;
        const int x = rect ? static_cast<int>(rect->x + 12) : 0;
        const int y = rect ? static_cast<int>(rect->y + rect->height / 2) : 0;
        return pixels.GetPixel(x, pixels.GetHeight() - 1 - y);
    };
    Type(A("emailField"), "ana@example.com");
    Type(A("passField"), "segredo");
    driver->StepFrames(2);
    const engine::PixelBuffer login = draw("login_area");
    // The primary background beside the card; the light field inside it.
    const engine::Rgba8 bg = login.GetPixel(8, 640);
    // Low red together with high blue separates the primary colour from white, which would pass
    // the blue check but has red at 255.
    EXPECT_LT(bg.r, 120);
    EXPECT_GT(bg.b, 200);
    EXPECT_GT(pixel(login, A("emailField")).r, 200);

    Tap(A("btRegister"));
    Type(R("nameField"), "Bia");
    Tap(R("boxAgree/Toggle/Box"));
    driver->StepFrames(2);
    const engine::PixelBuffer reg = draw("login_register");
    EXPECT_GT(pixel(reg, R("nameField")).r, 200);
    EXPECT_GT(pixel(reg, R("btFinish")).r, 200);  // pink
    // The ticked box shows its primary mark.
    const auto box = engine::ScreenDriver::GetWorldRect(R("boxAgree/Toggle/Box"));
    ASSERT_TRUE(box);
    // The mark covers the centre of the box, so the centre is sampled here, with the same vertical
    // flip, and not a point near the edge.
    const engine::Rgba8 mark =
        reg.GetPixel(static_cast<int>(box->x + box->width / 2),
                     reg.GetHeight() - 1 - static_cast<int>(box->y + box->height / 2));
    EXPECT_LT(mark.r, 120);
    EXPECT_GT(mark.b, 200);

    // On a phone, with the social sign-in group.
    SignInBridge::Install(std::make_unique<FixedBridge>(JSON::Null()));
    ScreenUI::OpenRootScreen("Login");
    driver->StepFrames(2);
    const engine::PixelBuffer phone = draw("login_area_social");
    EXPECT_GT(pixel(phone, A("social/btLoginGoogle")).r, 200);
}

}  // namespace
}  // namespace vorn::test
