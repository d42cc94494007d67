// The catalog against the in-process vorn-server: the records the start-up
// synchronisation stored, their pictures downloaded into the blanks, and
// the same catalog again, offline, in the next process.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "client/core/ExternalAssets.h"
#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/net/Server.h"
#include "engine/net/HttpClient.h"
#include "tests/client/net/SessionFixture.h"

namespace vorn::test {
namespace {

// Builds the catalog with UpdateLocalValues from the records that signing up left in
// globalStorage, then pumps until CatalogArrived sees the pictures in place of the blanks. SetUp
// signs up first, so each test starts with a session and stored records. Restore synchronises
// again and drops the built sponsors and journeys, after which UpdateLocalValues has to run once
// more. NewProcess with DeadBase leads to offline mode, where the pictures must come from what the
// earlier downloads left on disk.
class CatalogServerTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        SignUp("ana@example.com");
    }
    void TearDown() override { SessionTest::TearDown(); }

    static bool AllArrived(const std::vector<ServerCatalog::SpritePtr>& sprites) {
        for (const auto& sprite : sprites) {
            // The blank is one shared sprite, so comparing pointers is enough to tell a picture
            // that has not arrived.
            if (!sprite || sprite == Server::BlankSprite()) return false;
        }
        // An empty list counts as not arrived; otherwise the wait could end before the list was
        // built.
        return !sprites.empty();
    }
    static bool CatalogArrived() {
        for (const auto& [id, record] : *Server::categories().dict()) {
            // The general category is built in and no icon is downloaded for it, so waiting for
            // one would never end.
            if (id == "0") continue;
            const auto it = GameStaticData::categorySprites().find(id);
            if (it == GameStaticData::categorySprites().end() ||
                it->second == Server::BlankSprite()) {
                return false;
            }
        }
        // The introduction count stays raised after a failed picture, so a failure keeps this
        // false. A count of 0 also holds before anything is built, hence the check on the list
        // itself. Waiting for idle HTTP covers the card pictures, which have no sprite to look at.
        return AllArrived(Server::sponsorSprites()) && AllArrived(Server::publicJourneySprites()) &&
               Server::numSponsorIntrosLoading() == 0 && !Server::sponsorIntros().IsNullRef() &&
               engine::HttpClient::ActiveCount() == 0;
    }
    static int Width(const ServerCatalog::SpritePtr& sprite) {
        return sprite->GetTexture()->GetWidth();
    }
};

TEST_F(CatalogServerTest, TheStoredCatalogIsBuiltAndItsPicturesDownloaded) {
    const JSON stored = Server::globalStorage()->data;
    ASSERT_TRUE(stored["sponsors"].IsList());
    ASSERT_TRUE(stored["publicJourneys"].IsList());

    Server::UpdateLocalValues();

    // Blanks first: nothing has been downloaded in this frame.
    ASSERT_EQ(Server::sponsorSprites().size(), stored["sponsors"].Count());
    EXPECT_EQ(Server::sponsorSprites()[0], Server::BlankSprite());
    EXPECT_EQ(Server::publicJourneySprites().size(), stored["publicJourneys"].Count());
    EXPECT_EQ(GameStaticData::categorySprites().at("1"), Server::BlankSprite());
    EXPECT_EQ(Server::numSponsorIntrosLoading(),
              static_cast<std::int64_t>(stored["sponsorIntros"].Count()));

    int told = 0;
    // Registered after the build, which creates the place for the callback, and before pumping, so
    // that the picture cannot arrive first.
    ASSERT_TRUE(Server::SetSponsorSpriteCallEnded(0, [&](ServerCatalog::SpritePtr sprite) {
        ++told;
        // By the time the callback runs, the list already holds the new sprite.
        EXPECT_EQ(sprite, Server::sponsorSprites()[0]);
    }));
    ASSERT_TRUE(Pump(CatalogArrived));

    EXPECT_EQ(told, 1);
    EXPECT_EQ(Width(Server::sponsorSprites()[0]), 256);
    EXPECT_EQ(Width(Server::publicJourneySprites()[0]), 256);
    EXPECT_EQ(Width(GameStaticData::categorySprites().at("14")), 256);
    ASSERT_EQ(Server::sponsorIntros().Count(), stored["sponsorIntros"].Count());
    EXPECT_EQ(Width(Server::sponsorIntrosImg()[0]), 720);

    // Categories: "Geral" then the server's, with its colours.
    EXPECT_EQ(Server::categories().Count(), stored["categories"].Count() + 1);
    EXPECT_EQ(Server::categories()["0"]["name"], "Geral");
    EXPECT_EQ(GameStaticData::categoryColors().at("11"),
              Global::HexColor(stored["categories"]["11"]["color"].Str()));

    // Cards: copies, and every picture in the disk cache only.
    ASSERT_EQ(Server::cards().Count(), stored["cards"].Count());
    for (const JSON& card : Server::cards().As<JSONList>()) {
        const std::string image = card["image"].Str();
        EXPECT_TRUE(std::filesystem::exists(ExternalAssets::ResourceFile(image))) << image;
        EXPECT_FALSE(ExternalAssets::loadedResourceData().contains(image)) << image;
    }

    // A publicJourney sponsor's pin names its group.
    for (const JSON& sponsor : Server::sponsors().As<JSONList>()) {
        if (sponsor["type"] != "publicJourney") continue;
        // For this type the pin is not a code but the title of a journey group, and the lookup
        // goes by that title.
        EXPECT_EQ(Server::GetSponsorPublicJourney(sponsor["pin"].Str())["title"], sponsor["pin"]);
    }
}

TEST_F(CatalogServerTest, ANewSynchronisationRebuildsSponsorsAndJourneys) {
    Server::UpdateLocalValues();
    ASSERT_TRUE(Pump(CatalogArrived));
    // Marks the built list. The comparison with the stored records below fails if the marked list
    // survives, or if the edit reached globalStorage.
    Server::sponsors()[0].Set("name", "local");

    // Restoring drops both lists, and the null references are what lets UpdateLocalValues build
    // them anew.
    ASSERT_EQ(Restore(), true);
    EXPECT_TRUE(Server::sponsors().IsNullRef());
    EXPECT_TRUE(Server::publicJourneys().IsNullRef());
    Server::UpdateLocalValues();

    EXPECT_EQ(Server::sponsors().ToString(), Server::globalStorage()->data["sponsors"].ToString());
    // The pictures are in memory now: no blank this time.
    EXPECT_TRUE(AllArrived(Server::sponsorSprites()));
    EXPECT_TRUE(AllArrived(Server::publicJourneySprites()));
}

TEST_F(CatalogServerTest, TheNextProcessBuildsTheCatalogOfflineFromTheDiskCache) {
    Server::UpdateLocalValues();
    ASSERT_TRUE(Pump(CatalogArrived));
    const std::size_t sponsorCount = Server::sponsors().Count();

    // Empties the pictures and sprites held in memory before the restart, so that those found
    // afterwards must have been read from disk.
    ExternalAssets::Reset();
    GameStaticData::Reset();
    NewProcess(DeadBase());
    ASSERT_EQ(Restore(), true);
    // Confirms that the server is out of reach; without this the pictures below could have been
    // downloaded again.
    ASSERT_TRUE(Server::offlineMode());
    Server::UpdateLocalValues();

    EXPECT_EQ(Server::sponsors().Count(), sponsorCount);
    // There is no Pump before this check: pictures from the disk cache are in place when
    // UpdateLocalValues returns.
    EXPECT_TRUE(AllArrived(Server::sponsorSprites()));
    EXPECT_TRUE(AllArrived(Server::publicJourneySprites()));
    EXPECT_EQ(Server::numSponsorIntrosLoading(), 0);
    EXPECT_EQ(Width(GameStaticData::categorySprites().at("1")), 256);
}

}  // namespace
}  // namespace vorn::test
