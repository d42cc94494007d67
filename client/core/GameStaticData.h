#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/core/ExtendedBehaviour.h"
#include "client/data/JSON.h"
#include "client/data/OrderedMap.h"
#include "engine/assets/Sprite.h"
#include "engine/math/Color.h"
#include "engine/picture/Texture.h"

namespace engine {
class SceneFields;
}

namespace vorn {

// Whom an item acts on.
enum class ItemTypes : std::int32_t {
    SELF = 0,    // the player who uses it
    TARGET = 1,  // one opponent the player picks
    ALL = 2,     // every opponent
};

// The fixed tables of the game (levels, items, default categories and their
// colours, round counts, picture sizes) and the image sets the scene supplies
// (level emblems, category, item and league icons, default pictures).
//
// The constant tables are statics ready before any screen exists. The image
// sets are statics too, filled when the one component of the scene wakes up,
// from the sprite lists the scene gives it or, for a list the scene leaves
// out, from the sprite sets of the assets folder ("levels", "categories",
// "items", "leagues", "defaults").
//
// A user record's "level" comes from the server; a value outside the level
// table is clamped by the helpers below, so no table is read out of range.
class GameStaticData : public ExtendedBehaviour {
    VORN_COMPONENT(GameStaticData, ExtendedBehaviour)

  public:
    template <class V>
    using NameMap = std::map<std::string, V, std::less<>>;
    using SpritePtr = std::shared_ptr<const engine::Sprite>;
    using TexturePtr = std::shared_ptr<const engine::Texture>;

    static GameStaticData* instance();

    // ----- Constant tables -------------------------------------------------

    // The most units of one item a player may hold.
    static constexpr int MAX_ITEMS = 50;

    // {"name", "score"} per level; the index is the level number and "score"
    // the total score at which the level begins.
    static const std::vector<JSON> userLevels;

    // Item name to whom it acts on, and to the text shown for it; the same
    // keys, in the order of the item catalogue.
    static const OrderedMap<ItemTypes> itemsTypes;
    static const OrderedMap<std::string> itemsDescription;

    // The default subject categories as JSON text: an object keyed by the id
    // as text, each {"id", "name", "color"} with six hex digits.
    static const std::string defaultCategoriesJSONstring;

    // Category id (text) to colour: "0" (the general category), "1" to "14"
    // and "enem" (the four Enem categories together). The catalogue loader
    // overwrites and adds entries from the server.
    static const NameMap<engine::Color>& categoryColors();
    static void SetCategoryColor(std::string_view id, engine::Color color);

    // The round counts offered for a single-player match, in this order.
    static const std::vector<int> numRoundsSingleList;

    // Sizes pictures picked from the device are cut to.
    static constexpr int userThumbWidth = 256;
    static constexpr int userThumbHeight = 256;
    static constexpr int quizImageWidth = 520;
    static constexpr int quizImageHeight = 369;
    static constexpr int journeyImageWidth = 520;
    static constexpr int journeyImageHeight = 369;

    // ----- Image sets (filled when the component wakes up) -----------------

    // Level emblems by level number.
    static const std::vector<SpritePtr>& levelsSprites();
    // Category icons by category id ("1", "enem", ...).
    static const NameMap<SpritePtr>& categorySprites();
    // A downloaded icon, or the blank one until it arrives.
    static void SetCategorySprite(std::string_view id, SpritePtr sprite);
    // Item icons by item name; a picture named "Bal..." is kept as "Balão",
    // as file names carry no accents.
    static const NameMap<SpritePtr>& itemsSprites();
    // League icons by picture name ("Ligas_coroa", ...).
    static const NameMap<SpritePtr>& leagueSprites();

    static TexturePtr defaultUserThumb();
    static TexturePtr userOffLineThumb();
    static TexturePtr defaultQuizThumb();
    static TexturePtr defaultJourneyThumb();
    static TexturePtr whiteTex();
    // The scene's white texture (tests give one without a scene).
    static void SetWhiteTex(TexturePtr texture);

    // ----- The scene's lists (this instance) -------------------------------

    // The extra rewards the daily bonus shows, by reward index.
    std::vector<std::string> dailyBonusRewardValues{"2000", "3000", "4000", "5000"};

    std::vector<SpritePtr> levelsSpritesList;
    std::vector<SpritePtr> categorySpritesList;
    std::vector<SpritePtr> itemsSpritesList;
    std::vector<SpritePtr> leagueSpritesList;
    TexturePtr defaultUserThumbTex;
    TexturePtr userOffLineThumbTex;
    TexturePtr defaultQuizThumbTex;
    TexturePtr defaultJourneyThumbTex;
    TexturePtr whiteTexture;

    // ----- Levels, clamped ---------------------------------------------------

    static int LevelCount() { return static_cast<int>(userLevels.size()); }
    // `level` brought into the level table (0..9).
    static int ClampLevel(std::int64_t level);
    // Whether the level after the clamped `level` exists (false from the
    // last level on).
    static bool HasNextLevel(std::int64_t level);
    static std::string LevelName(std::int64_t level);
    // The score at which the level after `level` begins; the last level's
    // own score when there is none after it.
    static std::int64_t NextLevelScore(std::int64_t level);
    // The emblem of the level; null when the scene gave no emblems.
    static SpritePtr LevelSprite(std::int64_t level);

    // The key an item picture is kept under: its name, or "Balão" for names
    // starting with "Bal".
    static std::string ItemSpriteKey(std::string_view pictureName);
    // A sprite's own name without its set ("items/Balao" -> "Balao").
    static std::string PictureName(const engine::Sprite& sprite);

    // "levelsSprites", "categorySprites", "itemsSprites", "leagueSprites"
    // (lists of sprite references), "defaultUserThumb", "userOffLineThumb",
    // "defaultQuizThumb", "defaultJourneyThumb", "whiteTex" (sprite files'
    // pictures) and "dailyBonusRewardValues" (texts).
    void LoadFields(const engine::SceneFields& fields);

    // Told when the component starts, its image sets built: the app's
    // start-up waits for that to go on. Set once at start-up.
    static void OnStarted(std::function<void()> started);

    // Back to the start state: no instance, empty image sets, the default
    // category colours.
    static void Reset();

  protected:
    void Awake() override;
    // Tells the app that the content scene has arrived.
    void Start() override;
    void OnDestroy() override;

  private:
    // Fills the lists the scene did not give from the assets folder.
    void FillMissingFromAssets();
    void BuildImageSets() const;

    bool levelsGiven_ = false;
    bool categoriesGiven_ = false;
    bool itemsGiven_ = false;
    bool leaguesGiven_ = false;
};

}  // namespace vorn
