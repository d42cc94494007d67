// The catalog built from the global document through UpdateLocalValues:
// defaults when nothing is stored, each list built once, the lists the
// synchronisation replaces rebuilt, and the cards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/ExternalAssets.h"
#include "client/data/LocalStorage.h"
#include "client/net/Server.h"
#include "tests/client/net/CatalogFixture.h"

namespace vorn::test {
namespace {

// Checks how Server builds its catalog lists from the global document. A test writes JSON text
// under a key of that document, calls UpdateLocalValues and compares the lists Server then hands
// out. SetUp has to create both documents before it passes them to Server and calls Install. A
// list that has been built stays as it is, whatever is stored later, until the onCatalogStored
// hook is called with its key. The card tests at the end skip the document and pass their list
// straight to SetCards.
class CatalogStoredTest : public CatalogTest {
  protected:
    void SetUp() override {
        CatalogTest::SetUp();
        user = LocalStorage::Get("7", true);
        global = LocalStorage::Get("global", true);
        ASSERT_NE(user, nullptr);
        ASSERT_NE(global, nullptr);
        // UpdateLocalValues also applies unsent progress records to the user's working copies, so
        // the list starts empty and adds nothing here.
        user->data.Set("progress", JSON::List());
        Server::SetUserStorage(user);
        Server::SetGlobalStorage(global);
        Server::Install();
    }

    // Changes the document in memory without telling Server, so a list already built from this key
    // does not notice. It is const because it touches the document behind the pointer, not the
    // fixture.
    void Store(const char* key, const char* text) const {
        global->data.Set(key, JSON::Parse(text));
    }

    LocalStorage* user = nullptr;
    LocalStorage* global = nullptr;
};

TEST_F(CatalogStoredTest, WithoutStoredCategoriesTheDefaultsAreStoredAndUsed) {
    const JSON defaults = JSON::Parse(GameStaticData::defaultCategoriesJSONstring);
    ASSERT_TRUE(defaults.IsMap());
    // Four forms of having nothing stored: no key at all, null, 0 and false. The absent case has
    // to come first, because each round leaves the defaults in the document and Store can
    // overwrite a key but not remove it. The cast lets all four entries deduce as const char*.
    for (const char* stored : {static_cast<const char*>(nullptr), "null", "0", "false"}) {
        SCOPED_TRACE(stored ? stored : "absent");
        // Drops the categories built in the previous round. Without this the later cases would
        // find a finished list and never look at the document. The steps of SetUp are then
        // repeated.
        Server::Reset();
        Server::SetUserStorage(user);
        Server::SetGlobalStorage(global);
        Server::Install();
        // The first case runs on the fresh document.
        if (stored) Store("categories", stored);
        // Cleared after the setup, so the flag and the warning checked below can only come from
        // the update itself.
        global->needSaving = false;
        warnings.clear();

        Server::UpdateLocalValues();

        EXPECT_EQ(warnings,
                  std::vector<std::string>{"globalStorage.data[categories] WAS NULL!!!! : "
                                           "using defaultCategoriesJSONstring"});
        EXPECT_EQ(global->data["categories"].ToString(), defaults.ToString());
        EXPECT_TRUE(global->needSaving);
        // The working list has one entry more than the stored defaults: the general category "0"
        // is put in front of it but is not written to the document.
        ASSERT_EQ(Server::categories().Count(), defaults.Count() + 1);
        EXPECT_EQ(Server::categories().dict()->entry(0).first, "0");
        EXPECT_EQ(Server::categories()["1"].ToString(), defaults["1"].ToString());
    }
}

TEST_F(CatalogStoredTest, StoredCategoriesAreKept) {
    Store("categories", R"({"3":{"id":3,"name":"Cidadania"}})");

    Server::UpdateLocalValues();

    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(global->data["categories"].ToString(), R"({"3":{"id":3,"name":"Cidadania"}})");
    // The added entry comes first and carries its id as the string "0", while the stored id stays
    // the number 3.
    EXPECT_EQ(Server::categories().ToString(),
              R"({"0":{"id":"0","name":"Geral"},"3":{"id":3,"name":"Cidadania"}})");
}

TEST_F(CatalogStoredTest, WithoutAGlobalDocumentTheDefaultsAreUsed) {
    Server::SetGlobalStorage(nullptr);

    Server::UpdateLocalValues();

    EXPECT_EQ(Server::categories().Count(),
              JSON::Parse(GameStaticData::defaultCategoriesJSONstring).Count() + 1);
    // Categories have built-in defaults to fall back on. Sponsors have none, so they stay a null
    // reference instead of becoming an empty list.
    EXPECT_TRUE(Server::sponsors().IsNullRef());
}

TEST_F(CatalogStoredTest, EachListIsBuiltOnceFromACopyOfTheStoredRecords) {
    Store("categories", R"({"3":{"id":3,"name":"Cidadania"}})");
    Store("sponsors", R"([{"name":"A","pin":"Trilhas"}])");
    Store("sponsorIntros", "[]");
    Store("publicJourneys", R"([{"title":"Trilhas"}])");
    Store("cards", R"([{"id":1,"title":"Floresta"}])");

    Server::UpdateLocalValues();
    // These edits go to the working lists. The document must still say "A" afterwards, which shows
    // that the lists do not share their records with it.
    Server::sponsors()[0].Set("name", "mudou");
    Server::cards()[0].Set("title", "mudou");
    // The document now changes without a call to onCatalogStored, so the second update has to keep
    // what the first one built: category 3 and not 4, and the card titled "mudou" and not the one
    // with id 2.
    Store("categories", R"({"4":{"id":4,"name":"Outra"}})");
    Store("cards", R"([{"id":2}])");
    Server::UpdateLocalValues();

    EXPECT_EQ(global->data["sponsors"][0]["name"], "A");
    EXPECT_EQ(global->data["cards"][0]["id"], 2);
    EXPECT_EQ(Server::cards().ToString(), R"([{"id":1,"title":"mudou"}])");
    EXPECT_TRUE(Server::categories().HasKey("3"));
    EXPECT_FALSE(Server::categories().HasKey("4"));
    for (const char* line : {"Server.SetCategories", "Server.SetSponsors",
                             "Server.SetPublicJourneys", "Server.SetCards"}) {
        // Two updates but one log line per list, so the second update did not build them again.
        EXPECT_EQ(InfoCount(line), 1) << line;
    }
    // A sponsor's pin is matched against the title of a journey: the pin "Trilhas" finds the
    // journey titled "Trilhas".
    EXPECT_EQ(Server::GetSponsorPublicJourney(Server::sponsors()[0]["pin"].Str())["title"],
              "Trilhas");
}

TEST_F(CatalogStoredTest, ReplacedSponsorsAndJourneysAreRebuiltByTheNextUpdate) {
    Store("sponsors", R"([{"name":"A"}])");
    Store("publicJourneys", R"([{"title":"Velha"}])");
    Store("sponsorIntros", "[]");
    Server::UpdateLocalValues();

    Store("sponsors", R"([{"name":"B"},{"name":"C"}])");
    Store("publicJourneys", R"([{"title":"Nova"}])");
    // Each call names a list whose stored value was replaced. Without it the next update would
    // keep the list built from "A" or "Velha".
    Server::onCatalogStored()("sponsors");
    Server::onCatalogStored()("publicJourneys");
    Server::onCatalogStored()("cards");
    Server::UpdateLocalValues();

    EXPECT_EQ(Server::sponsors().ToString(), R"([{"name":"B"},{"name":"C"}])");
    // Two and not three: the sprite entry of the earlier sponsor "A" must not stay in front of
    // those for "B" and "C".
    EXPECT_EQ(Server::sponsorSprites().size(), 2u);
    EXPECT_EQ(Server::publicJourneys().ToString(), R"([{"title":"Nova"}])");
    // Introductions are built once per process.
    EXPECT_EQ(Server::sponsorIntros().ToString(), "[]");
}

TEST_F(CatalogStoredTest, ListsMissingFromTheDocumentAreBuiltOnceTheyAreStored) {
    Server::UpdateLocalValues();
    // A null reference means not built yet, which is different from an empty list. It lets the
    // second update try again once the records are there.
    EXPECT_TRUE(Server::sponsors().IsNullRef());
    EXPECT_TRUE(Server::sponsorIntros().IsNullRef());
    EXPECT_TRUE(Server::publicJourneys().IsNullRef());
    EXPECT_TRUE(Server::cards().IsNullRef());

    Store("sponsors", R"([{"name":"A"}])");
    Store("sponsorIntros", R"([{"key":"k","img":"/intros/1.png","dateEnd":1}])");
    Store("publicJourneys", R"([{"title":"T"}])");
    Store("cards", R"([{"id":1}])");
    Server::UpdateLocalValues();

    EXPECT_EQ(Server::sponsors().Count(), 1u);
    // The only introduction has ended.
    EXPECT_EQ(Server::sponsorIntros().ToString(), "[]");
    // An ended introduction is dropped before its picture is requested, so it costs no download.
    EXPECT_FALSE(Asked("/intros/1.png"));
    EXPECT_EQ(Server::publicJourneys().Count(), 1u);
    EXPECT_EQ(Server::cards().Count(), 1u);
}

TEST_F(CatalogStoredTest, CardPicturesArePrefetchedIntoTheDiskCacheOnly) {
    // One picture already on disk; the other cannot be downloaded offline.
    ExternalAssets::Save(ExternalAssets::ResourceFile("/cards/1.png"), Png(2, 2));
    using Status = ExternalAssets::ResourceStatus;

    // The third card has no image, so three cards lead to two status entries.
    Server::SetCards(JSON::Parse(R"([{"id":1,"image":"/cards/1.png"},)"
                                 R"({"id":2,"image":"/cards/2.png"},{"id":3}])"));

    EXPECT_EQ(Server::cards().Count(), 3u);
    EXPECT_EQ(ExternalAssets::resourceStatus().size(), 2u);
    EXPECT_EQ(ExternalAssets::resourceStatus()["/cards/1.png"], Status::LOCAL);
    EXPECT_EQ(ExternalAssets::resourceStatus()["/cards/2.png"], Status::FAILED);
    // Even the picture found on disk is not read into memory.
    EXPECT_TRUE(ExternalAssets::loadedResourceData().empty());
}

TEST_F(CatalogStoredTest, AMalformedCardListIsLoggedAndLeftEmpty) {
    // A single card as a map, where a list of cards is expected. The error is logged and the
    // result is an empty list, not the null reference of a list that was never built.
    Server::SetCards(JSON::Parse(R"({"id":1})"));
    EXPECT_EQ(Server::cards().ToString(), "[]");
    EXPECT_TRUE(ErrorLogged("ERROR IN SetCards: "));
}

}  // namespace
}  // namespace vorn::test
