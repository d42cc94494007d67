// The start-up announcement: which records are shown, how often, that the
// chain goes on exactly once whichever button closes it, and a picture.

#include <gtest/gtest.h>

#include <string>

#include "client/data/PPrefs.h"
#include "client/menu/PopupScreen.h"
#include "client/net/Server.h"
#include "engine/platform/Device.h"
#include "tests/client/menu/MenuFixture.h"

namespace vorn::test {
namespace {

// Runs CheckPopup in a menu scene with a counter as its continuation. Popup edits the record held
// in Server::popup() and moves its dates around the current time; Check then calls CheckPopup,
// steps two frames and returns how often the chain went on. In these tests 0 goes with an open
// popup, which a tap on one of its buttons must close, and 1 with a skipped record. The edit has
// to come before Check, and view_aviso-1 in PPrefs carries the seen state from one run to the
// next.
class PopupTest : public MenuTest {
  protected:
    // The record of the last start-up answer, its dates moved around now.
    JSON Popup(std::int64_t start, std::int64_t end, std::int64_t force) {
        const std::int64_t now = Global::GetJsTime();
        // The local JSON shares its map with the stored record, so the edits reach CheckPopup even
        // when a caller drops the returned value.
        JSON popup = Server::popup();
        popup.Set("key", "aviso-1");
        popup.Set("dateStart", now + start);
        popup.Set("dateEnd", now + end);
        popup.Set("dateEndForce", now + force);
        popup.Set("link", "https://vorn.app/aviso");
        popup.Set("text", "Saiba mais");
        return popup;
    }
    // Runs CheckPopup; how many times the chain went on.
    int Check() {
        // Counting restarts with each run, so a tap after Check adds to this run alone.
        continued = 0;
        PopupScreen::CheckPopup([this] { ++continued; });
        driver->StepFrames(2);
        return continued;
    }
    static bool Shown() { return PopupScreen::instance() && PopupScreen::instance()->isOpen; }

    // A member and not a local of Check, because the callback can still fire after Check has
    // returned, when a button is tapped.
    int continued = 0;
};

TEST_F(PopupTest, TheStartUpAnswerCarriesTheSeedAnnouncement) {
    ASSERT_TRUE(Server::popup().IsMap());
    EXPECT_EQ(Server::popup()["key"], "boas-vindas-servidor-referencia");
    EXPECT_EQ(Check(), 0);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(TextAt("PopupScreen/boxPopup/btLink/label"), "Ler a política de privacidade");
    Shot("popup");
    Tap("PopupScreen/boxPopup/btClose");
    EXPECT_FALSE(Shown());
    EXPECT_EQ(continued, 1);
}

TEST_F(PopupTest, ShownOnceAfterTheForcedPeriodAndAtEveryStartDuringIt) {
    const std::int64_t hour = 3600 * 1000;
    struct Case {
        const char* what;
        std::int64_t start, end, force;
        bool seenBefore;
        bool shown;
    };
    // The offsets are milliseconds around now. With -hour, hour, -hour the record is running but
    // its forced period is over, so the seen flag decides; with force at +hour a seen record is
    // shown again.
    const Case cases[] = {
        {"new, within its dates", -hour, hour, -hour, false, true},
        {"seen, after the forced period", -hour, hour, -hour, true, false},
        {"seen, during the forced period", -hour, hour, hour, true, true},
        {"not started yet", hour, 2 * hour, hour, false, false},
        {"over", -2 * hour, -hour, -hour, false, false},
    };
    for (const Case& c : cases) {
        Popup(c.start, c.end, c.force);
        // Written for each row, since a row that was shown leaves the flag at 1.
        PPrefs::Set("view_aviso-1", JSON(c.seenBefore ? 1 : 0));
        const int before = Check();
        EXPECT_EQ(Shown(), c.shown) << c.what;
        EXPECT_EQ(before, c.shown ? 0 : 1) << c.what;
        if (Shown()) {
            // The flag is already 1 while the popup is still open, before the close button is
            // tapped.
            EXPECT_EQ(PPrefs::Get("view_aviso-1").AsInt(), 1) << c.what;
            Tap("PopupScreen/boxPopup/btClose");
            EXPECT_EQ(continued, 1) << c.what;
        }
    }
    // Shown once: the second start after it skips it.
    Popup(-hour, hour, -hour);
    // Here the flag is reset once and then left alone, so the second Check depends on what the
    // first one stored.
    PPrefs::Set("view_aviso-1", JSON(0));
    Check();
    ASSERT_TRUE(Shown());
    Tap("PopupScreen/boxPopup/btClose");
    EXPECT_EQ(Check(), 1);
    EXPECT_FALSE(Shown());
}

TEST_F(PopupTest, TheLinkContinuesTheChainThenOpensOnlyAWebAddress) {
    const std::int64_t hour = 3600 * 1000;
    Popup(-hour, hour, hour);
    Check();
    Tap("PopupScreen/boxPopup/btLink");
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(Shown());
    ASSERT_FALSE(engine::Device::GetOpenedUrls().empty());
    EXPECT_EQ(engine::Device::GetOpenedUrls().back(), "https://vorn.app/aviso");

    // The second tap must leave this size unchanged, although the chain still goes on for the
    // refused address.
    const std::size_t opened = engine::Device::GetOpenedUrls().size();
    Popup(-hour, hour, hour).Set("link", "file:///etc/passwd");
    Check();
    Tap("PopupScreen/boxPopup/btLink");
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(engine::Device::GetOpenedUrls().size(), opened);
    EXPECT_EQ(CountClientLog("CheckPopup: not a web address, not opened: file:///etc/passwd"), 1);
}

TEST_F(PopupTest, ARecordThatCannotBeReadIsLoggedAndSkipped) {
    // Without an announcement the record only carries the introductions.
    JSON popup = Server::popup();
    for (const char* key :
         {"key", "dateStart", "dateEnd", "dateEndForce", "image", "text", "link"}) {
        popup.Set(key, JSON::Null());
    }
    EXPECT_EQ(Check(), 1);
    EXPECT_EQ(CountClientLogStartingWith("CheckPopup ERROR"), 0) << "nothing to show is no error";

    // The range of one second either side of now would show the record, so the unreadable
    // dateStart alone is what gets it skipped.
    Popup(-1000, 1000, 0).Set("dateStart", "ontem");
    EXPECT_EQ(Check(), 1);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(CountClientLogStartingWith("CheckPopup ERROR PopupJSON:{"), 1);
}

}  // namespace
}  // namespace vorn::test
