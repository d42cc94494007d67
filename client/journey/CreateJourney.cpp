/*
 * Runs the journey editor as a chain of child screens: type, title, the map of blocks, then saving
 * and the conclusion with its PIN; a loaded journey starts at the map. One file-wide state holds
 * the draft, and callbacks work on it and find the editor again through a weak instance set in
 * EnableUI. Themes and quiz slots are parallel lists with a fixed number of slots per theme, so
 * they must grow and shrink together. Both are copied into the journey JSON only on saving, while
 * name and cover are set there at once.
 */
#include "client/journey/CreateJourney.h"

#include <stdexcept>
#include <utility>

#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/ImageGallery.h"
#include "client/core/Msg.h"
#include "client/data/Compress.h"
#include "client/journey/JourneyDecorations.h"
#include "client/journey/JourneyMap.h"
#include "client/journey/JourneyScreen.h"
#include "client/net/Server.h"
#include "client/net/ServerFunctions.h"
#include "client/quiz/CreateQuiz.h"
#include "client/quiz/QuizParts.h"
#include "client/quiz/ShareSheet.h"
#include "client/ui/DragUI.h"
#include "client/ui/DropUI.h"
#include "client/ui/ScrollUI.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneFields.h"
#include "engine/assets/Sprite.h"
#include "engine/picture/Texture.h"
#include "engine/platform/Config.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"

namespace vorn {

namespace {

constexpr const char* kWho = "CreateJourney";
constexpr const char* kList = "JourneyEditScreen/Scroll/ScrollContent/listBlock";
constexpr float kBlockHeight = JourneyMap::BLOCK_HEIGHT;

// Kept outside the component so that callbacks can use it without holding the editor, and so that
// the draft does not depend on one editor object.
struct CreateJourneyState {
    engine::WeakRef<CreateJourney> instance;
    JSON journey = JSON::Dict();
    // One value for the whole journey, handed to the quiz editor for each slot that is opened.
    bool vOuF = false;
    // A flat list: slot i of block b is at b * NUM_QUIZZES_PER_BLOCK + i. An empty slot holds a
    // JSON null, so it still counts and keeps the numbers after it in place.
    std::vector<JSON> quizzes;
    std::vector<std::string> blocksThemes;
    // What going back means on the current step. Each step replaces it and binds the same action
    // to its own btBack, so that BackMethod and the button agree.
    std::function<void()> backAction;
    // The slot a drag began on, or -1 when there is none; MoveQuiz ignores -1.
    int indexStartDrag = -1;
    bool titleSubscribed = false;
    // The cover picked in this visit (sent as "#" + Base64 of its JPEG).
    std::shared_ptr<const engine::Texture> tempLoadedImage;
};
CreateJourneyState state;

// The exception stops here, so a button callback that names an unknown screen ends in a log line.
void OpenRoot(const char* name) {
    try {
        ScreenUI::OpenRootScreen(name);
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("CreateJourney: ") + e.what());
    }
}

// " a b " becomes "a b". Text made only of blanks returns early, so the second search is sure to
// find a character.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A slot can be empty in two ways, a null reference or a JSON null, and both have to count as
// empty.
bool Filled(const JSON& quiz) {
    return !quiz.IsNullRef() && !quiz.IsNull();
}

// Scale 0 hides a part while its object stays active, so no activation state has to be restored
// when the slot is filled again.
void SetScale(engine::GameObject* root, const std::string& path, float s) {
    if (auto* rect = QuizParts::Find<engine::RectTransform>(root, path, kWho)) {
        rect->SetLocalScale({s, s, 1.f});
    }
}

}  // namespace

// ----- State ---------------------------------------------------------------

CreateJourney::~CreateJourney() = default;

const engine::WeakRef<CreateJourney>& CreateJourney::instance() {
    return state.instance;
}
const JSON& CreateJourney::journey() {
    return state.journey;
}
bool CreateJourney::vOuF() {
    return state.vOuF;
}
const std::vector<JSON>& CreateJourney::quizzes() {
    return state.quizzes;
}
const std::vector<std::string>& CreateJourney::blocksThemes() {
    return state.blocksThemes;
}
int CreateJourney::indexStartDrag() {
    return state.indexStartDrag;
}

// Also clears titleSubscribed and the instance, so the next editor to open places its buttons and
// subscribes to its title afresh.
void CreateJourney::Reset() {
    state = CreateJourneyState{};
}

void CreateJourney::RegisterTypes() {
    engine::ComponentRegistry::Register<CreateJourney>().Method("BackMethod",
                                                                &CreateJourney::BackMethod);
}

// Names with no loaded sprite are dropped, so a position in these lists says nothing about the
// theme; Themed searches by name instead.
void CreateJourney::LoadFields(const engine::SceneFields& fields) {
    ScreenUI::LoadFields(fields);
    const auto sprites = [&](const char* key) {
        std::vector<std::shared_ptr<const engine::Sprite>> list;
        for (const std::string& name : fields.GetStringList(key)) {
            if (auto sprite = engine::Assets::GetSprite(name)) list.push_back(std::move(sprite));
        }
        return list;
    };
    bgThemes_ = sprites("bgThemes");
    baseThemes_ = sprites("baseThemes");
    shieldEdit_ = fields.GetSprite("shieldEdit");
}

// Looks for a name ending in "/" + prefix + theme: "bg_" with "geo" matches ".../bg_geo". The
// slash keeps a longer file name with the same ending from matching. Without an exact match the
// "bio" sprite is used, and null is returned if that is not there either.
std::shared_ptr<const engine::Sprite> CreateJourney::Themed(
    const std::vector<std::shared_ptr<const engine::Sprite>>& list, const std::string& prefix,
    const std::string& theme) const {
    std::shared_ptr<const engine::Sprite> fallback;
    for (const auto& sprite : list) {
        const std::string& name = sprite->GetName();
        if (name.ends_with("/" + prefix + theme)) return sprite;
        if (name.ends_with("/" + prefix + "bio")) fallback = sprite;
    }
    return fallback;
}

void CreateJourney::EnableUI() {
    ScreenUI::EnableUI();
    // The slots do not move, so the placing below runs once for each editor object and later
    // openings stop here.
    if (state.instance.Get() == this) return;
    state.instance = this;
    // Each block on the path shape of its number, its buttons on the slots.
    engine::GameObject* list = Part(kList);
    // A missing list ends the loop before its first pass, and a missing block skips only that
    // block.
    for (int b = 0; list && b < MAX_BlOCKS; ++b) {
        auto* block =
            QuizParts::Find<engine::GameObject>(list, "Block (" + std::to_string(b) + ")", kWho);
        if (!block) continue;
        const std::string path = "pathTypes/path (" + std::to_string(b) + ")";
        for (int i = 0; i < NUM_QUIZZES_PER_BLOCK; ++i) {
            auto* slot = QuizParts::Find<engine::RectTransform>(
                block, path + "/slot_" + std::to_string(i), kWho);
            auto* button =
                QuizParts::Find<engine::RectTransform>(block, "QuizMap_" + std::to_string(i), kWho);
            if (slot && button) button->SetAnchoredPosition(slot->GetAnchoredPosition());
        }
    }
}

// Returns null when the screen name is unknown, after logging it.
ScreenUI* CreateJourney::OpenChild(const char* name) {
    try {
        return OpenScreen(std::string(name));
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("CreateJourney: ") + e.what());
        return nullptr;
    }
}

engine::GameObject* CreateJourney::Part(const std::string& path) const {
    return QuizParts::Find<engine::GameObject>(GetGameObject(), path, kWho);
}

void CreateJourney::OpenScreen() {
    // Counts a visit only when the editor goes from closed to open; opening it again while it is
    // open logs nothing.
    if (!isOpen) Global::LogAnalytics("TelaCriarJornada");
    ScreenUI::OpenScreen();
}

void CreateJourney::BackMethod() {
    if (state.backAction) state.backAction();
}

// ----- Entry points ----------------------------------------------------------

void CreateJourney::CreateNewJourney() {
    // Drops the draft of an earlier visit before any screen is drawn. vOuF may keep its old value
    // here because both buttons of the type screen set it before the map can be reached.
    state.journey = JSON::Dict();
    state.tempLoadedImage.reset();
    state.quizzes.clear();
    state.blocksThemes.clear();
    OpenRoot(SCREEN);
    // Read after OpenRoot, since opening the screen for the first time is what can set the
    // instance.
    CreateJourney* editor = state.instance.Get();
    if (!editor) return;
    editor->CloseScreen("JourneyThemeScreen");
    editor->JourneyTypeScreen();
}

// Nothing of the current draft changes until the answer arrives; then the whole draft is replaced
// and the editor opens directly on the map.
void CreateJourney::EditJourney(const std::string& pin) {
    Global::LoadScreen(true);
    Server::Call(Fn::getJourneyData, JSON::Rec({{"pin", pin}}), [](JSON response) {
        Global::LoadScreen(false);
        state.journey = response;
        state.tempLoadedImage.reset();
        state.quizzes.clear();
        // Anything but a list leaves no quizzes, and JourneyEditScreen then adds empty slots to
        // match the themes.
        if (response["quizzes"].IsList()) {
            for (const JSON& quiz : response["quizzes"].As<JSONList>()) {
                state.quizzes.push_back(quiz);
            }
        }
        state.blocksThemes.clear();
        const JSON themes = response["map_info"]["blocksThemes"];
        if (themes.IsList()) {
            for (const JSON& key : themes.As<JSONList>()) state.blocksThemes.push_back(key.Str());
        }
        // The type is worked out from the first question of the first quiz: two options give true,
        // any other count false. The empty check has to come first because front() needs an
        // element.
        state.vOuF =
            !state.quizzes.empty() && state.quizzes.front()["questions"][0]["options"].Count() == 2;
        OpenRoot(SCREEN);
        CreateJourney* editor = state.instance.Get();
        if (!editor) return;
        editor->CloseScreen("JourneyThemeScreen");
        editor->JourneyEditScreen();
    });
}

// ----- Type and title --------------------------------------------------------

void CreateJourney::JourneyTypeScreen() {
    OpenChild("JourneyTypeScreen");
    state.backAction = [] {
        Global::Sound("click");
        OpenRoot("Home");
    };
    engine::GameObject* self = GetGameObject();
    QuizParts::Bind(self, "JourneyTypeScreen/btBack", state.backAction, kWho);
    // One loop binds both buttons. vf is captured by value, so btVouF stores true and btQuiz false
    // before the title screen opens.
    for (const bool vf : {true, false}) {
        QuizParts::Bind(
            self, vf ? "JourneyTypeScreen/btVouF" : "JourneyTypeScreen/btQuiz",
            [vf] {
                Global::Sound("click");
                state.vOuF = vf;
                if (CreateJourney* editor = state.instance.Get()) editor->JourneyTitleScreen();
            },
            kWho);
    }
}

void CreateJourney::JourneyTitleScreen() {
    OpenChild("JourneyTitleScreen");
    engine::GameObject* self = GetGameObject();
    if (auto* input =
            QuizParts::Find<engine::InputField>(self, "JourneyTitleScreen/InputField", kWho)) {
        // The field is blank on each visit, so a title typed before going back to the type screen
        // has to be typed again.
        input->SetTextWithoutNotify("");
    }
    state.backAction = [] {
        Global::Sound("click");
        if (CreateJourney* editor = state.instance.Get()) editor->JourneyTypeScreen();
    };
    QuizParts::Bind(self, "JourneyTitleScreen/btBack", state.backAction, kWho);
    QuizParts::Bind(
        self, "JourneyTitleScreen/btOk",
        [] {
            Global::Sound("click");
            CreateJourney* editor = state.instance.Get();
            if (!editor) return;
            // Found again at the tap instead of capturing the pointer from the binding, which
            // could outlive the field.
            auto* input = QuizParts::Find<engine::InputField>(
                editor->GetGameObject(), "JourneyTitleScreen/InputField", kWho);
            // Trimming before the test makes a title of spaces count as empty. The name is stored
            // without its outer blanks.
            const std::string title = Trim(input ? input->GetText() : "");
            if (title.empty()) {
                Msg::Alert("", "Preencha o título");
                return;
            }
            state.journey.Set("name", title);
            editor->JourneyEditScreen();
        },
        kWho);
}

// ----- The edit screen -------------------------------------------------------

void CreateJourney::JourneyEditScreen() {
    // Themes for every three quizzes, and three slots for every theme.
    while (state.blocksThemes.size() < state.quizzes.size() / NUM_QUIZZES_PER_BLOCK) {
        // Six quizzes with one theme gain a second theme, "bio". This covers a loaded journey
        // whose themes are missing or too few.
        state.blocksThemes.push_back("bio");
    }
    // Three themes with six quizzes gain three empty slots. SetBlock indexes the quiz list without
    // a bounds check when it draws, so this has to run before the map is drawn.
    while (state.quizzes.size() < state.blocksThemes.size() * NUM_QUIZZES_PER_BLOCK) {
        state.quizzes.push_back(JSON::Null());
    }
    OpenChild("JourneyEditScreen");
    engine::GameObject* self = GetGameObject();
    if (auto* title = QuizParts::Find<engine::InputField>(
            self, "JourneyEditScreen/band/titleJourney", kWho)) {
        // Set without notifying, because this text comes from the journey and need not be written
        // back to it.
        title->SetTextWithoutNotify(state.journey["name"].Str());
        // The handler works on the shared state alone, so one subscription serves each later visit
        // to this screen.
        if (!state.titleSubscribed) {
            state.titleSubscribed = true;
            title->onValueChanged = [](const std::string& text) {
                state.journey.Set("name", text);
            };
        }
    }
    QuizParts::Bind(
        self, "JourneyEditScreen/btsBottom/btAddBlock",
        [] {
            Global::Sound("click");
            // Tested before the theme screen opens, so the player does not choose a theme in vain;
            // AddBlock tests again when the choice is made.
            if (state.blocksThemes.size() >= MAX_BlOCKS) {
                Msg::Alert("", "Limite de cenários.");
                return;
            }
            if (CreateJourney* editor = state.instance.Get()) editor->AddBlock();
        },
        kWho);
    state.backAction = [] {
        Global::Sound("click");
        Msg::Confirm("Deseja voltar?", "Todas as alterações não salvas serão perdidas",
                     [] { OpenRoot("Home"); });
    };
    QuizParts::Bind(self, "JourneyEditScreen/btsBottom/btBack", state.backAction, kWho);
    QuizParts::Bind(
        self, "JourneyEditScreen/btsBottom/btSave",
        [] {
            Global::Sound("click");
            if (state.blocksThemes.empty()) {
                Msg::Alert("", "A jornada deve ter ao menos um cenário!");
                return;
            }
            // One empty slot anywhere stops the save, so the lists below go out with every slot
            // filled.
            for (const JSON& quiz : state.quizzes) {
                if (!Filled(quiz)) {
                    Msg::Alert("", "Todos os cenários devem estar preenchidos!");
                    return;
                }
            }
            JSON quizzes = JSON::List();
            for (const JSON& quiz : state.quizzes) quizzes.Add(quiz);
            JSON themes = JSON::List();
            for (const std::string& key : state.blocksThemes) themes.Add(key);
            // The working lists enter the journey only now, after the checks; a refused save
            // leaves the JSON as it was.
            state.journey.Set("quizzes", quizzes);
            state.journey.Set("map_info", JSON::Rec({{"blocksThemes", themes}}));
            if (CreateJourney* editor = state.instance.Get()) editor->SaveJourney();
        },
        kWho);
    DrawCover();
    UpdateJourneyMapEditScreen();
}

// Shows the picture picked in this visit, the journey's own image by its address, or the default
// cover. It runs again after each pick or removal.
void CreateJourney::DrawCover() {
    engine::GameObject* self = GetGameObject();
    const std::string area = "JourneyEditScreen/Scroll/ScrollContent/areaThumb/";
    if (auto* thumb = QuizParts::Find<engine::RawImage>(self, area + "RawImage", kWho)) {
        // Remembers the scene's own texture before the first replacement; taken later, it could be
        // a cover the player had already picked.
        if (!sceneThumb_) sceneThumb_ = thumb->GetTexture();
        auto cover = GameStaticData::defaultJourneyThumb() ? GameStaticData::defaultJourneyThumb()
                                                           : sceneThumb_;
        const JSON image = state.journey["image"];
        // A value starting with "#" holds the picture itself, not an address, so it is shown from
        // the texture kept beside it.
        if (!image.AsBool() || image.Str().starts_with("#")) {
            thumb->SetTexture(state.tempLoadedImage ? state.tempLoadedImage : cover);
        } else {
            GlobalPictures::SetImgUrl(thumb, image.AsString(), cover);
        }
    }
    engine::WeakRef<CreateJourney> ref(this);
    QuizParts::Bind(
        self, area + "RawImage/btChangeImage",
        [ref] {
            // The gallery answers later, perhaps with the editor gone: the picture still goes into
            // the draft, and only the redraw needs the editor.
            ImageGallery::Current().OpenImage(
                GameStaticData::journeyImageWidth, GameStaticData::journeyImageHeight,
                [ref](ImageGallery::TexturePtr picture, std::string jpeg) {
                    if (Global::isLoadScreenOpen()) Global::LoadScreen(false);
                    // Cancelled or failed: nothing changes.
                    if (!picture || jpeg.empty()) return;
                    state.tempLoadedImage = std::move(picture);
                    state.journey.Set("image", "#" + Base64Encode(jpeg));
                    if (CreateJourney* editor = ref.Get()) editor->DrawCover();
                });
        },
        kWho);
    QuizParts::Bind(
        self, area + "btCloseImage",
        [ref] {
            Global::Sound("click");
            // Both have to go: with the image cleared alone, DrawCover would still find the picked
            // texture and show it.
            state.tempLoadedImage.reset();
            state.journey.Set("image", JSON::Null());
            if (CreateJourney* editor = ref.Get()) editor->DrawCover();
        },
        kWho);
}

// Places the blocks in use, redraws each through SetBlock and fits the scroll content to them.
// Calling it after blocks are added or removed also renews the slot numbers held by the callbacks.
void CreateJourney::UpdateJourneyMapEditScreen() {
    state.indexStartDrag = -1;
    engine::GameObject* list = Part(kList);
    if (!list) return;
    const int blocks = static_cast<int>(state.blocksThemes.size());
    // As on the player's map: the last block at the top, the first lowest.
    float top = 0.f;
    // With two blocks, block 1 is placed at 0 and block 0 one block height below it, leaving top
    // at minus two heights. Blocks past the count are switched off and take no room.
    for (int b = MAX_BlOCKS - 1; b >= 0; --b) {
        auto* block =
            QuizParts::Find<engine::RectTransform>(list, "Block (" + std::to_string(b) + ")", kWho);
        if (!block) continue;
        block->GetGameObject()->SetActive(b < blocks);
        if (b >= blocks) continue;
        block->SetAnchoredPosition({0.f, top});
        top -= kBlockHeight;
        SetBlock(block->GetGameObject(), b);
    }
    // With no blocks the list still keeps the height of one.
    const float height = std::max(-top, kBlockHeight);
    engine::RectTransform* listRect = list->GetTransform();
    listRect->SetSizeDelta({listRect->GetSizeDelta().x, height});
    // The cover picture sits above the blocks.
    if (auto* content = Part("JourneyEditScreen/Scroll/ScrollContent")) {
        // A list anchored 300 below the top of the content gives 300 plus the list height, so the
        // cover area stays within the scroll range.
        const float below = -listRect->GetAnchoredPosition().y;
        content->GetTransform()->SetSizeDelta(
            {content->GetTransform()->GetSizeDelta().x, below + height});
    }
    if (auto* scroll =
            QuizParts::Find<ScrollUI>(GetGameObject(), "JourneyEditScreen/Scroll", kWho)) {
        scroll->UpdateUI(false);
    }
}

// Draws one block from the state and binds its buttons again. The callbacks keep the numbers b and
// k with weak references, so they fit only while the block order stands; a change of order needs
// the full redraw.
void CreateJourney::SetBlock(engine::GameObject* block, int b) {
    if (!block || b >= static_cast<int>(state.blocksThemes.size())) return;
    const std::string theme = state.blocksThemes[static_cast<std::size_t>(b)];
    if (auto* bg = QuizParts::Find<engine::Image>(block, "bg", kWho)) {
        bg->SetSprite(Themed(bgThemes_, "bg_", theme));
    }
    // The player's decorations, from the map's own art.
    if (JourneyMap* map = JourneyMap::instance().Get()) {
        // The art comes from the player's map, so without a map instance the block keeps the
        // decorations it has. The length of the title is one of the inputs, next to the block
        // number.
        JourneyDecorations::Draw(
            QuizParts::Find<engine::GameObject>(
                block, "pathTypes/path (" + std::to_string(b % MAX_BlOCKS) + ")/imgs", kWho),
            map->Things(theme), b, state.journey["name"].Str().size());
    }
    engine::WeakRef<engine::GameObject> blockRef(block);
    QuizParts::Bind(
        block, "btTheme",
        [b, blockRef] {
            Global::Sound("click");
            CreateJourney* editor = state.instance.Get();
            if (!editor) return;
            editor->JourneyThemeScreen([b, blockRef](const std::string& key) {
                // The theme is chosen later, when the block count may have shrunk, so the number
                // is tested again. Only this block is redrawn, since a new theme moves nothing.
                if (b >= static_cast<int>(state.blocksThemes.size())) return;
                state.blocksThemes[static_cast<std::size_t>(b)] = key;
                if (CreateJourney* e = state.instance.Get()) e->SetBlock(blockRef.Get(), b);
            });
        },
        kWho);
    QuizParts::Bind(
        block, "btRemove",
        [b] {
            Global::Sound("click");
            bool holdsQuiz = false;
            for (int i = 0; i < NUM_QUIZZES_PER_BLOCK; ++i) {
                // With three slots per block, block 2 covers slots 6, 7 and 8; one filled slot is
                // enough to ask before deleting.
                const std::size_t k = static_cast<std::size_t>(b * NUM_QUIZZES_PER_BLOCK + i);
                holdsQuiz = holdsQuiz || (k < state.quizzes.size() && Filled(state.quizzes[k]));
            }
            const auto remove = [b] {
                if (CreateJourney* editor = state.instance.Get()) editor->RemoveBlock(b);
            };
            // An empty block goes at once, as no quiz would be lost.
            if (!holdsQuiz) {
                remove();
                return;
            }
            Msg::Confirm("Deletar Cenário",
                         "Todos as salas deste cenário serão apagadas, você está certo disso?",
                         remove);
        },
        kWho);

    for (int i = 0; i < NUM_QUIZZES_PER_BLOCK; ++i) {
        const int k = b * NUM_QUIZZES_PER_BLOCK + i;
        auto* button =
            QuizParts::Find<engine::GameObject>(block, "QuizMap_" + std::to_string(i), kWho);
        if (!button) continue;
        // Undoes the 1.2 enlargement that a drag over this button may have left behind.
        button->GetTransform()->SetLocalScale({1.f, 1.f, 1.f});
        const JSON quiz = state.quizzes[static_cast<std::size_t>(k)];
        const bool filled = Filled(quiz);
        SetScale(button, "quizIco", filled ? 1.f : 0.f);
        SetScale(button, "btDelete", filled ? 1.f : 0.f);
        SetScale(button, "addQuizImg", filled ? 0.f : 1.f);
        if (auto* base = QuizParts::Find<engine::Image>(button, "base", kWho)) {
            base->SetSprite(Themed(baseThemes_, "base_", theme));
        }
        if (filled) {
            if (auto* icon = QuizParts::Find<engine::Image>(button, "quizIco", kWho)) {
                icon->SetSprite(shieldEdit_);
            }
        }
        QuizParts::Bind(
            button, "btDelete",
            [k, b, blockRef] {
                Global::Sound("click");
                if (k >= static_cast<int>(state.quizzes.size())) return;
                // The slot is emptied, not erased; erasing would shift each later quiz by one and
                // break the match with the themes.
                state.quizzes[static_cast<std::size_t>(k)] = JSON::Null();
                if (CreateJourney* editor = state.instance.Get())
                    editor->SetBlock(blockRef.Get(), b);
            },
            kWho);
        if (auto* icon = QuizParts::Find<engine::GameObject>(button, "quizIco", kWho)) {
            if (auto* drag = icon->GetComponent<DragUI>()) {
                // Only a filled slot can be dragged, though an empty one can still receive a quiz.
                drag->SetEnabled(filled);
                drag->onDragStart = [k] { state.indexStartDrag = k; };
                // The redraw also sets indexStartDrag back to -1, so onDrop has to run before this
                // for the quiz to move.
                drag->onDragEnd = [] {
                    if (CreateJourney* editor = state.instance.Get()) {
                        editor->UpdateJourneyMapEditScreen();
                    }
                };
            }
        }
        engine::WeakRef<engine::GameObject> buttonRef(button);
        if (auto* drop = button->GetComponent<DropUI>()) {
            drop->onDragEnter = [buttonRef](DragUI*) {
                if (buttonRef) buttonRef->GetTransform()->SetLocalScale({1.2f, 1.2f, 1.f});
            };
            drop->onDragExit = [buttonRef](DragUI*) {
                if (buttonRef) buttonRef->GetTransform()->SetLocalScale({1.f, 1.f, 1.f});
            };
            // Only the lists change here; the picture on screen catches up with the redraw at the
            // end of the drag.
            drop->onDrop = [k](DragUI*) {
                if (CreateJourney* editor = state.instance.Get()) {
                    editor->MoveQuiz(state.indexStartDrag, k);
                }
            };
        }
        if (auto* click = button->GetComponent<ButtonUI>()) {
            click->SetClick([k, b, blockRef] {
                Global::Sound("click");
                if (k >= static_cast<int>(state.quizzes.size())) return;
                const JSON current = state.quizzes[static_cast<std::size_t>(k)];
                // An empty slot is passed as null, so the same call serves both a new quiz and an
                // existing one.
                CreateQuiz::EditQuizJourney(
                    Filled(current) ? current : JSON::Null(), state.vOuF,
                    [k, b, blockRef](JSON edited) {
                        // An empty result leaves the slot as it was, and k is tested again because
                        // the list may have shrunk during the editing.
                        if (!Filled(edited) || k >= static_cast<int>(state.quizzes.size())) return;
                        state.quizzes[static_cast<std::size_t>(k)] = edited;
                        if (CreateJourney* editor = state.instance.Get()) {
                            editor->SetBlock(blockRef.Get(), b);
                        }
                    });
            });
        }
    }
}

// Swaps the two slots, so dropping on a filled slot exchanges the quizzes and dropping on an empty
// one leaves the source empty. A start of -1, a number out of range or a drop on the same slot
// does nothing.
void CreateJourney::MoveQuiz(int from, int to) {
    const int slots = static_cast<int>(state.quizzes.size());
    if (from < 0 || to < 0 || from >= slots || to >= slots || from == to) return;
    std::swap(state.quizzes[static_cast<std::size_t>(from)],
              state.quizzes[static_cast<std::size_t>(to)]);
}

// Binds the theme buttons to cb on each opening, replacing the callback of the last one, so a
// choice goes to whoever opened the screen most recently.
void CreateJourney::JourneyThemeScreen(std::function<void(const std::string&)> cb) {
    OpenChild("JourneyThemeScreen");
    engine::GameObject* content = Part("JourneyThemeScreen/box/Scroll/ScrollContent");
    for (std::size_t i = 0; content && i < content->GetChildCount(); ++i) {
        engine::GameObject* button = content->GetChild(i);
        const std::string& name = button->GetName();
        // The theme key sits between the first and second "_": bt_geo is "geo".
        const auto first = name.find('_');
        // A child with no "_" in its name has no key and gets no click action.
        if (first == std::string::npos) continue;
        const auto second = name.find('_', first + 1);
        // For bt_geo_2 the marks are at 2 and 6, so 3 characters are taken from position 3, giving
        // "geo"; with no second mark the key runs to the end.
        const std::string key = name.substr(
            first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        if (auto* click = button->GetComponent<ButtonUI>()) {
            click->SetClick([cb, key] {
                Global::Sound("click");
                if (cb) cb(key);
                if (CreateJourney* editor = state.instance.Get()) {
                    editor->CloseScreen("JourneyThemeScreen");
                }
            });
        }
    }
}

// Nothing is added until a theme is picked, so closing the theme screen leaves the draft alone.
void CreateJourney::AddBlock() {
    JourneyThemeScreen([](const std::string& key) {
        if (state.blocksThemes.size() >= MAX_BlOCKS) return;
        state.blocksThemes.push_back(key);
        // The empty slots go in with the theme, which keeps the fixed number of slots per block.
        for (int i = 0; i < NUM_QUIZZES_PER_BLOCK; ++i) state.quizzes.push_back(JSON::Null());
        if (CreateJourney* editor = state.instance.Get()) editor->UpdateJourneyMapEditScreen();
    });
}

// Removes the theme and its slots together: with three per block, removing block 1 erases slots 3
// to 5. Later blocks move down by one number, so the full redraw has to follow to bind their
// callbacks to the new numbers.
void CreateJourney::RemoveBlock(int b) {
    if (b < 0 || b >= static_cast<int>(state.blocksThemes.size())) return;
    state.blocksThemes.erase(state.blocksThemes.begin() + b);
    const auto first = state.quizzes.begin() + b * NUM_QUIZZES_PER_BLOCK;
    state.quizzes.erase(first, first + NUM_QUIZZES_PER_BLOCK);
    UpdateJourneyMapEditScreen();
}

// ----- Saving and the conclusion ---------------------------------------------

void CreateJourney::SaveJourney() {
    Global::LoadScreen(true);
    engine::WeakRef<CreateJourney> self(this);
    // The load screen is lifted before the editor is looked up, so it does not stay up if the
    // editor has gone.
    Server::Call(Fn::setJourney, state.journey, [self](JSON header) {
        Global::LoadScreen(false);
        if (CreateJourney* editor = self.Get()) editor->JourneyConclusion(header);
    });
}

void CreateJourney::JourneyConclusion(const JSON& journeyHeader) {
    // Saving has changed what the journey list should show, so its screen is told to update.
    JourneyScreen::SetNeedUpdateList(true);
    OpenChild("JourneyConclusion");
    engine::GameObject* self = GetGameObject();
    // Taken from the server's answer, because a new journey starts from an empty dictionary and
    // has no PIN in the draft.
    const std::string pin = journeyHeader["pin"].Str();
    QuizParts::SetText(self, "JourneyConclusion/btPin/Text", "PIN : " + pin, kWho);
    QuizParts::Bind(
        self, "JourneyConclusion/btPin",
        [journeyHeader] {
            Global::Sound("click");
            ShareJourney(journeyHeader);
        },
        kWho);
    QuizParts::Bind(
        self, "JourneyConclusion/btPlay",
        [pin] {
            Global::Sound("click");
            JourneyMap::PlayJourney(pin);
        },
        kWho);
    // No confirmation here, unlike on the map, since the draft has been saved.
    state.backAction = [] {
        Global::Sound("click");
        OpenRoot("Home");
    };
    QuizParts::Bind(self, "JourneyConclusion/btBack", state.backAction, kWho);
}

// ----- Sharing -----------------------------------------------------------------

std::string CreateJourney::ShareLink(const std::string& pin) {
    // The configured site comes first, and the server's own address serves when none is set.
    std::string site = engine::Config::Get("share.siteURL");
    if (site.empty()) site = Server::serverURL();
    // A secure address, as the quiz links: a plain one could be rewritten
    // on the way to the friend who opens it.
    if (site.starts_with("http://")) site = "https://" + site.substr(7);
    // Adds the scheme to a bare host name. An address changed by the step above already starts
    // with it, so it is not added twice.
    if (!site.starts_with("https://")) site = "https://" + site;
    while (site.ends_with("/")) site.pop_back();
    // Closing slashes were removed just before, so exactly one stands between site and path.
    return site + "/share?type=journey&pin=" + pin;
}

void CreateJourney::ShareJourney(const JSON& journey) {
    const std::string pin = journey["pin"].Str();
    // A null user is replaced by an empty value, so the name lookup below does not go through a
    // null reference.
    const JSON user = Server::user().IsNullRef() ? JSON() : Server::user();
    const std::string text = user["name"].Str() + " te desafiou para a jornada " +
                             journey["name"].Str() + " (" + pin + ")!\nVamos jogar?\n" +
                             ShareLink(pin);
    ShareSheet::Current().Share(SHARE_TITLE, text);
}

}  // namespace vorn
