// The main menu through its real scenes against the in-process server: the
// profile summary, the buttons, the settings' switches, the contact form, the
// hidden command box and log upload, and the promotion, with pictures.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client/core/GameStaticData.h"
#include "client/data/PPrefs.h"
#include "client/net/Request.h"
#include "client/net/Server.h"
#include "client/profile/Profile.h"
#include "engine/app/Engine.h"
#include "engine/assets/SceneCheck.h"
#include "engine/audio/AudioListener.h"
#include "engine/picture/Texture.h"
#include "engine/platform/Device.h"
#include "engine/ui/RawImage.h"
#include "tests/client/menu/MenuFixture.h"

namespace vorn::test {
namespace {

// Works the menu's screens by taps and by direct calls, and checks texts, stored settings, server
// values and the log. Most tests are a table of cases run in a loop, where each case leaves the
// screen as the next one needs it: messages closed, boxes closed, enough time stepped to end a
// series of taps. Answers from the server are awaited with Settled or Pump before they are read.
// Offline mode and a dead address are switched on late in a test, because they stay on for the
// rest of it.
const std::string kSummary = "Menu/PN_Profile/IMG_Profile/";
const std::string kSwitches = "Menu/ConfigScreen/PN_Buttons/";

TEST_F(MenuTest, TheSummaryShowsTheLevelAndHowFarTheNextIs) {
    // The last index of the level table, the level with no next one.
    const int top = GameStaticData::LevelCount() - 1;
    // The level and score put in, the percentage that must show, and the level whose name must
    // show after clamping.
    struct Case {
        int level;
        int score;
        const char* percent;
        int shownLevel;
    };
    // 4900 points give 98%, which makes the first step 5000 long. 4999 are 99.98% and show as 99%:
    // the value is cut, not rounded, so 100% does not show early. Level 42 falls back to the last
    // level and -1 to the first.
    const Case cases[] = {
        {0, 4900, "98%", 0},   {0, 0, "0%", 0},      {top, 123456, "100%", top},
        {42, 10, "100%", top}, {-1, 4999, "99%", 0},
    };
    for (const Case& c : cases) {
        Server::user().Set("level", c.level);
        Server::scores().Set("0", JSON::Rec({{"score", c.score}}));
        // Opened again for each case, because the summary takes its values when the menu opens.
        OpenMenu();
        EXPECT_EQ(TextAt(kSummary + "TXT_Name"), "Ana");
        EXPECT_EQ(TextAt(kSummary + "TXT_Nivel"),
                  "Nível : " + GameStaticData::LevelName(c.shownLevel))
            << c.level;
        EXPECT_EQ(TextAt(kSummary + "TXT_Points"), std::to_string(c.score) + " Pts");
        EXPECT_EQ(TextAt(kSummary + "IMG_ProgressBar/TXT_PointsPercentage"), c.percent) << c.level;
    }
    // Clamping is reported in the log, once for each of the two cases outside the table.
    EXPECT_EQ(CountClientLogStartingWith("Menu: level 42 is outside the level table"), 1);
    EXPECT_EQ(CountClientLogStartingWith("Menu: level -1 is outside the level table"), 1);
    Server::user().Set("level", 1);
    Server::scores().Set("0", JSON::Rec({{"score", 7250}}));
    OpenMenu();
    EXPECT_TRUE(ChildOpen(Menu::LIST_SCREEN));
    Shot("menu");
}

TEST_F(MenuTest, SevenQuickTapsOnTheSummaryOpenTheCommandBox) {
    OpenMenu();
    // A series of taps given by its pauses, and whether the command box must be open at its end.
    struct Case {
        const char* what;
        std::vector<double> gaps;  // seconds after each tap
        bool opens;
    };
    const std::vector<double> quick6(6, 0.2);
    // The long pause goes after the sixth tap, so the seventh comes 0.6 seconds late and does not
    // complete the series.
    std::vector<double> slowSeventh = quick6;
    slowSeventh.back() = 0.6;
    slowSeventh.push_back(0.2);
    // Three taps, a break of 0.7 seconds, then seven quick ones: the first three must not count
    // towards the seven.
    std::vector<double> pauseThenSeven = {0.2, 0.2, 0.7};
    pauseThenSeven.insert(pauseThenSeven.end(), 7, 0.2);
    const Case cases[] = {
        {"six quick taps", quick6, false},
        {"seven quick taps", std::vector<double>(7, 0.2), true},
        {"a slow seventh", slowSeventh, false},
        {"a pause starts the count again", pauseThenSeven, true},
    };
    for (const Case& c : cases) {
        // A pause longer than the limit, so that the taps of the last case do not count for this
        // one.
        driver->StepSeconds(1.0);
        // The second argument is the time stepped after the tap, which makes it the gap to the
        // next one.
        for (const double gap : c.gaps) Tap("Menu/PN_Profile/btCommand", gap);
        EXPECT_EQ(RootOpen(Menu::COMMAND_SCREEN), c.opens) << c.what;
        // Closed again, so that the next case does not find the box already open.
        if (RootOpen(Menu::COMMAND_SCREEN)) Tap("CommandScreen/boxCommand/btClose");
        EXPECT_FALSE(RootOpen(Menu::COMMAND_SCREEN));
    }
}

TEST_F(MenuTest, TheCommandBoxRunsOnlyTheAppsOwnCommands) {
    struct Case {
        const char* command;
        const char* alert;  // "" for none
    };
    // The name runs up to the first comma and the values follow it. A name has to match as a
    // whole, so "fps;reboot" is not fps. A missing or unreadable number gives an alert, an unknown
    // name gives none. The order counts: the values checked after the loop are those of the last
    // accepted commands.
    const Case cases[] = {
        {"chunked,0", "Request.useChunkedTransfer -> False"},
        {"chunked,1", "Request.useChunkedTransfer -> True"},
        {"timeout,25", "Request.timeoutDefault -> 25"},
        {"timeout,abc", "RunCommand ERROR:\"abc\" não é um número"},
        {"timeout", "RunCommand ERROR:falta o valor 1 do comando timeout"},
        {"fps,30", ""},
        {"fps,trinta", "RunCommand ERROR:\"trinta\" não é um número"},
        {"res,1,2,3", ""},
        {"res", ""},
        {"rm -rf /", ""},
        {"fps;reboot,30", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        Menu::RunCommand(c.command);
        driver->StepFrames(2);
        // An empty alert means that no box may open; any other text means that one must.
        EXPECT_EQ(Msg::IsOpen(), *c.alert != '\0') << c.command;
        if (Msg::IsOpen()) {
            EXPECT_EQ(Msg::GetTitle(), "COMMAND");
            EXPECT_EQ(Msg::GetText(), c.alert) << c.command;
            CloseMsg();
        }
    }
    // "chunked,1" came after "chunked,0", so true remains. The refused "timeout,abc" and
    // "fps,trinta" must have left 25 and 30 in place.
    EXPECT_TRUE(Request::useChunkedTransfer());
    EXPECT_DOUBLE_EQ(Request::timeoutDefault(), 25);
    EXPECT_EQ(engine::Engine::GetTargetFrameRate(), 30);
    // An unknown command leaves a trace in the log and has no other effect.
    EXPECT_EQ(CountClientLog("RunCommand:rm -rf /"), 1);

    // Through the box itself.
    OpenMenu();
    Menu::OpenCommand(true);
    driver->StepFrames(2);
    ASSERT_TRUE(RootOpen(Menu::COMMAND_SCREEN));
    // The loop left the switch on, so finding it off at the end proves that the box ran the
    // command.
    SetField("CommandScreen/boxCommand/InputField", "chunked,0");
    Shot("menu_command");
    Tap("CommandScreen/boxCommand/btYes");
    EXPECT_FALSE(RootOpen(Menu::COMMAND_SCREEN));
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetText(), "Request.useChunkedTransfer -> False");
    EXPECT_FALSE(Request::useChunkedTransfer());
}

TEST_F(MenuTest, TheSwitchesOfTheSettings) {
    OpenMenu();
    Tap("Menu/MenuScreen/BtConf");
    ASSERT_TRUE(ChildOpen(Menu::CONFIG_SCREEN));
    EXPECT_FALSE(ChildOpen(Menu::LIST_SCREEN));
    EXPECT_EQ(TextAt(kSwitches + "BT_Sound/Text"), "SOM ATIVADO");
    EXPECT_EQ(TextAt(kSwitches + "BT_Notifications/Text"), "NOTIFICAÇÕES ATIVADAS");

    Tap(kSwitches + "BT_Sound");
    // The stored choice and the mixer are checked apart: the first serves the next start, the
    // second is what is heard now.
    EXPECT_EQ(PPrefs::Get("allow_sound").AsInt(), 0);
    EXPECT_EQ(engine::AudioListener::GetGlobalVolume(), 0.f);
    EXPECT_EQ(TextAt(kSwitches + "BT_Sound/Text"), "SOM DESATIVADO");
    // Image_0 is the picture for off and Image_1 the one for on; exactly one may be active.
    EXPECT_TRUE(ActiveSelf(kSwitches + "BT_Sound/Image_0"));
    EXPECT_FALSE(ActiveSelf(kSwitches + "BT_Sound/Image_1"));

    Tap(kSwitches + "BT_Notifications");
    // Unlike the sound, this switch is kept by the server, so the answer is awaited before the
    // user's value is read.
    ASSERT_TRUE(Settled());
    ASSERT_FALSE(Msg::IsOpen()) << Msg::GetText();
    EXPECT_EQ(Server::user()["allow_push"].AsLong(), 0);
    EXPECT_EQ(TextAt(kSwitches + "BT_Notifications/Text"), "NOTIFICAÇÕES DESATIVADAS");
    EXPECT_TRUE(ActiveSelf(kSwitches + "BT_Notifications/Image_0"));
    Shot("menu_settings");

    // Both are switched back, to show that the switches work in both directions.
    Tap(kSwitches + "BT_Sound");
    EXPECT_EQ(PPrefs::Get("allow_sound").AsInt(), 1);
    EXPECT_EQ(engine::AudioListener::GetGlobalVolume(), 1.f);
    Tap(kSwitches + "BT_Notifications");
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Server::user()["allow_push"].AsLong(), 1);

    // Offline the push switch is refused; the sound one still works.
    Server::SetOfflineMode(true);
    Tap(kSwitches + "BT_Notifications");
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetText(), Server::OFFLINE_MESSAGE);
    CloseMsg();
    // The sound is a local preference and needs no server, so it goes from on to off even now.
    Tap(kSwitches + "BT_Sound");
    EXPECT_EQ(PPrefs::Get("allow_sound").AsInt(), 0);

    // Back goes to the list first, then home.
    Tap("Menu/TopBar/btBack");
    EXPECT_TRUE(ChildOpen(Menu::LIST_SCREEN));
    // The first step back changes the screen inside the menu and leaves the menu itself open.
    EXPECT_TRUE(Screen()->isOpen);
    Screen()->BackMethod();
    EXPECT_TRUE(RootOpen("Home"));
}

TEST_F(MenuTest, TheContactFormChecksAndSendsToTheOperators) {
    OpenMenu();
    Tap("Menu/MenuScreen/BtMessage");
    ASSERT_TRUE(RootOpen(Menu::MESSAGE_SCREEN));
    const std::string box = "SendMessage/boxPin/";
    // The address is filled in from the account; the message starts empty.
    EXPECT_EQ(At<engine::InputField>(box + "InputMailToMessage")->GetText(), "ana@example.com");
    EXPECT_EQ(At<engine::InputField>(box + "InputFieldMessage")->GetText(), "");
    struct Case {
        const char* mail;
        const char* message;
        const char* title;
        const char* text;
    };
    // Each case has one thing wrong: no message, no address, an address without "@". The last
    // expects its alert with an empty title, unlike the other two.
    const Case cases[] = {
        {"ana@example.com", "", "MENSAGEM NÃO ENVIADA",
         "Verifique sua mensagem e tente novamente."},
        {"", "Olá", "MENSAGEM NÃO ENVIADA",
         "Verifique se o campo e-mail está preenchido corretamente."},
        {"ana.example.com", "Olá", "", "Verifique se o campo e-mail está preenchido corretamente."},
    };
    for (const Case& c : cases) {
        SetField(box + "InputMailToMessage", c.mail);
        SetField(box + "InputFieldMessage", c.message);
        Tap(box + "btSendMessage");
        ASSERT_TRUE(Settled());
        ASSERT_TRUE(Msg::IsOpen()) << c.text;
        EXPECT_EQ(Msg::GetTitle(), c.title);
        EXPECT_EQ(Msg::GetText(), c.text);
        CloseMsg();
        // A refused form stays open, so the user can correct it.
        EXPECT_TRUE(RootOpen(Menu::MESSAGE_SCREEN));
    }
    // The directory does not exist yet, so none of the refused forms produced a mail.
    EXPECT_FALSE(std::filesystem::exists(settings.dataDir / "outbox"));

    SetField(box + "InputMailToMessage", "ana@example.com");
    SetField(box + "InputFieldMessage", "A liga da escola sumiu depois da atualização.");
    Shot("menu_contact");
    Tap(box + "btSendMessage");
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetTitle(), "MENSAGEM ENVIADA");
    EXPECT_EQ(Msg::GetText(),
              "Obrigado pelo seu contato!\r\n \r\nEm breve, entraremos em contato com você.");
    EXPECT_FALSE(RootOpen(Menu::MESSAGE_SCREEN));
    // Counts by extension, so other files in the outbox would not disturb the result.
    int mails = 0;
    for (const auto& entry : std::filesystem::directory_iterator(settings.dataDir / "outbox")) {
        mails += entry.path().extension() == ".eml";
    }
    EXPECT_EQ(mails, 1);
    CloseMsg();

    // Closing the form sends nothing; so does the back key, which leaves the
    // menu only once the form is gone.
    Tap("Menu/MenuScreen/BtMessage");
    Tap(box + "btCloseMessage");
    EXPECT_FALSE(RootOpen(Menu::MESSAGE_SCREEN));
    // The two boxes that lie over the menu, closed in turn by the same back call.
    for (const char* open : {"BtMessage", "Command"}) {
        // Compared as a string, because comparing two char pointers would compare addresses.
        if (std::string(open) == "Command") {
            Menu::OpenCommand(true);
        } else {
            Tap("Menu/MenuScreen/BtMessage");
        }
        driver->StepFrames(1);
        // This call may take away the box and nothing more; the one after the loop finds no box
        // and leaves for home.
        Screen()->BackMethod();
        EXPECT_FALSE(RootOpen(Menu::MESSAGE_SCREEN)) << open;
        EXPECT_FALSE(RootOpen(Menu::COMMAND_SCREEN)) << open;
        EXPECT_TRUE(Screen()->isOpen) << open;
    }
    Screen()->BackMethod();
    EXPECT_TRUE(RootOpen("Home"));
    // One answer in the whole test: closing the form, by button or by back, sent nothing.
    EXPECT_EQ(CountClientLogStartingWith("sendMessage resp"), 1);
}

TEST_F(MenuTest, TheButtonsOpenTheirScreensOrSayTheyAreMissing) {
    OpenMenu();
    Tap("Menu/MenuScreen/BtProfile");
    EXPECT_TRUE(RootOpen("Profile"));
    // The profile has to know where it was opened from, so that its own back button returns to the
    // menu.
    EXPECT_EQ(Profile::backScreen(), "Menu");
    ScreenUI::OpenRootScreen("Menu");
    driver->StepFrames(2);
    // Rankings, leagues and the tutorial are other parts' screens, absent here.
    for (const char* button : {"BtRanking", "BtLeagues", "BtTutorial"}) {
        Tap(std::string("Menu/MenuScreen/") + button);
        ASSERT_TRUE(Msg::IsOpen()) << button;
        EXPECT_EQ(Msg::GetText(), "Essa parte do jogo não está disponível no momento.");
        CloseMsg();
        EXPECT_TRUE(Screen()->isOpen);
    }
    // The player sees a general text, while the log names the screen that could not be opened.
    EXPECT_EQ(CountClientLogStartingWith("Menu: cannot open \"Ranking\""), 1);
    Tap("Menu/MenuScreen/BtShare");
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetText(), "Venha jogar o Vorn!\nhttps://vorn.app");
    CloseMsg();

    // From here on the same alert must come from each button in the list, including those that
    // worked above.
    Server::SetOfflineMode(true);
    for (const char* button : {"BtRanking", "BtLeagues", "BtPromotion", "BtShare", "BtMessage"}) {
        Tap(std::string("Menu/MenuScreen/") + button);
        ASSERT_TRUE(Msg::IsOpen()) << button;
        EXPECT_EQ(Msg::GetText(), Server::OFFLINE_MESSAGE) << button;
        CloseMsg();
    }
    // The contact button is the last of the list, and its form must not have opened behind the
    // alert.
    EXPECT_FALSE(RootOpen(Menu::MESSAGE_SCREEN));
}

TEST_F(MenuTest, SevenQuickTapsOnTheFooterUploadTheLog) {
    OpenMenu();
    Tap("Menu/MenuScreen/BtConf");
    const std::string hidden = "Menu/ConfigScreen/BtSendLogsHidden";
    // 0.3 seconds between taps is quick enough to count. Six taps are one short, so nothing may
    // happen yet.
    for (int i = 0; i < 6; ++i) Tap(hidden, 0.3);
    EXPECT_FALSE(Msg::IsOpen());
    EXPECT_FALSE(Global::isLoadScreenOpen());
    // Longer than the limit, so the next tap starts from one. Without that, it would be the
    // seventh and start the upload.
    driver->StepSeconds(1.2);
    for (int i = 0; i < 6; ++i) Tap(hidden, 0.3);
    EXPECT_FALSE(Msg::IsOpen()) << "a pause starts the count again";
    Tap(hidden, 0.3);
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(Msg::IsOpen());
    // Either outcome passes: the point is that the seventh tap starts an upload and that its end
    // is reported.
    EXPECT_TRUE(Msg::GetText() == "Logs enviados com sucesso!" || Msg::GetText() == "Falha")
        << Msg::GetText();
    EXPECT_EQ(Menu::sendLogsHiddenCount(), 1);
}

TEST_F(MenuTest, ThePromotionOfTheServerOpensItsPage) {
    OpenMenu();
    Tap("Menu/MenuScreen/BtPromotion");
    ASSERT_TRUE(Settled());
    ASSERT_FALSE(Msg::IsOpen()) << Msg::GetText();
    ASSERT_TRUE(RootOpen("Promotion"));
    EXPECT_EQ(TextAt("Promotion/btAccess/label"), "QUERO PARTICIPAR");
    // The picture loads after the page has opened. Its width of 600 tells that it has arrived and
    // is set on the image.
    ASSERT_TRUE(Pump([] {
        auto* image = engine::ScreenDriver::Find("UI/Promotion/Image");
        auto* raw = image ? image->GetComponent<engine::RawImage>() : nullptr;
        return raw && raw->GetTexture() && raw->GetTexture()->GetWidth() == 600;
    })) << "the promotion's picture arrives";
    const engine::PixelBuffer shot = Shot("promotion");
    // Rows of the buffer count from the bottom: row 1000 from the top is 1280 - 1 - 1000 = 279.
    EXPECT_GT(shot.GetPixel(360, 1280 - 1 - 1000).r, 200) << "the pink frame of the picture";
    Tap("Promotion/btAccess");
    // Fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(engine::Device::GetOpenedUrls().empty());
    EXPECT_EQ(engine::Device::GetOpenedUrls().back(),
              "https://vorn.app/promocoes/maratona-de-ferias");
    Tap("Promotion/TopBar/btBack");
    EXPECT_TRUE(RootOpen("Menu"));

    // A failed call is shown, then home.
    Server::SetServerURL(DeadBase());
    // With the address dead the request can just fail, and the test waits for the message that
    // says so.
    Tap("Menu/MenuScreen/BtPromotion");
    ASSERT_TRUE(Pump([] { return Msg::IsOpen(); }));
    CloseMsg();
    // Closing the message leads home; the menu does not stay open.
    EXPECT_TRUE(RootOpen("Home"));
}

TEST_F(MenuTest, TheScenesCheckClean) {
    for (const char* file :
         {"screens/Menu.json", "screens/SendMessage.json", "screens/CommandScreen.json",
          "screens/Promotion.json", "screens/PopupScreen.json"}) {
        const engine::SceneIssues issues = engine::SceneCheck::Run(file);
        // The file's name is put before the issue, since five files share this loop.
        for (const auto& issue : issues.GetAll()) ADD_FAILURE() << file << ": " << issue.ToString();
    }
    // Opens the menu, its settings, the form and the command box, so that what they log on the way
    // is there to be searched.
    OpenMenu();
    Tap("Menu/MenuScreen/BtConf");
    Tap("Menu/TopBar/btBack");
    Tap("Menu/MenuScreen/BtMessage");
    Menu::OpenCommand(true);
    // rfind with position 0 matches at the start of a line only, so these prefixes may appear
    // further on in a line without failing the test.
    for (const std::string& line : ClientLog()) {
        EXPECT_NE(line.rfind("Menu: C: ", 0), 0u) << line;
        EXPECT_NE(line.rfind("Menu: F: ", 0), 0u) << line;
    }
}

}  // namespace
}  // namespace vorn::test
