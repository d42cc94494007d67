// The profile screen through its real scene against the in-process server:
// the card, the edit form with the Part's checks, the picture, the password
// change, the full performance list and the way back, with pictures of each.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/net/Server.h"
#include "engine/assets/SceneCheck.h"
#include "engine/picture/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "tests/client/profile/ProfileFixture.h"

namespace vorn::test {
namespace {

// Builds one score entry with the three values the performance code reads.
JSON Score(int score, int corrects, int answers) {
    return JSON::Rec({{"score", score}, {"total_corrects", corrects}, {"total_answers", answers}});
}

// Scores in two categories only: 1 of 8 right in "3" (0.125), 3 of 4 in "11".
void TwoCategories() {
    // The overall entry holds the answers of both categories, 1 + 3 right of 8 + 4. Its score is
    // what the card shows as points, and it is set apart from the 100 + 300 below so that a sum of
    // the categories would be noticed.
    Server::scores().Set("0", Score(4900, 4, 12));
    Server::scores().Set("3", Score(100, 1, 8));
    Server::scores().Set("11", Score(300, 3, 4));
}

// A missing parent counts as no rows, so the comparison fails without a crash.
std::size_t Rows(engine::GameObject* parent) {
    return parent ? parent->GetChildCount() : 0;
}

TEST_F(ProfileTest, TheCardShowsTheUserLevelPowersAndBestCategories) {
    TwoCategories();
    // The count in the title adds the amounts, 3 + 2, and a value of false adds nothing: the title
    // says 5 and that power's own cell shows "0".
    Server::user().Set("items", JSON::Rec({{"Escudo", 3}, {"Congelar", 2}, {"Cola", false}}));
    OpenProfile();
    ASSERT_TRUE(Screen() && Screen()->isOpen);
    const std::string card = "ScrollUI/ScrollContent/";
    EXPECT_EQ(TextAt(card + "PlayerName"), "Ana");
    EXPECT_EQ(TextAt(card + "PlayerCurrentLevelSymbol/LevelName"), GameStaticData::LevelName(0));
    EXPECT_EQ(TextAt(card + "PlayerNextLevelSymbol/LevelName"), GameStaticData::LevelName(1));
    EXPECT_EQ(TextAt(card + "ProfilePoints"),
              "4900 / " + std::to_string(GameStaticData::NextLevelScore(0)));
    EXPECT_EQ(TextAt(card + "Powers"), "Poderes (5)");
    // There is a cell for each kind of power, including those the user has none of.
    EXPECT_EQ(Rows(Object(card + "PowersScroll/ScrollContent")), GameStaticData::itemsTypes.size());
    EXPECT_EQ(TextAt(card + "PowersScroll/ScrollContent/power_Escudo/Image/Text"), "3");
    EXPECT_EQ(TextAt(card + "PowersScroll/ScrollContent/power_Cola/Image/Text"), "0");

    // The two categories played, then the first of the others at 0 %.
    ASSERT_EQ(Rows(Object(card + "PerformanceStacker")), 3u);
    EXPECT_EQ(TextAt(card + "PerformanceStacker/top_11/pos"), "1º");
    EXPECT_EQ(TextAt(card + "PerformanceStacker/top_11/percentage"), "75%");
    // 1 of 8 is 12.5 %, which the card rounds to the even 12; the full list shows the decimal.
    EXPECT_EQ(TextAt(card + "PerformanceStacker/top_3/percentage"), "12%");
    EXPECT_EQ(TextAt(card + "PerformanceStacker/top_1/pos"), "3º");
    EXPECT_EQ(TextAt(card + "PerformanceStacker/top_1/percentage"), "0%");
    const std::string name = TextAt(card + "PerformanceStacker/top_11/name");
    EXPECT_FALSE(name.empty());
    // Converting again must change nothing, which shows the name is already in capitals without
    // tying the test to the wording of the static data.
    EXPECT_EQ(name, ProfilePerformance::UpperCase(name));

    const engine::PixelBuffer shot = Shot("profile_card");
    // The top bar in the primary colour; the first row in its category's.
    const engine::Rgba8 bar = PixelAt(shot, "TopBar", 200, 60);
    // Loose bounds, full blue with little red, are enough to tell the bar's colour from the
    // background of the scene.
    EXPECT_EQ(bar.b, 0xFF);
    EXPECT_LT(bar.r, 0x70);
    const engine::Color color = GameStaticData::categoryColors().at("11");
    const engine::Rgba8 row = PixelAt(shot, card + "PerformanceStacker/top_11", 330, 10);
    // The table holds channels from 0 to 1 and the picture bytes from 0 to 255, so the colour is
    // scaled. The margin of 3 absorbs rounding in the rendering.
    EXPECT_NEAR(row.r, color.r * 255, 3);
    EXPECT_NEAR(row.g, color.g * 255, 3);
}

// The level comes from the user record and is used to pick table rows, so values outside the table
// have to be brought to its nearest end.
TEST_F(ProfileTest, AtTheTopLevelTheNextLevelIsTheSameAndALevelOutsideTheTableIsClamped) {
    const int top = GameStaticData::LevelCount() - 1;
    const std::string card = "ScrollUI/ScrollContent/";
    // The screen is still open from the pass before, so this also needs OpenProfile to fill the
    // card afresh.
    for (const int level : {top, 42, -3}) {
        Server::user().Set("level", level);
        OpenProfile();
        // 42 is shown as the top level and -3 as level 0.
        const int shown = level < 0 ? 0 : top;
        EXPECT_EQ(TextAt(card + "PlayerCurrentLevelSymbol/LevelName"),
                  GameStaticData::LevelName(shown))
            << level;
        // At the top there is no further row, so the current one is shown as the next and its own
        // score is the target. -3 is skipped because level 0 does have a next level.
        if (level != -3) {
            EXPECT_EQ(TextAt(card + "PlayerNextLevelSymbol/LevelName"),
                      GameStaticData::LevelName(top));
            EXPECT_EQ(TextAt(card + "ProfilePoints"),
                      "0 / " + std::to_string(GameStaticData::userLevels[top]["score"].AsLong()));
        }
    }
    // The clamping is logged once for each bad level. The top level is valid and must log nothing.
    EXPECT_EQ(CountClientLogStartingWith("Profile: level 42 is outside the level table"), 1);
    EXPECT_EQ(CountClientLogStartingWith("Profile: level -3 is outside the level table"), 1);
    // The space after the number keeps it whole: without it a top level of 4 would also match the
    // line about 42.
    EXPECT_EQ(CountClientLogStartingWith("Profile: level " + std::to_string(top) + " "), 0);
}

// Takes the form through refusals and saves for one user. The cases build on each other, so their
// order matters: what one saves is what the next finds in the form.
TEST_F(ProfileTest, TheEditFormChecksWhatIsTypedAndSavesTheProfile) {
    OpenProfile();
    struct Case {
        const char* what;
        const char* name;
        const char* birth;  // as typed
        const char* city;
        int stateSteps;     // taps on the state's next arrow
        const char* alert;  // the message shown, "" when the save goes through
        const char* savedState;
        std::int64_t savedBirth;  // -1: as it was
    };
    // The state starts at the last key, so one tap wraps round to AC, and two more in the next
    // case reach AP. "01a022000" is masked to 01/02/2000, which the two cases after it must leave
    // stored. The last name is made of zero-width spaces: it is not empty, so it passes the form's
    // own check and is refused by the server. In rows with an alert the saved state and birth date
    // are not read.
    const Case cases[] = {
        {"no name", "", "25121990", "Santos", 0, "Insira um nome", nullptr, -1},
        {"a whole profile", "Ana Souza", "25121990", "Santos", 1, "", "AC", 662083200000},
        {"letters in the date are dropped", "Ana", "01a022000", "Santos", 2, "", "AP",
         949363200000},
        {"half a date keeps the stored one", "Ana", "0101", "Recife", 0, "", "AP", 949363200000},
        {"an impossible day keeps it too", "Ana", "31022001", "Recife", 0, "", "AP", 949363200000},
        {"a name the server refuses", "\u200B\u200B", "", "Recife", 0,
         "Informe o seu nome (até 60 caracteres).", nullptr, -1},
    };
    for (const Case& c : cases) {
        // A separate copy, so that a change to the user's record during the save cannot change the
        // value it is compared with.
        const JSON before = Server::user().Clone();
        Tap("ScrollUI/ScrollContent/btEditProfile");
        ASSERT_TRUE(ChildOpen("EditProfile")) << c.what;
        SetField("EditProfile/InputNewName", c.name);
        // The form opens with the stored date, so the field is emptied first; otherwise the typed
        // digits would be mixed with the old ones.
        SetField("EditProfile/InputNewAge", "");
        if (*c.birth) Type("EditProfile/InputNewAge", c.birth);
        SetField("EditProfile/InputNewCity", c.city);
        for (int i = 0; i < c.stateSteps; ++i) Tap("EditProfile/InputNewState/btNext");
        Tap("EditProfile/ConfirmNewProfile");
        ASSERT_TRUE(Settled()) << c.what;
        // A refused save must leave the form open and the stored name untouched. The message is
        // closed and the form left, so the next case starts from the card again.
        if (*c.alert) {
            ASSERT_TRUE(Msg::IsOpen()) << c.what;
            EXPECT_EQ(Msg::GetText(), c.alert) << c.what;
            EXPECT_TRUE(ChildOpen("EditProfile")) << "the form stays: " << c.what;
            EXPECT_EQ(Server::user()["name"], before["name"]) << c.what;
            // Only the first case is pictured, since the others would overwrite the same file.
            if (std::string(c.what) == "no name") Shot("profile_edit_error");
            CloseMsg();
            Tap("TopBar/BackButton");
            EXPECT_FALSE(ChildOpen("EditProfile")) << c.what;
            continue;
        }
        ASSERT_FALSE(Msg::IsOpen()) << c.what << ": " << Msg::GetText();
        EXPECT_FALSE(ChildOpen("EditProfile")) << c.what;
        // The editing flag must fall with the form, or the screen would still count as being
        // edited while the card is shown.
        EXPECT_FALSE(Profile::editingProfile());
        EXPECT_EQ(Server::user()["name"], c.name) << c.what;
        EXPECT_EQ(Server::user()["city"], c.city) << c.what;
        EXPECT_EQ(Server::user()["state"].Str(), c.savedState) << c.what;
        EXPECT_EQ(Server::user()["birth_date"].AsLong(), c.savedBirth) << c.what;
        // The card was filled before the edit, so it has to be refreshed by the save itself; the
        // test does not open the profile again.
        EXPECT_EQ(TextAt("ScrollUI/ScrollContent/PlayerName"), c.name) << "the card: " << c.what;
    }
}

// Each opening of the form reads the stored record, so a change made to it while the form is
// closed shows up the next time.
TEST_F(ProfileTest, TheFormStartsFromTheStoredRecord) {
    struct Case {
        const char* state;
        const char* key;
    };
    // Free text in the record is shown as the key it matches. The empty text and the place that is
    // no Brazilian state both land on the last key.
    for (const Case& c : {Case{"Sao Paulo", "SP"}, Case{"são paulo", "SP"},
                          Case{"Lisboa", "Estrangeiro"}, Case{"", "Estrangeiro"}}) {
        Server::user().Set("state", c.state);
        OpenProfile();
        Tap("ScrollUI/ScrollContent/btEditProfile");
        EXPECT_EQ(TextAt("EditProfile/InputNewState/caption"), c.key) << c.state;
        Tap("TopBar/BackButton");
    }
    Server::user().Set("birth_date", 662083200000);
    Server::user().Set("gender", "Feminino");
    Tap("ScrollUI/ScrollContent/btEditProfile");
    EXPECT_EQ(At<engine::InputField>("EditProfile/InputNewAge")->GetText(), "25/12/1990");
    EXPECT_EQ(At<engine::InputField>("EditProfile/InputNewEmail")->GetText(), "ana@example.com");
    EXPECT_TRUE(
        Object("EditProfile/GenderOptions/Option_Feminino/Select/IMG_Selected")->IsActiveSelf());
    EXPECT_FALSE(
        Object("EditProfile/GenderOptions/Option_Others/Select/IMG_Selected")->IsActiveSelf());
    // Choosing an option changes the working copy and the mark at once. Nothing is saved here, and
    // the Back tap below leaves the form.
    Tap("EditProfile/GenderOptions/Option_Others");
    EXPECT_EQ(Profile::userEditing()["gender"], "Others");
    EXPECT_TRUE(
        Object("EditProfile/GenderOptions/Option_Others/Select/IMG_Selected")->IsActiveSelf());
    EXPECT_TRUE(Object("EditProfile/ChangePassword")->IsActiveSelf());
    Tap("TopBar/BackButton");

    // Accounts of a sign-in service have no password to change here.
    for (const char* id : {"google_id", "facebook_id"}) {
        // Either id alone must hide both the button and the password row, so each is set, checked
        // and cleared before the next one.
        Server::user().Set(id, "social-1");
        Tap("ScrollUI/ScrollContent/btEditProfile");
        EXPECT_FALSE(Object("EditProfile/ChangePassword")->IsActiveSelf()) << id;
        EXPECT_FALSE(Object("EditProfile/Password")->IsActiveSelf()) << id;
        Tap("TopBar/BackButton");
        Server::user().Set(id, JSON::Null());
    }
}

TEST_F(ProfileTest, TheStateListOffersEveryKeyAndATapChoosesOne) {
    OpenProfile();
    Tap("ScrollUI/ScrollContent/btEditProfile");
    Tap("EditProfile/InputNewState/btOpen");
    // Needs the edit form to exist already, since the list is a child of that screen and not of
    // the profile.
    ScreenUI* list = Child("EditProfile")->screens.at("StateList").Get();
    ASSERT_TRUE(list && list->isOpen);
    const std::string rows = "EditProfile/StateList/boxStates/ScrollStates/ScrollContent";
    ASSERT_EQ(Object(rows)->GetChildCount(), 28u);
    EXPECT_EQ(TextAt(rows + "/state_AC/label"), "AC");
    Shot("profile_states");
    // The list opens at the chosen key ("Estrangeiro", the last): the keys
    // near the end are in view.
    Tap(rows + "/state_SE");
    EXPECT_FALSE(list->isOpen);
    EXPECT_EQ(TextAt("EditProfile/InputNewState/caption"), "SE");
    Tap("EditProfile/InputNewState/btOpen");
    EXPECT_TRUE(list->isOpen);
    // The list is opened again and left without a choice. The save below still sends SE, so going
    // back must not undo the key chosen before.
    Screen()->BackMethod();
    EXPECT_FALSE(list->isOpen) << "the back key closes the list first";
    EXPECT_TRUE(ChildOpen("EditProfile"));
    Tap("EditProfile/ConfirmNewProfile");
    ASSERT_TRUE(Settled());
    ASSERT_FALSE(Msg::IsOpen()) << Msg::GetText();
    EXPECT_EQ(Server::user()["state"].Str(), "SE");
}

// The picture exists in two forms: the texture that the form shows and the JPEG data that a save
// sends. Both must be dropped when the form is left without saving.
TEST_F(ProfileTest, APictureChosenAndNotSavedIsForgotten) {
    int asks = 0;
    std::vector<std::uint8_t> pixels(16 * 16 * 4, 0);
    // Four bytes for each pixel; setting the first and the fourth gives opaque red.
    for (std::size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 3] = 0xFF;
    const auto picture = engine::Texture::FromPixels(16, 16, pixels, "picked");
    // The first bytes carry the JPEG signature and the rest is filler. The form shows the texture
    // handed over with it, so the data need not decode to a picture.
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(200, 'j');
    ImageGallery::Install(std::make_unique<FakeGallery>(picture, jpeg, &asks));
    OpenProfile();
    auto* card = At<engine::RawImage>("ScrollUI/ScrollContent/IMG_ProfilePic");
    // Taken before the form opens, as the reference for the check that the card has not changed.
    const auto cardPicture = card->GetTexture();

    Tap("ScrollUI/ScrollContent/btEditProfile");
    Tap("EditProfile/thumb/ChangePicture");
    EXPECT_EQ(asks, 1);
    EXPECT_EQ(FakeGallery::lastWidth, 256);
    EXPECT_EQ(FakeGallery::lastHeight, 256);
    // The gallery has already answered, so no loading overlay may be left to block the form.
    EXPECT_FALSE(Global::isLoadScreenOpen());
    EXPECT_EQ(At<engine::RawImage>("EditProfile/thumb")->GetTexture(), picture);
    // The working copy holds "#" and then the data in Base64, where the bytes FF D8 FF become
    // "/9j/". rfind from position 0 is a test for how the text starts.
    EXPECT_EQ(Profile::userEditing()["thumbnail"].Str().rfind("#/9j/", 0), 0u);
    Tap("TopBar/BackButton");
    EXPECT_EQ(card->GetTexture(), cardPicture) << "the card keeps the old picture";
    Tap("ScrollUI/ScrollContent/btEditProfile");
    // Opening the form again must start from the stored picture, and the texture kept for the
    // preview must be gone as well.
    EXPECT_EQ(Profile::userEditing()["thumbnail"], Server::user()["thumbnail"]);
    EXPECT_EQ(Profile::tempLoadedImage(), nullptr);

    // Chosen and saved, it becomes the stored picture.
    Tap("EditProfile/thumb/ChangePicture");
    Tap("EditProfile/ConfirmNewProfile");
    ASSERT_TRUE(Settled());
    ASSERT_FALSE(Msg::IsOpen()) << Msg::GetText();
    // The server keeps the picture and answers with a path, so the stored value is no longer the
    // data that was sent.
    EXPECT_EQ(Server::user()["thumbnail"].Str().rfind("/thumbs/", 0), 0u)
        << Server::user()["thumbnail"].Str();
}

TEST_F(ProfileTest, ASaveWithUnsentProgressDoesNotCountItTwice) {
    // Progress in category 2 and two items are added locally and not yet sent when the profile is
    // saved.
    Server::AddScoreProgress(300, 3, 4, "single", 2);
    Server::AddItemProgress(JSON::Rec({{"Escudo", 2}}));
    OpenProfile();
    Tap("ScrollUI/ScrollContent/btEditProfile");
    SetField("EditProfile/InputNewCity", "Olinda");
    Tap("EditProfile/ConfirmNewProfile");
    ASSERT_TRUE(Settled());
    ASSERT_FALSE(Msg::IsOpen()) << Msg::GetText();
    // The save brings a fresh record from the server, which knows nothing of these points yet.
    // They have to be laid over it again, or they would vanish from the screen until the next
    // sync.
    EXPECT_EQ(Server::scores()["2"]["score"].AsLong(), 300) << "still applied locally";
    ASSERT_EQ(Sync(), true);
    // The sync sends the progress once. Had the save sent the working copy too, the server would
    // have counted the items twice, 4 and not 2.
    EXPECT_EQ(Server::scores()["2"]["score"].AsLong(), 300);
    EXPECT_EQ(Server::user()["items"]["Escudo"].AsLong(), 2);
    EXPECT_EQ(Server::user()["city"], "Olinda");
}

// A second session of the same account is opened first, so the test can see what a password change
// does to it.
TEST_F(ProfileTest, ThePasswordChangeNeedsTheCurrentPasswordAndEndsTheOtherSessions) {
    const Outcome other = CallAndWait("login", JSON::Rec({{"login", "ana@example.com"},
                                                          {"password", "segredo1"},
                                                          {"deviceId", "other-device"}}));
    const std::string otherToken = other.value["token"].Str();
    // With an empty token the last check could fail for the wrong reason, so the test stops here.
    ASSERT_FALSE(otherToken.empty());
    OpenProfile();
    Tap("ScrollUI/ScrollContent/btEditProfile");
    Tap("EditProfile/ChangePassword");
    ASSERT_TRUE(ChildOpen("ChangePassword"));
    const std::string box = "ChangePassword/boxChangePassword/";
    struct Case {
        const char* current;
        const char* wanted;
        const char* confirmed;
        const char* text;
    };
    // The rows follow the order of the checks: empty fields, then two new passwords that differ,
    // then the current password. The last row has a matching pair, so it gets past the form and is
    // turned down for the wrong current password alone.
    const Case refused[] = {
        {"", "nova1234", "nova1234", "Preencha todos os campos!"},
        {"segredo1", "nova1234", "", "Preencha todos os campos!"},
        {"segredo1", "nova1234", "nova12345",
         "Os campo nova senha e confirmar nova senha não estão iguais!"},
        {"errada12", "nova1234", "nova1234", "Senha atual incorreta."},
    };
    for (const Case& c : refused) {
        SetField(box + "InputCurrentPassword", c.current);
        SetField(box + "InputNewPassword", c.wanted);
        SetField(box + "InputConfirmNewPassword", c.confirmed);
        Tap(box + "btConfirm");
        ASSERT_TRUE(Settled());
        ASSERT_TRUE(Msg::IsOpen()) << c.text;
        EXPECT_EQ(Msg::GetText(), c.text);
        CloseMsg();
        // After a refusal the box stays, so the next case only has to overwrite the fields.
        EXPECT_TRUE(ChildOpen("ChangePassword")) << "the box stays: " << c.text;
    }
    SetField(box + "InputCurrentPassword", "segredo1");
    SetField(box + "InputNewPassword", "nova1234");
    SetField(box + "InputConfirmNewPassword", "nova1234");
    Tap(box + "btConfirm");
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetTitle(), "Trocar Senha");
    EXPECT_EQ(Msg::GetText(), "Senha alterada com sucesso!");
    CloseMsg();
    // Success closes the password box alone; the edit form under it stays open with whatever was
    // being edited.
    EXPECT_FALSE(ChildOpen("ChangePassword"));
    EXPECT_TRUE(ChildOpen("EditProfile"));

    // This device stays signed in; the other session is gone.
    EXPECT_EQ(CallAndWait("updateUser", JSON::Rec({{"city", "Natal"}})).calls, 1);
    const std::string mine = Server::token();
    // The next call is made as the other device. The own token is put back before the check, so a
    // failure there does not leave the wrong one in place.
    Server::SetToken(otherToken);
    const Outcome refusedOther = CallAndWait("updateUser", JSON::Rec({{"city", "Natal"}}));
    Server::SetToken(mine);
    EXPECT_EQ(refusedOther.error["type"], "AUTH");
}

// Going back closes one layer at a time, from the top bar as well as from the back key, and only
// the last step leaves the profile.
TEST_F(ProfileTest, TheFullListAndTheWaysBack) {
    TwoCategories();
    OpenProfile("Menu");
    // The button lies at the end of the card, so it has to be scrolled into view before it can be
    // tapped.
    ScrollCardToEnd();
    Tap("ScrollUI/ScrollContent/btSeeAll");
    ASSERT_TRUE(ChildOpen("Performance"));
    EXPECT_TRUE(Profile::seeingPerformance());
    const std::string list = "Performance/boxPerformance/ScrollPerformance/ScrollContentPerf/";
    // The path ends in a slash so that row names can be added to it; the slash is cut off to find
    // the container itself.
    EXPECT_EQ(Rows(Object(list.substr(0, list.size() - 1))), 14u);
    EXPECT_EQ(TextAt(list + "perf_3/percentage"), "12.5%");
    EXPECT_EQ(TextAt(list + "perf_11/percentage"), "75.0%");
    // Played categories come first (11, then 3) and the rest follow in table order, so 14 stays
    // last.
    EXPECT_EQ(TextAt(list + "perf_14/pos"), "14º");
    Shot("profile_performance");
    // Back closes the list first, then leaves for the screen the opener set.
    Tap("TopBar/BackButton");
    EXPECT_FALSE(ChildOpen("Performance"));
    EXPECT_FALSE(Profile::seeingPerformance());
    EXPECT_TRUE(Screen()->isOpen);
    Tap("TopBar/BackButton");
    EXPECT_TRUE(RootOpen("Menu"));
    EXPECT_FALSE(Screen()->isOpen);

    // The back key closes the password box and nothing more.
    OpenProfile();
    Tap("ScrollUI/ScrollContent/btEditProfile");
    Tap("EditProfile/ChangePassword");
    Screen()->BackMethod();
    EXPECT_FALSE(ChildOpen("ChangePassword"));
    EXPECT_TRUE(ChildOpen("EditProfile"));
    // The password box is gone, so the same call now closes the form, and the one after it leaves
    // the screen.
    Screen()->BackMethod();
    EXPECT_FALSE(ChildOpen("EditProfile"));
    Screen()->BackMethod();
    EXPECT_TRUE(RootOpen("Home"));
}

TEST_F(ProfileTest, OfflineTheFormDoesNotOpen) {
    OpenProfile();
    // Set after the profile is open: the card can still be seen offline, and only the step into
    // the form is stopped, with a message to say why.
    Server::SetOfflineMode(true);
    Tap("ScrollUI/ScrollContent/btEditProfile");
    EXPECT_FALSE(ChildOpen("EditProfile"));
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetText(), Server::OFFLINE_MESSAGE);
}

}  // namespace
}  // namespace vorn::test

namespace vorn::test {
namespace {

// Checks the scene files by themselves first, then walks through the screen so that the code looks
// up its paths in the real tree.
TEST_F(ProfileTest, TheScenesCheckCleanAndHoldEveryPathTheCodeReads) {
    for (const char* file :
         {"screens/Profile.json", "screens/ProfilePowerCell.json", "screens/ProfileStateRow.json",
          "screens/ProfileTopRow.json", "screens/ProfilePerfRow.json"}) {
        const engine::SceneIssues issues = engine::SceneCheck::Run(file);
        // Every issue is added as its own failure, so one run lists them all and does not stop at
        // the first.
        for (const auto& issue : issues.GetAll()) ADD_FAILURE() << file << ": " << issue.ToString();
    }
    TwoCategories();
    OpenProfile();
    ScrollCardToEnd();
    Tap("ScrollUI/ScrollContent/btSeeAll");
    Tap("Performance/boxPerformance/btClose");
    // These steps call the screen's methods directly, since the aim is to run their lookups and
    // not to test the buttons.
    Screen()->EditProfile();
    Screen()->ChangePassword();
    // Nothing has been typed, so this ends in the message about empty fields, which is closed
    // before the log is read.
    Screen()->ConfirmPasswordChange();
    CloseMsg();
    for (const std::string& line : ClientLog()) {
        // A line that starts with either prefix fails the test and is printed; rfind gives 0 only
        // when the text stands at the very start.
        EXPECT_NE(line.rfind("Profile: C: ", 0), 0u) << line;
        EXPECT_NE(line.rfind("Profile: F: ", 0), 0u) << line;
    }
}

}  // namespace
}  // namespace vorn::test
