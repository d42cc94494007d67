// A sponsor's guide talking before a sponsored quiz: the pages one tap at a
// time behind the clips, once per sponsor pin, and what it does with a
// record it cannot show.

#include <gtest/gtest.h>

#include <string>

#include "client/core/GameStaticData.h"
#include "client/data/PPrefs.h"
#include "client/profile/SponsorIntro.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/client/ui/OverlayTreeFixture.h"

namespace vorn::test {
namespace {

// Drives the sponsor introduction in a built scene tree by handing JSON records to
// ShowSponsorIntro and stepping the clock by hand. What comes out is read from three places: the
// static state of SponsorIntro, the balloon and guide objects of the scene, and the stored
// preference of the pin. A pin shown once leaves its preference set, so the order of calls inside
// a test matters. Taps count only after the running clip has ended, which is why time is stepped
// between them.
class SponsorIntroTest : public OverlayTreeTest {
  protected:
    void SetUp() override {
        OverlayTreeTest::SetUp();
        PPrefs::Init();
        BuildTree({"screens/SponsorIntro.json", "ui/Msg.json", "ui/LoadingScreen.json",
                   "ui/LockScreen.json"});
        driver->StepFrames(2);
    }

    // The pin is spliced into raw JSON text, so it must hold no quote or backslash. The first page
    // is long enough to wrap, which the height check relies on; the second is short.
    static JSON Sponsor(const std::string& pin) {
        return JSON::Parse(R"({"pin": ")" + pin + R"(", "name": "Instituto", "infos": [
            {"text": "Olá! Eu sou a Jaqui. Vamos descobrir juntos como a ciência explica o dia a dia?",
             "img": "guia_ola"},
            {"text": "Bons estudos!", "img": "guia_feliz"}]})");
    }
    // Also false while there is no instance at all, so a false result does not prove that the
    // screen was built.
    static bool Open() {
        SponsorIntro* intro = SponsorIntro::instance().Get();
        return intro && intro->isOpen;
    }
    static std::string BalloonText() {
        auto* object = engine::ScreenDriver::Find("UI/SponsorIntro/Baloon/Text");
        return object ? object->GetComponent<engine::Text>()->GetText() : "(none)";
    }
    // The guide object must exist here; only a missing sprite gives "(none)".
    static std::string Guide() {
        auto* object = engine::ScreenDriver::Find("UI/SponsorIntro/GuideIcon");
        const auto& sprite = object->GetComponent<engine::Image>()->GetSprite();
        return sprite ? GameStaticData::PictureName(*sprite) : "(none)";
    }
    // Steps a single frame, enough to deliver the tap while a clip that has just started keeps
    // running.
    void TapAnywhere() {
        driver->TapAt({360, 1000});
        driver->StepFrames(1);
    }
};

TEST_F(SponsorIntroTest, ThePagesTurnOnATapAndTheIntroShowsOncePerPin) {
    SponsorIntro::ShowSponsorIntro(Sponsor("TAUA01"));
    EXPECT_TRUE(Open());
    EXPECT_TRUE(Global::isLockScreenOpen()) << "locked while the clip plays";
    // The pin "x" plays no part; the record is built again only for its first text.
    EXPECT_EQ(BalloonText(), Sponsor("x")["infos"][0]["text"].Str());
    EXPECT_EQ(Guide(), "guia_ola");
    // The flag is already set while the first page is still coming in, so an introduction closed
    // halfway counts as shown.
    EXPECT_EQ(PPrefs::Get("viewIntroSponsor_TAUA01").AsInt(), 1);
    TapAnywhere();
    EXPECT_EQ(SponsorIntro::currentInfo(), 0) << "a tap during the clip does nothing";
    // One second outlasts the opening clip; only then does the lock go and a tap turn the page.
    driver->StepSeconds(1.0);
    EXPECT_FALSE(Global::isLockScreenOpen());
    ASSERT_TRUE(SponsorIntro::canClickNext());

    // The balloon grows with the text: its height and the text's, plus the margin.
    const auto balloon = engine::ScreenDriver::GetWorldRect("UI/SponsorIntro/Baloon");
    const auto text = engine::ScreenDriver::GetWorldRect("UI/SponsorIntro/Baloon/Text");
    ASSERT_TRUE(balloon && text);
    EXPECT_NEAR(balloon->height, text->height, 0.5);
    EXPECT_GT(text->height, SponsorIntro::TEXT_MARGIN + 60) << "two lines or more";
    {
        // The picture is written for a person to look at; nothing compares it.
        engine::OffscreenTarget target(720, 1280);
        engine::Renderer renderer(target);
        renderer.Render();
        target.SavePng(std::string(VORN_BINARY_DIR) + "/sponsor_intro.png");
    }

    TapAnywhere();
    // The index moves on at the tap while the balloon still holds the old text, so the two
    // disagree for the first part of the clip.
    EXPECT_EQ(SponsorIntro::currentInfo(), 1);
    EXPECT_FALSE(SponsorIntro::canClickNext());
    driver->StepSeconds(0.1);
    EXPECT_NE(BalloonText(), "Bons estudos!") << "the page changes 0.2 s into the clip";
    // 0.1 s and 0.2 s make 0.3 s, past the change at 0.2 s.
    driver->StepSeconds(0.2);
    EXPECT_EQ(BalloonText(), "Bons estudos!");
    EXPECT_EQ(Guide(), "guia_feliz");
    // Lets the page clip finish, or the next tap would be ignored. That tap falls on the last page
    // and closes the introduction.
    driver->StepSeconds(0.5);
    TapAnywhere();
    driver->StepSeconds(1.0);
    EXPECT_FALSE(Open());
    EXPECT_FALSE(Global::isLockScreenOpen());
    EXPECT_TRUE(SponsorIntro::sponsor().IsNullRef());

    SponsorIntro::ShowSponsorIntro(Sponsor("TAUA01"));
    driver->StepFrames(2);
    EXPECT_FALSE(Open()) << "shown before on this device";
    SponsorIntro::ShowSponsorIntro(Sponsor("OUTRO1"));
    EXPECT_TRUE(Open()) << "another sponsor's pin";
    // The back key closes it at once.
    SponsorIntro::instance()->BackMethod();
    EXPECT_FALSE(Open());
}

TEST_F(SponsorIntroTest, ASponsorWithoutPagesNeverShowsAndABadPageCloses) {
    // Missing, empty and null pages must all behave alike.
    for (const char* record :
         {R"({"pin": "P1"})", R"({"pin": "P1", "infos": []})", R"({"pin": "P1", "infos": null})"}) {
        SponsorIntro::ShowSponsorIntro(JSON::Parse(record));
        driver->StepFrames(2);
        EXPECT_FALSE(Open()) << record;
        // The default of 0 stands for a key never written: a sponsor with nothing to show does not
        // use up its one showing.
        EXPECT_EQ(PPrefs::Get("viewIntroSponsor_P1", JSON(0)).AsInt(), 0) << record;
    }
    SponsorIntro::ShowSponsorIntro(
        JSON::Parse(R"({"pin": "P2", "infos": [{"text": "Oi", "img": "nao_existe"}]})"));
    // The record has a page, so this goes further than the cases above and fails at the picture.
    // The lock must be released on that path too, or the app would stay blocked.
    driver->StepSeconds(1.0);
    EXPECT_FALSE(Open());
    EXPECT_FALSE(Global::isLockScreenOpen());
    EXPECT_TRUE(ErrorLogged("ERROR IN ShowInfo: no guide picture \"nao_existe\""));
}

}  // namespace
}  // namespace vorn::test
