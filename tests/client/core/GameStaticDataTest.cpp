// The game's fixed tables, the clamped level helpers and the image sets
// built from the scene's lists or the assets folder.

#include "client/core/GameStaticData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/core/GlobalColors.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneError.h"
#include "engine/assets/SceneFields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "tests/engine/EngineTestBase.h"

using namespace vorn;

namespace {

// Pins the contents of GameStaticData's tables and checks how the component fills its shared image
// sets when it wakes. Almost everything under test is static state that outlives a single
// component, so the fixture resets it before and after each test. Make is the usual way in: it
// turns JSON text into scene fields, wakes a component with them, and the test then reads the
// results through the static accessors. The table tests compare against literal copies, so a
// deliberate change to the game data has to be repeated here.
class GameStaticDataTest : public vorn::test::EngineTest {
  protected:
    // The engine base comes up before a scene is created in it. Reset then clears whatever static
    // state an earlier test in the same process may have left behind.
    void SetUp() override {
        EngineTest::SetUp();
        GameStaticData::Reset();
        scene = engine::World::CreateScene("Main");
    }
    // Undoes SetUp in the opposite order, so the static sets drop their sprites and textures while
    // the engine fixture still stands.
    void TearDown() override {
        GameStaticData::Reset();
        EngineTest::TearDown();
    }

    // A component that wakes up with `fields` (a JSON object text) applied.
    GameStaticData* Make(const char* fields = "{}") {
        engine::GameObject* object = scene->CreateObject("GameStaticData");
        // The object is switched off before the component is added, so that waking waits for
        // SetActive(true) below. On an active object the component would wake first and build its
        // sets before LoadFields had supplied the scene's lists.
        object->SetActive(false);
        auto* data = object->AddComponent<GameStaticData>();
        data->LoadFields(Fields(fields));
        object->SetActive(true);
        return data;
    }
    // Malformed JSON makes parse throw, so a typing error in a test's text fails that test instead
    // of loading empty fields. The last two arguments only label where the fields come from.
    static engine::SceneFields Fields(const char* text) {
        return engine::SceneFields(
            std::make_shared<const nlohmann::json>(nlohmann::json::parse(text)), "main.json",
            "GameStaticData");
    }

    engine::Scene* scene = nullptr;
};

// The position in the table is the level number, so the order matters as much as the values: index
// 3 must be "Monitor(a)" with 25000.
TEST_F(GameStaticDataTest, LevelTable) {
    struct Level {
        const char* name;
        std::int64_t score;
    };
    const Level expected[] = {
        {"Iniciante", 0},      {"Mirim", 5000},           {"Aprendiz", 10000},
        {"Monitor(a)", 25000}, {"Professor(a)", 50000},   {"Especialista", 100000},
        {"Mestre", 200000},    {"Grande Mestre", 300000}, {"Sábio(a)", 400000},
        {"Vorn", 500000},
    };
    // An ASSERT, because the loop indexes the real table by the expected size and must not run
    // past a shorter one.
    ASSERT_EQ(GameStaticData::userLevels.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const JSON& level = GameStaticData::userLevels[i];
        // Exactly two keys, so an extra field in a level record fails here even when name and
        // score are right.
        EXPECT_EQ(level.Count(), 2u);
        EXPECT_EQ(level["name"].Str(), expected[i].name);
        EXPECT_EQ(level["score"].AsLong(), expected[i].score);
    }
    // Also fixes the serialized form: name before score, and the score as a bare number rather
    // than a string.
    EXPECT_EQ(GameStaticData::userLevels[0].ToString(), R"({"name":"Iniciante","score":0})");
}

// Each helper takes a raw 64-bit level and has to clamp it itself. The next score is read from the
// following entry: level 3 gives index 4, hence 50000, while level 9 has no following entry and
// keeps 500000.
TEST_F(GameStaticDataTest, LevelHelpersClampOutOfRangeLevels) {
    // The extremes catch a wrong order of steps. Narrowing to int before clamping would usually
    // turn kHuge into -1 and so into level 0 instead of 9, and adding 1 to it before clamping
    // would overflow.
    constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kTiny = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::int64_t level;
        int clamped;
        const char* name;
        std::int64_t nextScore;
        bool hasNext;
    };
    const Case cases[] = {
        {0, 0, "Iniciante", 5000, true},
        {3, 3, "Monitor(a)", 50000, true},
        {8, 8, "Sábio(a)", 500000, true},
        // The last level has no next one: its own score stands in.
        {9, 9, "Vorn", 500000, false},
        {10, 9, "Vorn", 500000, false},
        {kHuge, 9, "Vorn", 500000, false},
        {-1, 0, "Iniciante", 5000, true},
        {kTiny, 0, "Iniciante", 5000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(GameStaticData::ClampLevel(c.level), c.clamped);
        EXPECT_EQ(GameStaticData::LevelName(c.level), c.name);
        EXPECT_EQ(GameStaticData::NextLevelScore(c.level), c.nextScore);
        EXPECT_EQ(GameStaticData::HasNextLevel(c.level), c.hasNext);
    }
}

// Types and descriptions live in two separate tables keyed by the item's display name, so an item
// added to one must be added to the other at the same position.
TEST_F(GameStaticDataTest, ItemTablesShareTheirThirteenKeys) {
    struct Item {
        const char* name;
        ItemTypes type;
        const char* description;
    };
    const Item expected[] = {
        {"Terremoto", ItemTypes::TARGET, "Destrói todas as respostas do jogador selecionado"},
        {"Balão", ItemTypes::TARGET,
         "O jogador deverá estourar todos os balões antes de responder"},
        {"Escudo", ItemTypes::SELF, "Protege contra todos os poderes do jogo"},
        {"Resposta certa", ItemTypes::SELF, "Mostra a resposta certa"},
        {"Dobradinha", ItemTypes::SELF, "Ganha pontos em dobro nesta rodada"},
        {"Metadinha", ItemTypes::TARGET,
         "O jogador selecionado ganhará a metade dos pontos da rodada"},
        {"Congelar", ItemTypes::TARGET, "Impede o jogador selecionado de jogar aquela rodada"},
        {"Ajuda do Mestre", ItemTypes::SELF, "Indica uma resposta errada"},
        {"Descongelar", ItemTypes::SELF,
         "Anula o efeito do congelar. Aparece apenas se você receber o congelar"},
        {"Cola", ItemTypes::TARGET, "Mostra qual a resposta do jogador indicado"},
        {"Menos tempo", ItemTypes::ALL,
         "Reduz o tempo de resposta de todos os adversários pela metade"},
        {"Confuso", ItemTypes::TARGET, "Embaralha as letras das respostas do jogador selecionado"},
        {"Deu Branco", ItemTypes::TARGET, "Apaga o texto das respostas do adversário"},
    };
    // Both sizes are asserted first because entry(i) is called on each table for every expected
    // row.
    ASSERT_EQ(GameStaticData::itemsTypes.size(), std::size(expected));
    ASSERT_EQ(GameStaticData::itemsDescription.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Item& item = expected[i];
        SCOPED_TRACE(item.name);
        // Both in the catalogue's order.
        EXPECT_EQ(GameStaticData::itemsTypes.entry(i).first, item.name);
        EXPECT_EQ(GameStaticData::itemsDescription.entry(i).first, item.name);
        // The checks above prove the order by position; these prove that a lookup by name reaches
        // the same row, accents included.
        EXPECT_EQ(GameStaticData::itemsTypes.at(item.name), item.type);
        EXPECT_EQ(GameStaticData::itemsDescription.at(item.name), item.description);
    }
    // The numeric values are pinned as well as the names, so reordering the enumerators or
    // inserting one in the middle fails here.
    EXPECT_EQ(static_cast<std::int32_t>(ItemTypes::SELF), 0);
    EXPECT_EQ(static_cast<std::int32_t>(ItemTypes::TARGET), 1);
    EXPECT_EQ(static_cast<std::int32_t>(ItemTypes::ALL), 2);
    EXPECT_EQ(GameStaticData::MAX_ITEMS, 50);
}

// Covers two sources that must agree: the JSON text of the catalogue and the separate colour
// table, both keyed by the category id as text.
TEST_F(GameStaticDataTest, DefaultCategoriesAndTheirColours) {
    struct Category {
        const char* id;
        const char* name;
        const char* color;
    };
    const Category expected[] = {
        {"1", "Atualidades", "fdb03e"},
        {"2", "Bem-estar e Ambiente", "97cb61"},
        {"3", "Cidadania e Direitos", "7078e8"},
        {"4", "Educação e Cultura", "b3215e"},
        {"5", "Enem - Ciências da Natureza", "7ccc58"},
        {"6", "Enem - Ciências Humanas", "e02a28"},
        {"7", "Enem - Linguagens e Códigos", "ff8214"},
        {"8", "Enem - Matemática", "840862"},
        {"9", "Esportes", "17a0a3"},
        {"10", "Filmes e Séries", "c12e2d"},
        {"11", "Lumeo Fãs", "5b62ff"},
        {"12", "Jogos", "34aadd"},
        {"13", "Música", "fb8127"},
        {"14", "Tecnologia e Negócios", "2e6ffc"},
    };
    const JSON categories = JSON::Parse(GameStaticData::defaultCategoriesJSONstring);
    // The later lookups by key only make sense on a map, so a text that parses to something else
    // stops the test here.
    ASSERT_TRUE(categories.IsMap());
    ASSERT_EQ(categories.Count(), std::size(expected));
    for (const Category& c : expected) {
        SCOPED_TRACE(c.id);
        const JSON category = categories[c.id];
        ASSERT_TRUE(category.IsMap());
        EXPECT_EQ(category.Count(), 3u);
        // Inside the record the id is a number although the key is a string. Converting it back
        // ties the two together: key "10" must hold the number 10.
        EXPECT_EQ(category["id"].type(), JSONTYPE::LONG);
        EXPECT_EQ(std::to_string(category["id"].AsInt()), c.id);
        EXPECT_EQ(category["name"].Str(), c.name);
        EXPECT_EQ(category["color"].Str(), c.color);
        // Checked before at(), so that a missing colour is reported under its id and ends the test
        // there.
        ASSERT_EQ(GameStaticData::categoryColors().count(c.id), 1u);
        EXPECT_EQ(GameStaticData::categoryColors().at(c.id), GlobalColors::HexColor(c.color));
    }
    // The general category and the Enem group have colours but no catalogue record.
    EXPECT_FALSE(categories.HasKey("0"));
    EXPECT_FALSE(categories.HasKey("enem"));
    EXPECT_EQ(GameStaticData::categoryColors().at("0"), GlobalColors::HexColor("5b62ff"));
    EXPECT_EQ(GameStaticData::categoryColors().at("enem"), GlobalColors::HexColor("ea3781"));
    // Fourteen catalogue categories plus "0" and "enem" make 16, which rules out stray colours.
    EXPECT_EQ(GameStaticData::categoryColors().size(), std::size(expected) + 2);

    // Reset undoes what the catalogue loader wrote.
    GameStaticData::SetCategoryColor("1", GlobalColors::HexColor("000000"));
    GameStaticData::SetCategoryColor("99", GlobalColors::HexColor("111111"));
    GameStaticData::Reset();
    EXPECT_EQ(GameStaticData::categoryColors().at("1"), GlobalColors::HexColor("fdb03e"));
    EXPECT_EQ(GameStaticData::categoryColors().count("99"), 0u);
}

TEST_F(GameStaticDataTest, RoundCountsRewardsAndPictureSizes) {
    EXPECT_EQ(GameStaticData::numRoundsSingleList, (std::vector<int>{4, 6, 8, 10, 12}));
    // The reward values belong to the component, unlike the other constants here, so an instance
    // is needed. Empty fields leave them at their initial values.
    const GameStaticData* data = Make();
    EXPECT_EQ(data->dailyBonusRewardValues,
              (std::vector<std::string>{"2000", "3000", "4000", "5000"}));
    EXPECT_EQ(GameStaticData::userThumbWidth, 256);
    EXPECT_EQ(GameStaticData::userThumbHeight, 256);
    EXPECT_EQ(GameStaticData::quizImageWidth, 520);
    EXPECT_EQ(GameStaticData::quizImageHeight, 369);
    EXPECT_EQ(GameStaticData::journeyImageWidth, 520);
    EXPECT_EQ(GameStaticData::journeyImageHeight, 369);
}

// Wakes a component with no fields at all, so each set has to be built from its default asset
// names. The end of the test checks that Reset lets go of all that was built.
TEST_F(GameStaticDataTest, ImageSetsComeFromTheAssetsFolderByDefault) {
    GameStaticData* data = Make();
    // Waking registers the component as the shared instance.
    EXPECT_EQ(GameStaticData::instance(), data);

    // One emblem for each of the ten levels. The ASSERT protects the indexing in the loop below.
    ASSERT_EQ(GameStaticData::levelsSprites().size(), 10u);
    for (int level = 0; level < 10; ++level) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(GameStaticData::levelsSprites()[static_cast<std::size_t>(level)]);
        EXPECT_EQ(GameStaticData::levelsSprites()[static_cast<std::size_t>(level)]->GetName(),
                  "levels/level_" + std::to_string(level));
        EXPECT_EQ(GameStaticData::LevelSprite(level),
                  GameStaticData::levelsSprites()[static_cast<std::size_t>(level)]);
    }
    // The emblem lookup clamps like the other level helpers: 10 falls back to index 9 and -3 to
    // index 0.
    EXPECT_EQ(GameStaticData::LevelSprite(10), GameStaticData::levelsSprites()[9]);
    EXPECT_EQ(GameStaticData::LevelSprite(-3), GameStaticData::levelsSprites()[0]);

    // A sample that mixes one-digit and two-digit ids with "0" and "enem", which have pictures
    // although the default catalogue has no record for them.
    for (const char* id : {"0", "1", "9", "10", "14", "enem"}) {
        SCOPED_TRACE(id);
        ASSERT_EQ(GameStaticData::categorySprites().count(id), 1u);
        EXPECT_EQ(GameStaticData::categorySprites().at(id)->GetName(),
                  std::string("categories/") + id);
    }
    // Every item has its icon, the balloons under their accented name.
    std::set<std::string> itemKeys;
    for (const auto& [name, sprite] : GameStaticData::itemsSprites()) itemKeys.insert(name);
    std::set<std::string> itemNames;
    for (const auto& entry : GameStaticData::itemsTypes) itemNames.insert(entry.first);
    // Comparing whole key sets catches an item without an icon as well as an icon without an item.
    // Going through std::set leaves the order of the sprites out of it.
    EXPECT_EQ(itemKeys, itemNames);
    // The asset keeps its unaccented name and only the key changes, so code must look the icon up
    // as "Balão".
    EXPECT_EQ(GameStaticData::itemsSprites().at("Balão")->GetName(), "items/Balao");
    EXPECT_EQ(GameStaticData::itemsSprites().count("Balao"), 0u);

    EXPECT_EQ(GameStaticData::leagueSprites().size(), 8u);
    EXPECT_EQ(GameStaticData::leagueSprites().at("Ligas_coroa")->GetName(), "leagues/Ligas_coroa");

    // The accessors are read here, after Make, because the textures are only there once a
    // component has woken.
    const std::pair<GameStaticData::TexturePtr, const char*> defaults[] = {
        {GameStaticData::defaultUserThumb(), "defaults/default_user"},
        {GameStaticData::userOffLineThumb(), "defaults/offline_user"},
        {GameStaticData::defaultQuizThumb(), "defaults/default_quiz"},
        {GameStaticData::defaultJourneyThumb(), "defaults/default_journey"},
        {GameStaticData::whiteTex(), "defaults/white"},
    };
    for (const auto& [texture, name] : defaults) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->GetName(), name);
    }
    // Neither the default load nor the out-of-range lookups above may log a warning.
    EXPECT_TRUE(warnings.empty());

    // The component still exists in the scene at this point, yet the static side must forget it.
    // With the emblem list empty, LevelSprite returns null, as there is no index left to clamp to.
    GameStaticData::Reset();
    EXPECT_EQ(GameStaticData::instance(), nullptr);
    EXPECT_TRUE(GameStaticData::levelsSprites().empty());
    EXPECT_EQ(GameStaticData::LevelSprite(0), nullptr);
    EXPECT_EQ(GameStaticData::defaultUserThumb(), nullptr);
}

TEST_F(GameStaticDataTest, SceneListsReplaceTheDefaults) {
    // Each field shows a different case: a short list, a single entry, a renamed key, an empty
    // list, one replaced texture and a plain string list. Fields not named here keep their
    // defaults.
    Make(R"({
        "levelsSprites": ["levels/level_3", "levels/level_1"],
        "categorySprites": ["categories/enem"],
        "itemsSprites": ["items/Balao", "items/Escudo"],
        "leagueSprites": [],
        "defaultUserThumb": "defaults/white",
        "dailyBonusRewardValues": ["10", "20"]
    })");
    ASSERT_EQ(GameStaticData::levelsSprites().size(), 2u);
    // The position in the list decides the level, not the number in the asset name: level 0 shows
    // level_3, and level 9 is clamped to index 1, which is level_1.
    EXPECT_EQ(GameStaticData::levelsSprites()[0]->GetName(), "levels/level_3");
    // Fewer emblems than levels: the helper still stays inside the list.
    EXPECT_EQ(GameStaticData::LevelSprite(9)->GetName(), "levels/level_1");
    // Loading these lists and the lookup above add up to a single warning, where the full default
    // set gives none.
    EXPECT_EQ(warnings.size(), 1u);

    ASSERT_EQ(GameStaticData::categorySprites().size(), 1u);
    // Keys come from the last part of the asset path, so "categories/enem" is stored under "enem".
    EXPECT_EQ(GameStaticData::categorySprites().count("enem"), 1u);
    ASSERT_EQ(GameStaticData::itemsSprites().size(), 2u);
    EXPECT_EQ(GameStaticData::itemsSprites().count("Balão"), 1u);
    EXPECT_EQ(GameStaticData::itemsSprites().count("Escudo"), 1u);
    // An empty list is a scene without league icons, not the default set.
    EXPECT_TRUE(GameStaticData::leagueSprites().empty());
    EXPECT_EQ(GameStaticData::defaultUserThumb()->GetName(), "defaults/white");
    // Textures the scene leaves out still come from the assets folder.
    EXPECT_EQ(GameStaticData::defaultQuizThumb()->GetName(), "defaults/default_quiz");
    EXPECT_EQ(GameStaticData::instance()->dailyBonusRewardValues,
              (std::vector<std::string>{"10", "20"}));

    // The probe belongs to no game object and is never woken, so the exception has to come from
    // LoadFields itself: an unknown sprite name stops the load and is not put off until the sprite
    // is used.
    GameStaticData probe;
    EXPECT_THROW(probe.LoadFields(Fields(R"({"levelsSprites": ["levels/no_such"]})")),
                 engine::SceneError);
}

TEST_F(GameStaticDataTest, ItemPictureKeys) {
    struct Case {
        const char* picture;
        const char* key;
    };
    // The cases fit a case-sensitive prefix rule: a picture name starting with "Bal" becomes
    // "Balão" and other names come back unchanged. "Ba" is too short and "bal" has the wrong case.
    // A new item whose name starts with "Bal" would therefore land on the balloon's key.
    const Case cases[] = {
        {"Balao", "Balão"},   {"Balão", "Balão"}, {"Bal", "Balão"}, {"Balloon", "Balão"},
        {"Escudo", "Escudo"}, {"bal", "bal"},     {"Ba", "Ba"},     {"Cola", "Cola"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(GameStaticData::ItemSpriteKey(c.picture), c.key);
    }
}

}  // namespace
