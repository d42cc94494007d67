#include "client/match/Game.h"

#include <stdexcept>
#include <utility>

#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/match/Room.h"
#include "client/net/Server.h"
#include "client/ui/AnimExtensions.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneFields.h"
#include "engine/loop/Time.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorn {

Game* Game::instance = nullptr;
Room* Game::room = nullptr;
std::string Game::roomMode;
GameState Game::state = GameState::OFF;
JSON Game::newRoundResp = JSON::Null();
float Game::timeToAnswer = 0.f;
float Game::totalCounter = 0.f;
float Game::counterStartTime = 0.f;
float Game::percentBar = 1.f;
int Game::selectedOption = -1;
JSONList Game::effects;
JSON Game::items = JSON::Null();
std::string Game::selectedItem;
std::string Game::selectedTarget;
bool Game::frozen = false;
std::map<std::string, int, std::less<>> Game::idsToIndex;
std::int64_t Game::tickSinceStartApp = 0;

namespace {

constexpr float kExtraPanelClosed = 3.f;
// The end message's pause grows for messages longer than this (characters).
constexpr std::size_t kShortEndMessage = 30;
constexpr float kShortEndPause = 2.2f;
constexpr float kLongEndPause = 3.3f;

// Characters, not bytes: end messages are Portuguese ("Você venceu!").
std::size_t CountCharacters(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

std::string Replace(std::string text, char from, char to) {
    for (char& c : text) {
        if (c == from) c = to;
    }
    return text;
}

}  // namespace

Game::Game() = default;

Game::~Game() {
    if (instance == this) instance = nullptr;
}

// ---- Registration and start state

void Game::RegisterTypes() {
    engine::ComponentRegistry::Register<Game>()
        .Method("SelectOption", &Game::SelectOption)
        .Method("BtBack", &Game::BtBack);
}

void Game::Reset() {
    instance = nullptr;
    room = nullptr;
    roomMode.clear();
    state = GameState::OFF;
    newRoundResp = JSON::Null();
    timeToAnswer = 0.f;
    totalCounter = 0.f;
    counterStartTime = 0.f;
    percentBar = 1.f;
    selectedOption = -1;
    effects.clear();
    items = JSON::Null();
    selectedItem.clear();
    selectedTarget.clear();
    frozen = false;
    idsToIndex.clear();
    tickSinceStartApp = 0;
}

void Game::LoadFields(const engine::SceneFields& fields) {
    ScreenUI::LoadFields(fields);
    opcDefaultColor = fields.GetColor("opcDefaultColor", opcDefaultColor);
    opcRightColor = fields.GetColor("opcRightColor", opcRightColor);
    opcWrongColor = fields.GetColor("opcWrongColor", opcWrongColor);
    opcHintColor = fields.GetColor("opcHintColor", opcHintColor);
    opcCopyColor = fields.GetColor("opcCopyColor", opcCopyColor);
    if (fields.Has("opcBorderSprite")) opcBorderSprite = fields.GetSprite("opcBorderSprite");
    if (fields.Has("opcFilledSprite")) opcFilledSprite = fields.GetSprite("opcFilledSprite");
    if (fields.Has("posColors")) {
        posColors.clear();
        for (const std::string& hex : fields.GetStringList("posColors")) {
            posColors.push_back(Global::HexColor(hex));
        }
    }
}

// ---- Creation

void Game::Awake() {
    tickSinceStartApp = engine::Time::GetUtcMilliseconds() * 10'000;
    instance = this;
    state = GameState::OFF;
    FindPanels();
    CollectCanvasGroups();
}

void Game::OnDestroy() {
    if (instance == this) instance = nullptr;
}

engine::RectTransform* Game::Path(const std::string& path) const {
    try {
        return Fhelper::c<engine::RectTransform>(path, GetGameObject());
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Game: ") + e.what());
        return nullptr;
    }
}

void Game::FindPanels() {
    gameAnim = GetComponent<engine::AnimationPlayer>();
    auto panel = [this](const char* name) -> engine::AnimationPlayer* {
        engine::RectTransform* rect = Path(name);
        if (!rect) return nullptr;
        rect->GetGameObject()->SetActive(true);
        auto* player = rect->GetGameObject()->GetComponent<engine::AnimationPlayer>();
        if (!player) engine::Log::Error(std::string("Game: no animation player on ") + name);
        return player;
    };
    topAnim = panel("top");
    optionsAnim = panel("options");
    itemsAnim = panel("items");
    itemsUsesAnim = panel("itemsUses");
    extraPanel = Path("top/extraPanel");
    if (engine::RectTransform* text = Path("top/extraPanel/description/Text")) {
        itemDescriptionText = text->GetGameObject()->GetComponent<engine::Text>();
    }
    timeBarRect = Path("top/timeBar/bar");
}

void Game::CollectCanvasGroups() {
    canvasGroups.clear();
    canvasGroupsBlock.clear();
    for (engine::CanvasGroup* group :
         GetGameObject()->GetComponentsInChildren<engine::CanvasGroup>(true)) {
        const bool blocks = group->GetAlpha() >= 1.f;
        group->SetBlocksRaycasts(blocks);
        canvasGroups.emplace_back(group);
        canvasGroupsBlock.push_back(blocks);
    }
}

// ---- State

bool Game::CheckState(GameState toCheck, bool showError) {
    if (state == toCheck) return true;
    const std::string line =
        std::string("GameState[") + GameStateName(state) + "] != " + GameStateName(toCheck);
    if (showError) {
        engine::Log::Error(line);
    } else {
        engine::Log::Warning(line);
    }
    return false;
}

double Game::GetTimeInSecs() {
    const std::int64_t now = engine::Time::GetUtcMilliseconds() * 10'000;
    return static_cast<double>(now - tickSinceStartApp) / 10'000'000.0;
}

bool Game::CheckEffect(const std::string& item, const JSON& et) {
    if (roomMode != "VERSUS") return false;
    const JSONList list = et.IsList() ? et.As<JSONList>() : effects;
    for (const JSON& record : list) {
        if (record["item"] == item) return true;
    }
    return false;
}

// ---- Panels

float Game::Opacity(const engine::AnimationPlayer* panel) {
    const auto* group = panel ? panel->GetComponent<engine::CanvasGroup>() : nullptr;
    return group ? group->GetAlpha() : 0.f;
}

void Game::HideAtOnce(engine::AnimationPlayer* panel) {
    if (!panel) return;
    panel->Stop();
    if (auto* group = panel->GetComponent<engine::CanvasGroup>()) group->SetAlpha(0.f);
}

void Game::HideOrAnimate(engine::AnimationPlayer* panel, const char* clip) {
    if (Opacity(panel) > 0.5f) {
        CoreExtension::Anim(panel, clip);
    } else {
        HideAtOnce(panel);
    }
}

void Game::ShowQuestion(const std::string& question) {
    CoreExtension::Anim(topAnim.Get(), "ShowQuestion");
    if (engine::RectTransform* text = Path("top/questionText")) {
        Fhelper(text->GetGameObject()).text(question);
    }
}

// ---- Opening and starting

void Game::OpenScreen() {
    closingScreen = false;
    seats_.clear();
    PrepareItemButtons();
    ScreenUI::OpenScreen();
}

void Game::StartRoom(std::function<void()> cb) {
    if (!CheckState(GameState::OFF, true)) return;
    Game* game = instance;
    if (!game) {
        engine::Log::Error("Game: StartRoom without a match screen");
        return;
    }
    state = GameState::NEWROUND;
    game->OpenScreen();

    const JSON category = room ? room->category : JSON::Null();
    GlobalLog::LogAnalytics("TelaJogo_" + Replace(category["name"].Str(), ' ', '_') +
                            (roomMode == "VERSUS" ? "_contra" : "_sozinho"));

    if (engine::RectTransform* panel = game->extraPanel.Get()) {
        panel->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, kExtraPanelClosed);
    }
    const auto colour = GameStaticData::categoryColors.find(category["id"].Str());
    if (colour != GameStaticData::categoryColors.end()) {
        for (const char* path : {"top/timeBar/bar/fill", "top/timeBar/bar/fill/shiny"}) {
            engine::RectTransform* rect = game->Path(path);
            auto* image = rect ? rect->GetGameObject()->GetComponent<engine::Image>() : nullptr;
            if (!image) continue;
            // The gloss keeps its own transparency.
            engine::Color tint = colour->second;
            tint.a = image->GetColor().a;
            image->SetColor(tint);
        }
    }

    engine::WeakRef<Game> self(game);
    CoreExtension::Anim(game->gameAnim.Get(), "OpenGame", [self, cb = std::move(cb)](bool) {
        Game* screen = self.Get();
        if (!screen) return;
        // The match is now the full screen of its parent; what was there closes.
        if (ScreenUI* parent = screen->GetDirectScreenParent()) {
            ScreenUI* current = parent->currentScreen.Get();
            if (current && current != screen) current->CloseScreen();
            parent->currentScreen = screen;
        }
        if (cb) cb();
    });
}

// ---- Rounds

void Game::ShowNewRound(const JSON& nrr, std::function<void(bool)> cbNewRound) {
    (void)nrr;  // the room has put it in newRoundResp
    state = GameState::NEWROUND;
    selectedItem.clear();
    selectedTarget.clear();
    frozen = false;

    const int round = newRoundResp["roundNum"].AsInt() + 1;
    const std::string banner = round == newRoundResp["totalRounds"].AsInt()
                                   ? std::string("Última\nRodada")
                                   : "Rodada\n" + std::to_string(round);
    if (engine::RectTransform* text = Path("top/roundDisplay")) {
        Fhelper(text->GetGameObject()).text(banner);
    }
    Global::Sound("rodada");

    engine::WeakRef<Game> self(this);
    CoreExtension::Anim(
        topAnim.Get(), "NewRound",
        [self, cb = std::move(cbNewRound)](bool ended) {
            if (Game* screen = self.Get()) HideAtOnce(screen->optionsAnim.Get());
            if (cb) cb(ended);
        },
        newRoundResp["timeToShowNewRound"].AsFloat());

    HideAtOnce(itemsAnim.Get());
    HideAtOnce(itemsUsesAnim.Get());
    HideOrAnimate(optionsAnim.Get(), "CloseOptions");
}

// ---- The end and leaving

void Game::EndGame(const std::string& message, std::function<void()> cbEndGame) {
    state = GameState::ENDING;
    if (engine::RectTransform* text = Path("top/roundDisplay")) {
        Fhelper(text->GetGameObject()).text(message);
    }
    Global::Sound("fim_quiz");
    if (engine::AnimationPlayer* own = gameAnim.Get(); own && own->IsPlaying()) own->Stop();
    CoreExtension::Anim(topAnim.Get(), "TopEndGame");
    HideAtOnce(itemsAnim.Get());
    HideAtOnce(itemsUsesAnim.Get());
    HideOrAnimate(optionsAnim.Get(), "CloseOptions");

    const float pause =
        CountCharacters(message) > kShortEndMessage ? kLongEndPause : kShortEndPause;
    Global::Wait(pause, [cb = std::move(cbEndGame)] {
        if (cb) cb();
    });
}

void Game::CloseScreen() {
    if (closingScreen) return;
    closingScreen = true;
    state = GameState::OFF;
    if (ScreenUI* parent = GetDirectScreenParent(); parent && parent->currentScreen.Get() == this) {
        parent->currentScreen = nullptr;
    }
    engine::WeakRef<Game> self(this);
    CoreExtension::Anim(gameAnim.Get(), "CloseGame", [self](bool) {
        Game* screen = self.Get();
        // Opened again while the clip ran: it stays.
        if (!screen || !screen->closingScreen) return;
        screen->closingScreen = false;
        screen->ScreenUI::CloseScreen();
    });
}

void Game::BackMethod() {
    BtBack();
}

void Game::BtBack() {
    if (!room || room->status != RoomStatus::ONGAME) return;
    Global::Sound("click");
    Msg::Confirm("Sair da sala", "Tem certeza que deseja sair?", [] {
        engine::Log::Warning("BtBack on Game");
        state = GameState::OFF;
        if (room) room->ExitRoom();
        Global::LoadScreen(true);
        Server::SyncWithServer(JSON::Rec({{"user", 1}, {"scores", 1}}), [](bool) {
            Global::LoadScreen(false);
            try {
                ScreenUI::OpenRootScreen("Home");
            } catch (const std::out_of_range& e) {
                engine::Log::Error(std::string("Game: cannot open \"Home\": ") + e.what());
            }
        });
    });
}

}  // namespace vorn
