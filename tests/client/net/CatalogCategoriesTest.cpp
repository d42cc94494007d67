// The category map built from the stored records: the general category
// first, colours into the colour table, blank icons until the downloaded
// ones arrive.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/core/GlobalColors.h"
#include "client/net/Server.h"
#include "engine/assets/Sprite.h"
#include "tests/client/net/CatalogFixture.h"

namespace vorn::test {
namespace {

// Feeds JSON texts to Server::SetCategories and reads back what it fills: the category map in
// Server, and the colour and icon tables in GameStaticData. Icons go through the asset cache: a
// path announced with Pending before SetCategories keeps its caller waiting, and Deliver later
// ends the download and runs the callback, so a test can look at the tables before and after, or
// change them in between. Keys returns a map's keys in iteration order, which makes the order
// testable as well as the content.
std::vector<std::string> Keys(const JSON& map) {
    std::vector<std::string> keys;
    for (const auto& entry : *map.dict()) keys.push_back(entry.first);
    return keys;
}

using CatalogCategoriesTest = CatalogTest;

TEST_F(CatalogCategoriesTest, GeneralCategoryComesFirstThenTheStoredOrder) {
    Server::SetCategories(JSON::Parse(R"({"9":{"id":9,"name":"Esportes"},)"
                                      R"("2":{"id":2,"name":"Bem-estar"},)"
                                      R"("14":{"id":14,"name":"Tecnologia"}})"));

    // 9, 2, 14 is neither numeric nor alphabetical order, so a map that sorted its keys would fail
    // here.
    EXPECT_EQ(Keys(Server::categories()), (std::vector<std::string>{"0", "9", "2", "14"}));
    // The built-in record has its id as text, while the stored records keep theirs as numbers;
    // comparing the whole text shows the difference.
    EXPECT_EQ(Server::categories()["0"].ToString(), R"({"id":"0","name":"Geral"})");
    EXPECT_EQ(Server::categories()["2"].ToString(), R"({"id":2,"name":"Bem-estar"})");
    EXPECT_EQ(InfoCount("Server.SetCategories"), 1);
}

TEST_F(CatalogCategoriesTest, AStoredGeneralCategoryDoesNotReplaceTheBuiltInOne) {
    Server::SetCategories(JSON::Parse(R"({"0":{"id":0,"name":"Outra","color":"ff0000"},)"
                                      R"("1":{"id":1,"name":"Atualidades"}})"));

    EXPECT_EQ(Keys(Server::categories()), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(Server::categories()["0"]["name"], "Geral");
    // The stored record for 0 is ignored as a whole: its name, its colour and its icon.
    EXPECT_NE(GameStaticData::categoryColors().at("0"), GlobalColors::HexColor("ff0000"));
    // A request leaves an entry in the resource status even when it fails offline, so a missing
    // entry means the icon was not asked for.
    EXPECT_FALSE(Asked("/categories/0.png"));
}

TEST_F(CatalogCategoriesTest, NonMapSourcesGiveOnlyTheGeneralCategory) {
    for (const char* source : {"null", "[]", R"("x")", "{}"}) {
        SCOPED_TRACE(source);
        Server::SetCategories(JSON::Parse(source));
        EXPECT_EQ(Server::categories().ToString(), R"({"0":{"id":"0","name":"Geral"}})");
    }
}

TEST_F(CatalogCategoriesTest, ColoursOverwriteTheTableOnlyWhenGiven) {
    // Taken by value, because SetCategories changes the table itself and the old colours are
    // needed for comparison.
    const auto before = GameStaticData::categoryColors();
    ASSERT_TRUE(before.contains("3"));
    ASSERT_TRUE(before.contains("4"));
    ASSERT_TRUE(before.contains("5"));
    // Key 40 must be absent at first, so that finding it later proves that a new colour is added
    // and not just an old one overwritten.
    ASSERT_FALSE(before.contains("40"));

    Server::SetCategories(JSON::Parse(R"({"3":{"id":3,"name":"A","color":"102030"},)"
                                      R"("4":{"id":4,"name":"B"},)"
                                      R"("5":{"id":5,"name":"C","color":""},)"
                                      R"("40":{"id":40,"name":"D","color":"ffffff"}})"));

    const auto& colors = GameStaticData::categoryColors();
    EXPECT_EQ(colors.at("3"), GlobalColors::HexColor("102030"));
    EXPECT_NE(colors.at("3"), before.at("3"));
    EXPECT_EQ(colors.at("4"), before.at("4"));
    // An empty text is no colour, not transparent black.
    EXPECT_EQ(colors.at("5"), before.at("5"));
    EXPECT_EQ(colors.at("40"), GlobalColors::HexColor("ffffff"));
}

TEST_F(CatalogCategoriesTest, MissingIconsAreBlankUntilTheDownloadArrives) {
    const auto builtIn = engine::Sprite::Create(
        "categories/1", engine::Texture::FromPixels(5, 5, std::vector<std::uint8_t>(100, 1)));
    GameStaticData::SetCategorySprite("1", builtIn);
    // Announced before SetCategories: offline, an unannounced picture fails at once and nothing
    // would be left waiting for Deliver.
    Pending({"/categories/7.png", "/categories/8.png"});

    Server::SetCategories(JSON::Parse(R"({"1":{"id":1,"name":"A"},"7":{"id":7,"name":"B"},)"
                                      R"("8":{"id":8,"name":"C"}})"));

    // A built-in icon is kept and not downloaded.
    EXPECT_EQ(GameStaticData::categorySprites().at("1"), builtIn);
    EXPECT_FALSE(Asked("/categories/1.png"));
    EXPECT_TRUE(IsBlank(GameStaticData::categorySprites().at("7")));
    EXPECT_TRUE(IsBlank(GameStaticData::categorySprites().at("8")));

    // One caller was waiting for each icon. The 12 x 6 size tells the downloaded picture from the
    // 2 x 2 white texture behind the blank.
    EXPECT_EQ(Deliver("/categories/7.png", Png(12, 6)), 1u);
    EXPECT_EQ(Deliver("/categories/8.png", nullptr), 1u);

    const auto icon = GameStaticData::categorySprites().at("7");
    EXPECT_EQ(WidthOf(icon), 12);
    EXPECT_EQ(icon->GetTexture()->GetHeight(), 6);
    // A failed picture leaves the blank.
    EXPECT_TRUE(IsBlank(GameStaticData::categorySprites().at("8")));
}

TEST_F(CatalogCategoriesTest, AnIconThatTheSceneGaveMeanwhileIsNotReplaced) {
    Pending({"/categories/7.png"});
    Server::SetCategories(JSON::Parse(R"({"7":{"id":7,"name":"B"}})"));
    const auto sceneIcon = engine::Sprite::Create(
        "categories/7", engine::Texture::FromPixels(3, 3, std::vector<std::uint8_t>(36, 9)));
    // Takes the place of the blank while the download is still open. The late picture may replace
    // a blank, but not an icon set by someone else.
    GameStaticData::SetCategorySprite("7", sceneIcon);

    Deliver("/categories/7.png", Png(12, 6));

    EXPECT_EQ(GameStaticData::categorySprites().at("7"), sceneIcon);
}

TEST_F(CatalogCategoriesTest, IconsArrivingAfterAResetAreDropped) {
    Pending({"/categories/7.png"});
    Server::SetCategories(JSON::Parse(R"({"7":{"id":7,"name":"B"}})"));
    // Both resets fall between the request and its delivery; the late icon must not put key 7 back
    // into the emptied table.
    Server::Reset();
    GameStaticData::Reset();

    Deliver("/categories/7.png", Png(12, 6));

    EXPECT_FALSE(GameStaticData::categorySprites().contains("7"));
}

TEST_F(CatalogCategoriesTest, TheBlankIsMadeFromTheWhiteTextureOrAWhitePixel) {
    EXPECT_EQ(Server::BlankSprite()->GetTexture(), GameStaticData::whiteTex());
    // Repeated calls must give the same sprite, because the fixture recognises a blank by
    // comparing pointers.
    EXPECT_EQ(Server::BlankSprite(), Server::BlankSprite());

    // Without the white texture the earlier blank is no longer handed out: the next call gives one
    // made of a single opaque white pixel, four bytes of 255.
    GameStaticData::SetWhiteTex(nullptr);
    const auto pixel = Server::BlankSprite();
    ASSERT_NE(pixel, nullptr);
    EXPECT_EQ(pixel->GetTexture()->GetWidth(), 1);
    EXPECT_EQ(pixel->GetTexture()->GetPixels(), (std::vector<std::uint8_t>{255, 255, 255, 255}));
}

}  // namespace
}  // namespace vorn::test
