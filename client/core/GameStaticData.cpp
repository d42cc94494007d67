/*
 * Holds the fixed tables of the quiz game (levels, items, categories) and the picture sets shared
 * by the whole process. The scene hands its pictures to LoadFields; Awake then fills the gaps from
 * the assets and copies everything into one file-level state, which the static accessors read.
 * LoadFields therefore has to come before Awake, because later changes to the component's lists
 * are not seen until the next Awake. Start only runs the callback left with OnStarted. The shared
 * pictures outlast the component: OnDestroy drops just the instance pointer, while Reset empties
 * the sets.
 */
#include "client/core/GameStaticData.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "client/core/GlobalColors.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneFields.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace {

// The state behind the accessors of the same names.
GameStaticData::NameMap<engine::Color> DefaultCategoryColors();

// The colours are filled while static objects are initialised, hence the declaration of
// DefaultCategoryColors above. The table it reads stands further down but is constexpr, so its
// values are already there.
struct GameStaticDataState {
    // Not owned: set by Awake and cleared by OnDestroy or Reset.
    GameStaticData* instance = nullptr;
    GameStaticData::NameMap<engine::Color> categoryColors = DefaultCategoryColors();
    GameStaticData::NameMap<GameStaticData::SpritePtr> categorySprites;
    GameStaticData::TexturePtr whiteTex;
    // The position is the level number, so the order matters here, unlike in the sets keyed by
    // name.
    std::vector<GameStaticData::SpritePtr> levelsSprites;
    GameStaticData::NameMap<GameStaticData::SpritePtr> itemsSprites;
    GameStaticData::NameMap<GameStaticData::SpritePtr> leagueSprites;
    GameStaticData::TexturePtr defaultUserThumb;
    GameStaticData::TexturePtr userOffLineThumb;
    GameStaticData::TexturePtr defaultQuizThumb;
    GameStaticData::TexturePtr defaultJourneyThumb;
};
GameStaticDataState state;

// What Start tells (see OnStarted).
std::function<void()> started;

struct DefaultCategory {
    const char* id;
    const char* color;
};

// The colours of the general category, the fourteen default categories and
// the Enem group, in the catalogue's order.
constexpr DefaultCategory kCategoryColors[] = {
    {"0", "5b62ff"},  {"1", "fdb03e"},  {"2", "97cb61"},  {"3", "7078e8"},
    {"4", "b3215e"},  {"5", "7ccc58"},  {"6", "e02a28"},  {"7", "ff8214"},
    {"8", "840862"},  {"9", "17a0a3"},  {"10", "c12e2d"}, {"11", "5b62ff"},
    {"12", "34aadd"}, {"13", "fb8127"}, {"14", "2e6ffc"}, {"enem", "ea3781"},
};

// Builds a new map on each call, so Reset gets the defaults back whatever SetCategoryColor
// replaced or added.
GameStaticData::NameMap<engine::Color> DefaultCategoryColors() {
    GameStaticData::NameMap<engine::Color> colors;
    for (const DefaultCategory& category : kCategoryColors) {
        colors[category.id] = GlobalColors::HexColor(category.color);
    }
    return colors;
}

// The position in the list is the level number and the scores rise with it: entry 3 is
// "Monitor(a)" with 25000. LevelName and NextLevelScore read the two keys written here, so a
// renamed key has to change there too.
std::vector<JSON> MakeUserLevels() {
    struct Level {
        const char* name;
        int score;
    };
    static constexpr Level kLevels[] = {
        {"Iniciante", 0},      {"Mirim", 5000},           {"Aprendiz", 10000},
        {"Monitor(a)", 25000}, {"Professor(a)", 50000},   {"Especialista", 100000},
        {"Mestre", 200000},    {"Grande Mestre", 300000}, {"Sábio(a)", 400000},
        {"Vorn", 500000},
    };
    std::vector<JSON> levels;
    for (const Level& level : kLevels) {
        levels.push_back(JSON::Rec({{"name", level.name}, {"score", level.score}}));
    }
    return levels;
}

// The sprites of a set, in the order of their names; a missing or unreadable
// picture is logged and left out.
std::vector<GameStaticData::SpritePtr> LoadSet(std::string_view set,
                                               const std::vector<std::string>& names) {
    // The list closes up around a picture that is left out. For sets keyed by name this changes
    // nothing else; for the levels, later emblems move one place forward and the count check in
    // BuildImageSets logs a warning.
    std::vector<GameStaticData::SpritePtr> sprites;
    for (const std::string& name : names) {
        try {
            sprites.push_back(engine::Assets::GetSprite(set, name));
        } catch (const std::exception& e) {
            engine::Log::Warning("GameStaticData: " + std::string(e.what()));
        }
    }
    return sprites;
}

// "levels/level_0", "levels/level_1", ... while they exist.
std::vector<GameStaticData::SpritePtr> LoadLevelEmblems() {
    std::vector<std::string> names;
    // Counting up keeps numeric order, where sorting by name would put "level_10" before
    // "level_2". The first gap ends the search: with level_0, level_1 and level_3 present, only
    // two names are taken.
    for (int level = 0;; ++level) {
        std::string name = "level_" + std::to_string(level);
        if (!engine::Assets::HasSprite("levels/" + name)) break;
        names.push_back(std::move(name));
    }
    return LoadSet("levels", names);
}

void LoadDefaultTexture(GameStaticData::TexturePtr& slot, std::string_view reference) {
    // A texture given by the scene wins over the default one.
    if (slot) return;
    try {
        slot = engine::Assets::GetTexture(reference);
    } catch (const std::exception& e) {
        // A failure leaves the slot null and start-up goes on.
        engine::Log::Warning("GameStaticData: " + std::string(e.what()));
    }
}

std::vector<GameStaticData::SpritePtr> ReadSpriteList(const engine::SceneFields& fields,
                                                      std::string_view key) {
    std::vector<GameStaticData::SpritePtr> sprites;
    for (const std::string& reference : fields.GetStringList(key)) {
        try {
            sprites.push_back(engine::Assets::GetSprite(reference));
        } catch (const std::exception& e) {
            // A bad reference in the scene is reported against its field through Fail, while
            // LoadSet only logs a warning for a picture from the assets.
            fields.Fail(key, e.what());
        }
    }
    return sprites;
}

void ReadTexture(const engine::SceneFields& fields, std::string_view key,
                 GameStaticData::TexturePtr& slot) {
    // Without the field the slot keeps its value; if that is null, FillMissingFromAssets loads the
    // default picture.
    if (fields.Has(key)) slot = fields.GetTexture(key);
}

}  // namespace

// Filled during static initialisation, so static objects in other source files must not count on
// it while they are being constructed.
const std::vector<JSON> GameStaticData::userLevels = MakeUserLevels();

// Whom an item acts on: one chosen player, the player who uses it, or all opponents. The names are
// the keys and must be spelled exactly as in itemsDescription, accents included.
const OrderedMap<ItemTypes> GameStaticData::itemsTypes = {
    {"Terremoto", ItemTypes::TARGET},  {"Balão", ItemTypes::TARGET},
    {"Escudo", ItemTypes::SELF},       {"Resposta certa", ItemTypes::SELF},
    {"Dobradinha", ItemTypes::SELF},   {"Metadinha", ItemTypes::TARGET},
    {"Congelar", ItemTypes::TARGET},   {"Ajuda do Mestre", ItemTypes::SELF},
    {"Descongelar", ItemTypes::SELF},  {"Cola", ItemTypes::TARGET},
    {"Menos tempo", ItemTypes::ALL},   {"Confuso", ItemTypes::TARGET},
    {"Deu Branco", ItemTypes::TARGET},
};

// Texts shown to the player, for the same thirteen names in the same order as itemsTypes; a new
// item needs an entry in both. Its picture is filed under the key made by ItemSpriteKey, so the
// picture's name has to agree as well.
const OrderedMap<std::string> GameStaticData::itemsDescription = {
    {"Terremoto", "Destrói todas as respostas do jogador selecionado"},
    {"Balão", "O jogador deverá estourar todos os balões antes de responder"},
    {"Escudo", "Protege contra todos os poderes do jogo"},
    {"Resposta certa", "Mostra a resposta certa"},
    {"Dobradinha", "Ganha pontos em dobro nesta rodada"},
    {"Metadinha", "O jogador selecionado ganhará a metade dos pontos da rodada"},
    {"Congelar", "Impede o jogador selecionado de jogar aquela rodada"},
    {"Ajuda do Mestre", "Indica uma resposta errada"},
    {"Descongelar", "Anula o efeito do congelar. Aparece apenas se você receber o congelar"},
    {"Cola", "Mostra qual a resposta do jogador indicado"},
    {"Menos tempo", "Reduz o tempo de resposta de todos os adversários pela metade"},
    {"Confuso", "Embaralha as letras das respostas do jogador selecionado"},
    {"Deu Branco", "Apaga o texto das respostas do adversário"},
};

// The adjacent literals join into one JSON object, so each line but the last must end with a
// comma. The colours repeat those of kCategoryColors for "1" to "14" and have to be changed in
// both places; "0" and "enem" exist only in that table.
const std::string GameStaticData::defaultCategoriesJSONstring =
    R"({"1":{"id":1,"name":"Atualidades","color":"fdb03e"},)"
    R"("2":{"id":2,"name":"Bem-estar e Ambiente","color":"97cb61"},)"
    R"("3":{"id":3,"name":"Cidadania e Direitos","color":"7078e8"},)"
    R"("4":{"id":4,"name":"Educação e Cultura","color":"b3215e"},)"
    R"("5":{"id":5,"name":"Enem - Ciências da Natureza","color":"7ccc58"},)"
    R"("6":{"id":6,"name":"Enem - Ciências Humanas","color":"e02a28"},)"
    R"("7":{"id":7,"name":"Enem - Linguagens e Códigos","color":"ff8214"},)"
    R"("8":{"id":8,"name":"Enem - Matemática","color":"840862"},)"
    R"("9":{"id":9,"name":"Esportes","color":"17a0a3"},)"
    R"("10":{"id":10,"name":"Filmes e Séries","color":"c12e2d"},)"
    R"("11":{"id":11,"name":"Lumeo Fãs","color":"5b62ff"},)"
    R"("12":{"id":12,"name":"Jogos","color":"34aadd"},)"
    R"("13":{"id":13,"name":"Música","color":"fb8127"},)"
    R"("14":{"id":14,"name":"Tecnologia e Negócios","color":"2e6ffc"}})";

const std::vector<int> GameStaticData::numRoundsSingleList = {4, 6, 8, 10, 12};

// ----- Levels --------------------------------------------------------------

int GameStaticData::ClampLevel(std::int64_t level) {
    // With a LevelCount() of 10 the last level is 9: -3 becomes 0 and 12 becomes 9. Clamping
    // happens in 64 bits, so the cast to int comes after the value is already small.
    const std::int64_t last = LevelCount() - 1;
    return static_cast<int>(std::clamp<std::int64_t>(level, 0, last));
}

bool GameStaticData::HasNextLevel(std::int64_t level) {
    // With ten levels, 8 gives 9 < 10 and true; 9, and anything above it, gives 10 < 10 and false.
    return ClampLevel(level) + 1 < LevelCount();
}

std::string GameStaticData::LevelName(std::int64_t level) {
    // The index is valid for any input as long as LevelCount() does not exceed the size of
    // userLevels.
    return userLevels[static_cast<std::size_t>(ClampLevel(level))]["name"].Str();
}

std::int64_t GameStaticData::NextLevelScore(std::int64_t level) {
    // Clamped first so that level + 1 cannot overflow.
    const int next = ClampLevel(static_cast<std::int64_t>(ClampLevel(level)) + 1);
    // Level 2 gives entry 3, so 25000. On the last of ten levels, 10 is clamped back to 9 and the
    // answer is that level's own 500000; HasNextLevel tells the two cases apart.
    return userLevels[static_cast<std::size_t>(next)]["score"].AsLong();
}

GameStaticData::SpritePtr GameStaticData::LevelSprite(std::int64_t level) {
    if (state.levelsSprites.empty()) return nullptr;
    // Clamped to the emblems present, which may be fewer than the levels: with eight emblems,
    // levels 8 and 9 both show the one at index 7.
    const std::int64_t last = static_cast<std::int64_t>(state.levelsSprites.size()) - 1;
    return state.levelsSprites[static_cast<std::size_t>(std::clamp<std::int64_t>(level, 0, last))];
}

// ----- Image sets ------------------------------------------------------------

std::string GameStaticData::ItemSpriteKey(std::string_view pictureName) {
    // Tests only the letters before the accented one, so the match does not depend on how "ã" is
    // written or encoded in the picture's name. Every name starting with "Bal" gets this key, so a
    // second such item would replace the first.
    if (pictureName.starts_with("Bal")) return "Balão";
    return std::string(pictureName);
}

std::string GameStaticData::PictureName(const engine::Sprite& sprite) {
    const std::string& name = sprite.GetName();
    const auto slash = name.find_last_of('/');
    // "items/Escudo" gives "Escudo"; a name without a slash is returned whole.
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The flags record that a list field was present, not that it had entries. A scene can thus ask
// for an empty set, which FillMissingFromAssets would otherwise load from the assets. Textures
// need no flag, as a null slot already says that none was given.
void GameStaticData::LoadFields(const engine::SceneFields& fields) {
    if (fields.Has("levelsSprites")) {
        levelsSpritesList = ReadSpriteList(fields, "levelsSprites");
        levelsGiven_ = true;
    }
    if (fields.Has("categorySprites")) {
        categorySpritesList = ReadSpriteList(fields, "categorySprites");
        categoriesGiven_ = true;
    }
    if (fields.Has("itemsSprites")) {
        itemsSpritesList = ReadSpriteList(fields, "itemsSprites");
        itemsGiven_ = true;
    }
    if (fields.Has("leagueSprites")) {
        leagueSpritesList = ReadSpriteList(fields, "leagueSprites");
        leaguesGiven_ = true;
    }
    ReadTexture(fields, "defaultUserThumb", defaultUserThumbTex);
    ReadTexture(fields, "userOffLineThumb", userOffLineThumbTex);
    ReadTexture(fields, "defaultQuizThumb", defaultQuizThumbTex);
    ReadTexture(fields, "defaultJourneyThumb", defaultJourneyThumbTex);
    ReadTexture(fields, "whiteTex", whiteTexture);
    if (fields.Has("dailyBonusRewardValues")) {
        // Stays with this component: BuildImageSets does not copy it to the shared state.
        dailyBonusRewardValues = fields.GetStringList("dailyBonusRewardValues");
    }
}

void GameStaticData::FillMissingFromAssets() {
    using engine::Assets;
    // Two conditions: the flag respects an empty list from the scene, and the emptiness test keeps
    // a list that was filled in another way. Levels are gathered by number because their order
    // counts; the other sets end up keyed by name, so they can use the plain listing.
    if (!levelsGiven_ && levelsSpritesList.empty()) levelsSpritesList = LoadLevelEmblems();
    if (!categoriesGiven_ && categorySpritesList.empty()) {
        categorySpritesList = LoadSet("categories", Assets::ListSprites("categories"));
    }
    if (!itemsGiven_ && itemsSpritesList.empty()) {
        itemsSpritesList = LoadSet("items", Assets::ListSprites("items"));
    }
    if (!leaguesGiven_ && leagueSpritesList.empty()) {
        leagueSpritesList = LoadSet("leagues", Assets::ListSprites("leagues"));
    }
    LoadDefaultTexture(defaultUserThumbTex, "defaults/default_user");
    LoadDefaultTexture(userOffLineThumbTex, "defaults/offline_user");
    LoadDefaultTexture(defaultQuizThumbTex, "defaults/default_quiz");
    LoadDefaultTexture(defaultJourneyThumbTex, "defaults/default_journey");
    LoadDefaultTexture(whiteTexture, "defaults/white");
}

// Changes only the shared state, hence const. Each set is cleared first, so a second component
// replaces the pictures of the first instead of mixing with them; sprites added by
// SetCategorySprite go too.
void GameStaticData::BuildImageSets() const {
    state.levelsSprites.clear();
    for (const SpritePtr& sprite : levelsSpritesList) {
        // Null entries are dropped, so LevelSprite answers null only when there are no emblems at
        // all.
        if (sprite) state.levelsSprites.push_back(sprite);
    }
    // A different count is only reported, since LevelSprite clamps to what is there.
    if (static_cast<int>(state.levelsSprites.size()) != LevelCount()) {
        engine::Log::Warning("GameStaticData: " + std::to_string(state.levelsSprites.size()) +
                             " level emblems for " + std::to_string(LevelCount()) + " levels");
    }
    state.categorySprites.clear();
    for (const SpritePtr& sprite : categorySpritesList) {
        // Folders are not part of the key, so of two pictures with the same last name part the
        // later one stays.
        if (sprite) state.categorySprites[PictureName(*sprite)] = sprite;
    }
    state.itemsSprites.clear();
    for (const SpritePtr& sprite : itemsSpritesList) {
        if (sprite) state.itemsSprites[ItemSpriteKey(PictureName(*sprite))] = sprite;
    }
    state.leagueSprites.clear();
    for (const SpritePtr& sprite : leagueSpritesList) {
        if (sprite) state.leagueSprites[PictureName(*sprite)] = sprite;
    }
    // Copied even when null, so a texture from an earlier component does not linger.
    state.defaultUserThumb = defaultUserThumbTex;
    state.userOffLineThumb = userOffLineThumbTex;
    state.defaultQuizThumb = defaultQuizThumbTex;
    state.defaultJourneyThumb = defaultJourneyThumbTex;
    state.whiteTex = whiteTexture;
}

void GameStaticData::Awake() {
    state.instance = this;
    // Has to come before BuildImageSets, which copies the lists as they are at that moment.
    FillMissingFromAssets();
    BuildImageSets();
}

void GameStaticData::Start() {
    // Calling an empty std::function throws, so the check is needed when nobody registered.
    if (started) started();
}

void GameStaticData::OnStarted(std::function<void()> onStarted) {
    // There is one slot: a second registration replaces the first, and an empty function removes
    // it. It must be set before Start runs, and Reset leaves it in place.
    started = std::move(onStarted);
}

void GameStaticData::OnDestroy() {
    // When a new component awakes before the old one is destroyed, instance already points to the
    // new one and must stay.
    if (state.instance == this) state.instance = nullptr;
}

// A component that still exists keeps its own lists, but instance() is null and the sets are empty
// until an Awake runs again.
void GameStaticData::Reset() {
    state.instance = nullptr;
    state.categoryColors = DefaultCategoryColors();
    state.levelsSprites.clear();
    state.categorySprites.clear();
    state.itemsSprites.clear();
    state.leagueSprites.clear();
    state.defaultUserThumb = nullptr;
    state.userOffLineThumb = nullptr;
    state.defaultQuizThumb = nullptr;
    state.defaultJourneyThumb = nullptr;
    state.whiteTex = nullptr;
}

GameStaticData* GameStaticData::instance() {
    return state.instance;
}

const GameStaticData::NameMap<engine::Color>& GameStaticData::categoryColors() {
    return state.categoryColors;
}

void GameStaticData::SetCategoryColor(std::string_view id, engine::Color color) {
    // Adds the id when it is new. The colour lasts until Reset, as Awake does not touch the
    // colours.
    state.categoryColors.insert_or_assign(std::string(id), color);
}

const GameStaticData::NameMap<GameStaticData::SpritePtr>& GameStaticData::categorySprites() {
    return state.categorySprites;
}

void GameStaticData::SetCategorySprite(std::string_view id, SpritePtr sprite) {
    // Lasts only until the next Awake or Reset. A null sprite is stored as an entry here, whereas
    // BuildImageSets skips nulls.
    state.categorySprites.insert_or_assign(std::string(id), std::move(sprite));
}

GameStaticData::TexturePtr GameStaticData::whiteTex() {
    return state.whiteTex;
}

void GameStaticData::SetWhiteTex(TexturePtr texture) {
    // The next Awake overwrites this with the component's own texture.
    state.whiteTex = std::move(texture);
}

const std::vector<GameStaticData::SpritePtr>& GameStaticData::levelsSprites() {
    // A reference to the live list, whose contents change with the next Awake or Reset.
    return state.levelsSprites;
}

const GameStaticData::NameMap<GameStaticData::SpritePtr>& GameStaticData::itemsSprites() {
    return state.itemsSprites;
}

const GameStaticData::NameMap<GameStaticData::SpritePtr>& GameStaticData::leagueSprites() {
    return state.leagueSprites;
}

GameStaticData::TexturePtr GameStaticData::defaultUserThumb() {
    // Null before the first Awake, and afterwards too if neither the scene nor the assets gave a
    // picture; the same holds for the other default thumbs.
    return state.defaultUserThumb;
}

GameStaticData::TexturePtr GameStaticData::userOffLineThumb() {
    return state.userOffLineThumb;
}

GameStaticData::TexturePtr GameStaticData::defaultQuizThumb() {
    return state.defaultQuizThumb;
}

GameStaticData::TexturePtr GameStaticData::defaultJourneyThumb() {
    return state.defaultJourneyThumb;
}

}  // namespace vorn
