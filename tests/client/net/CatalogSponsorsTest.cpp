// Sponsors, sponsor introductions and public journeys: the lists as stored,
// their pictures by position, the ready-callbacks, ended introductions and
// malformed lists.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "client/net/Server.h"
#include "tests/client/net/CatalogFixture.h"

namespace vorn::test {
namespace {

using CatalogSponsorsTest = CatalogTest;

// Hands lists to SetSponsors, SetSponsorIntros and SetPublicJourneys and follows their pictures
// afterwards. Sponsors and journeys get a blank per record at once; a delivered picture then
// replaces the blank at its record's index and tells the callback registered there. Introductions
// work the other way: record and picture are appended together once the picture arrives. Pending
// has to come before the setter, and a ready-callback after it, since the list creates its place.
// ThreeSponsors gives a list whose last record has no thumbnail.
JSON ThreeSponsors() {
    return JSON::Parse(R"([{"name":"A","pin":"P1","thumbnail":"/sponsors/1.png"},)"
                       R"({"name":"B","pin":"P2","thumbnail":"/sponsors/2.png"},)"
                       R"({"name":"C","pin":"P3"}])");
}

TEST_F(CatalogSponsorsTest, SponsorPicturesReplaceTheBlankAtTheirOwnPosition) {
    Pending({"/sponsors/1.png", "/sponsors/2.png"});
    Server::SetSponsors(ThreeSponsors());

    ASSERT_EQ(Server::sponsors().Count(), 3u);
    EXPECT_EQ(Server::sponsors()[1]["name"], "B");
    ASSERT_EQ(Server::sponsorSprites().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(IsBlank(Server::sponsorSprites()[i])) << i;
    // A callback has a place per sponsor, and none past the last.
    EXPECT_FALSE(Server::SetSponsorSpriteCallEnded(3, [](ServerCatalog::SpritePtr) {}));

    std::vector<int> told;
    ASSERT_TRUE(Server::SetSponsorSpriteCallEnded(
        1, [&](ServerCatalog::SpritePtr sprite) { told.push_back(WidthOf(sprite)); }));
    // Delivered in reverse order, so position must come from the record and not from arrival. The
    // callback at index 1 hears of width 20 and not of width 10.
    Deliver("/sponsors/2.png", Png(20, 4));
    Deliver("/sponsors/1.png", Png(10, 4));

    EXPECT_EQ(WidthOf(Server::sponsorSprites()[0]), 10);
    EXPECT_EQ(WidthOf(Server::sponsorSprites()[1]), 20);
    // Without a thumbnail the blank stays.
    EXPECT_TRUE(IsBlank(Server::sponsorSprites()[2]));
    EXPECT_EQ(told, (std::vector<int>{20}));
    EXPECT_EQ(InfoCount("Server.SetSponsors"), 1);
}

TEST_F(CatalogSponsorsTest, EndedSponsorsStayInTheListForTheScreensToJudge) {
    // The first sponsor ended one millisecond after the epoch, the second ends one millisecond
    // after the fixture's clock; both get a record and a sprite.
    Server::SetSponsors(JSON::Parse(R"([{"name":"A","dateEnd":1},{"name":"B","dateEnd":)" +
                                    std::to_string(NOW + 1) + "}]"));
    EXPECT_EQ(Server::sponsors().Count(), 2u);
    EXPECT_EQ(Server::sponsorSprites().size(), 2u);
}

TEST_F(CatalogSponsorsTest, AFailedPictureLeavesTheBlankAndTellsNobody) {
    Pending({"/sponsors/1.png"});
    Server::SetSponsors(ThreeSponsors());
    int told = 0;
    // The callback waits for a picture, not for the end of the download, so a failed delivery
    // leaves it uncalled.
    ASSERT_TRUE(Server::SetSponsorSpriteCallEnded(0, [&](ServerCatalog::SpritePtr) { ++told; }));

    Deliver("/sponsors/1.png", nullptr);

    EXPECT_TRUE(IsBlank(Server::sponsorSprites()[0]));
    EXPECT_EQ(told, 0);
}

TEST_F(CatalogSponsorsTest, AThrowingReadyCallbackIsLoggedAndThePictureKept) {
    Pending({"/sponsors/1.png"});
    Server::SetSponsors(ThreeSponsors());
    ASSERT_TRUE(Server::SetSponsorSpriteCallEnded(
        0, [](ServerCatalog::SpritePtr) { throw std::runtime_error("tela fechada"); }));

    // The exception from the callback must not come out of this call: it ends up in the error log,
    // and the picture stays at index 0.
    Deliver("/sponsors/1.png", Png(10, 4));

    EXPECT_EQ(WidthOf(Server::sponsorSprites()[0]), 10);
    EXPECT_TRUE(ErrorLogged("tela fechada"));
}

TEST_F(CatalogSponsorsTest, PicturesOfADroppedListDoNotReachTheRebuiltOne) {
    Pending({"/sponsors/1.png", "/sponsors/2.png"});
    Server::SetSponsors(ThreeSponsors());
    // Drops the list and its sprites while both downloads are still open.
    Server::OnCatalogStored("sponsors");
    EXPECT_TRUE(Server::sponsors().IsNullRef());
    EXPECT_TRUE(Server::sponsorSprites().empty());

    // The new list has an index 0 again but no thumbnail. A late picture placed by index alone
    // would land on Z, with width 10 instead of the blank.
    Server::SetSponsors(JSON::Parse(R"([{"name":"Z"}])"));
    int told = 0;
    ASSERT_TRUE(Server::SetSponsorSpriteCallEnded(0, [&](ServerCatalog::SpritePtr) { ++told; }));
    Deliver("/sponsors/1.png", Png(10, 4));
    Deliver("/sponsors/2.png", Png(20, 4));

    ASSERT_EQ(Server::sponsorSprites().size(), 1u);
    EXPECT_TRUE(IsBlank(Server::sponsorSprites()[0]));
    EXPECT_EQ(told, 0);
}

// ----- Malformed and null lists ---------------------------------------------------

TEST_F(CatalogSponsorsTest, MalformedListsAreLoggedAndLeftEmpty) {
    // Each text is valid JSON but not a list: a map, a text and a number. A null is a different
    // case, which logs nothing.
    struct Case {
        const char* text;
    } cases[] = {{R"({"name":"A"})"}, {R"("sponsors")"}, {"12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        errors.clear();
        // Public journeys are built once until dropped, so the list left by the previous round
        // could otherwise keep this round's input from being looked at.
        Server::Reset();
        // Offline mode needs a session.
        Server::SetToken("sessao");
        Server::SetOfflineMode(true);

        Server::SetSponsors(JSON::Parse(c.text));
        Server::SetSponsorIntros(JSON::Parse(c.text));
        Server::SetPublicJourneys(JSON::Parse(c.text));

        // Malformed input leaves an empty list, not a null reference, so the list counts as built.
        EXPECT_EQ(Server::sponsors().ToString(), "[]");
        EXPECT_TRUE(Server::sponsorSprites().empty());
        EXPECT_EQ(Server::sponsorIntros().ToString(), "[]");
        EXPECT_EQ(Server::publicJourneys().ToString(), "[]");
        EXPECT_TRUE(Server::publicJourneySprites().empty());
        // One error for each setter, in the order of the calls, which is what the indexes below
        // rely on.
        ASSERT_EQ(errors.size(), 3u);
        EXPECT_TRUE(errors[0].starts_with("ERROR IN SetSponsor: ")) << errors[0];
        EXPECT_TRUE(errors[1].starts_with("ERROR IN SetSponsorIntros: ")) << errors[1];
        EXPECT_TRUE(errors[2].starts_with("ERROR IN SetPublicJourneys: ")) << errors[2];
        EXPECT_NE(errors[2].find(" STACKTRACE: "), std::string::npos) << errors[2];
    }
}

TEST_F(CatalogSponsorsTest, NullListsLeaveTheListsUnbuilt) {
    // A null reference and a parsed null must behave alike: no list is built and no error is
    // logged.
    for (const JSON& nothing : {JSON::Null(), JSON::Parse("null")}) {
        Server::SetSponsors(nothing);
        Server::SetSponsorIntros(nothing);
        Server::SetPublicJourneys(nothing);
        EXPECT_TRUE(Server::sponsors().IsNullRef());
        EXPECT_TRUE(Server::sponsorIntros().IsNullRef());
        EXPECT_TRUE(Server::publicJourneys().IsNullRef());
    }
    EXPECT_TRUE(errors.empty());
}

// ----- Sponsor introductions ----------------------------------------------------------

TEST_F(CatalogSponsorsTest, OnlyRunningIntroductionsWithAPictureAreAskedFor) {
    // The end date is inclusive: NOW still counts as running, NOW - 1 does not. It also has to be
    // a number, so a missing end or one given as text means the introduction is not asked for,
    // however late the text says it is.
    struct Case {
        const char* key;
        std::string rest;
        bool asked;
    } cases[] = {
        {"future", R"("dateEnd":)" + std::to_string(NOW + 60'000), true},
        {"endsNow", R"("dateEnd":)" + std::to_string(NOW), true},
        {"ended", R"("dateEnd":)" + std::to_string(NOW - 1), false},
        {"noEnd", R"("timeShowMs":3000)", false},
        {"textEnd", R"("dateEnd":"4102444799000")", false},
    };
    std::string list = "[";
    for (const Case& c : cases) {
        // A size above 1 means that something follows the opening bracket, so a comma is needed.
        if (list.size() > 1) list += ",";
        list += std::string(R"({"key":")") + c.key + R"(","img":"/intros/)" + c.key + R"(.png",)" +
                c.rest + "}";
    }
    // Still running for one millisecond but without a picture, so it must not add to the count of
    // 2 that future and endsNow give below.
    list += R"(,{"key":"noImg","dateEnd":)" + std::to_string(NOW + 1) + "}]";

    Server::SetSponsorIntros(JSON::Parse(list));

    for (const Case& c : cases) {
        EXPECT_EQ(Asked(std::string("/intros/") + c.key + ".png"), c.asked) << c.key;
    }
    // Asked for and failed at once (offline): the count stays raised.
    EXPECT_EQ(Server::numSponsorIntrosLoading(), 2);
    // The list exists but is empty, because a record enters it together with its picture and
    // neither picture arrived.
    EXPECT_EQ(Server::sponsorIntros().ToString(), "[]");
}

TEST_F(CatalogSponsorsTest, IntroductionsAppearInTheOrderTheirPicturesArrive) {
    Pending({"/intros/1.png", "/intros/2.png", "/intros/3.png"});
    const std::string end = std::to_string(NOW + 1000);
    Server::SetSponsorIntros(
        JSON::Parse(R"([{"key":"um","img":"/intros/1.png","dateEnd":)" + end +
                    R"(},{"key":"dois","img":"/intros/2.png","dateEnd":)" + end +
                    R"(},{"key":"tres","img":"/intros/3.png","dateEnd":)" + end + "}]"));
    EXPECT_EQ(Server::numSponsorIntrosLoading(), 3);

    // The third arrives first, the second fails and the first comes last, so the list reads tres,
    // um. The count goes from 3 to 1: two arrivals lower it, the failure does not.
    Deliver("/intros/3.png", Png(3, 1));
    Deliver("/intros/2.png", nullptr);
    Deliver("/intros/1.png", Png(1, 1));

    ASSERT_EQ(Server::sponsorIntros().Count(), 2u);
    EXPECT_EQ(Server::sponsorIntros()[0]["key"], "tres");
    EXPECT_EQ(Server::sponsorIntros()[1]["key"], "um");
    ASSERT_EQ(Server::sponsorIntrosImg().size(), 2u);
    // Picture and record share an index: width 3 belongs to tres at 0, width 1 to um at 1.
    EXPECT_EQ(WidthOf(Server::sponsorIntrosImg()[0]), 3);
    EXPECT_EQ(WidthOf(Server::sponsorIntrosImg()[1]), 1);
    EXPECT_EQ(Server::numSponsorIntrosLoading(), 1);
}

TEST_F(CatalogSponsorsTest, ACachedIntroductionPictureArrivesAtOnce) {
    // Put straight into the image cache without Pending. Although offline, the introduction is
    // listed when SetSponsorIntros returns, and the count is back at 0.
    ExternalAssets::loadedResourceImage()["/intros/1.png"] =
        engine::Texture::FromPixels(4, 4, std::vector<std::uint8_t>(64, 7));
    Server::SetSponsorIntros(JSON::Parse(R"([{"key":"um","img":"/intros/1.png","dateEnd":)" +
                                         std::to_string(NOW) + "}]"));
    EXPECT_EQ(Server::numSponsorIntrosLoading(), 0);
    ASSERT_EQ(Server::sponsorIntrosImg().size(), 1u);
    EXPECT_EQ(WidthOf(Server::sponsorIntrosImg()[0]), 4);
}

// ----- Public journeys ------------------------------------------------------------------

TEST_F(CatalogSponsorsTest, PublicJourneysAreBuiltOnceUntilDropped) {
    Pending({"/journeys/1.png", "/journeys/2.png"});
    Server::SetPublicJourneys(JSON::Parse(R"([{"title":"Trilhas","thumbnail":"/journeys/1.png"},)"
                                          R"({"title":"Cerrado","thumbnail":"/journeys/2.png"}])"));
    int ready = 0;
    // Unlike the sponsor callback, this one gets no sprite; whoever registers it has to read the
    // list.
    ASSERT_TRUE(Server::SetPublicJourneySpriteCallEnded(1, [&] { ++ready; }));

    // This call is logged like the first but changes nothing: the two journeys stay, along with
    // their open downloads and the callback.
    Server::SetPublicJourneys(JSON::Parse(R"([{"title":"Outra"}])"));
    EXPECT_EQ(Server::publicJourneys().Count(), 2u);
    EXPECT_EQ(InfoCount("Server.SetPublicJourneys"), 2);

    Deliver("/journeys/2.png", Png(7, 2));
    EXPECT_TRUE(IsBlank(Server::publicJourneySprites()[0]));
    EXPECT_EQ(WidthOf(Server::publicJourneySprites()[1]), 7);
    EXPECT_EQ(ready, 1);

    Server::OnCatalogStored("publicJourneys");
    EXPECT_TRUE(Server::publicJourneys().IsNullRef());
    // The same input that was ignored above is taken now, because the list was dropped in between.
    Server::SetPublicJourneys(JSON::Parse(R"([{"title":"Outra"}])"));
    ASSERT_EQ(Server::publicJourneys().Count(), 1u);
    // Still open from the dropped list. Its width of 9 must not show up at index 0 of the new one.
    Deliver("/journeys/1.png", Png(9, 2));
    ASSERT_EQ(Server::publicJourneySprites().size(), 1u);
    EXPECT_TRUE(IsBlank(Server::publicJourneySprites()[0]));
}

TEST_F(CatalogSponsorsTest, GetSponsorPublicJourneyFindsTheFirstGroupWithThatTitle) {
    // Before any list is built the answer is null without a warning, while a miss in a built list
    // logs one.
    EXPECT_TRUE(Server::GetSponsorPublicJourney("Trilhas").IsNull());
    EXPECT_TRUE(warnings.empty());

    // The number 12 as a title does not match the text "12", so that search passes n 0 and finds n
    // 3. Of the two groups called Trilhas, the first, n 1, wins.
    Server::SetPublicJourneys(JSON::Parse(R"([{"title":12,"n":0},{"title":"Trilhas","n":1},)"
                                          R"({"title":"Trilhas","n":2},{"title":"12","n":3}])"));
    struct Case {
        const char* title;
        int n;  // -1: none
    } cases[] = {{"Trilhas", 1}, {"12", 3}, {"trilhas", -1}, {"", -1}, {"Trilhas ", -1}};
    // The misses show that the title must match exactly: a small first letter, an empty text and a
    // trailing space each find nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Cleared for each title, so that a miss must log exactly one warning of its own and a hit
        // none.
        warnings.clear();
        const JSON found = Server::GetSponsorPublicJourney(c.title);
        if (c.n < 0) {
            EXPECT_TRUE(found.IsNull());
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0],
                      std::string("PublicJourneyList for Sponsor pin:") + c.title + " not found");
        } else {
            EXPECT_EQ(found["n"], c.n);
            EXPECT_TRUE(warnings.empty());
        }
    }
}

}  // namespace
}  // namespace vorn::test
