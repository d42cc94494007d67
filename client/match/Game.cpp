/*
 * Keeps the match state that rooms and screens share, and runs the match screen from opening to
 * leaving: widget lookup, opening and closing clips, round banner and end message. The accessors
 * are static and work on one process-wide record, so a room can use them without holding a screen,
 * while widgets and flags belong to the instance. Awake has to run first, since it publishes the
 * instance and finds the panels; StartRoom then opens the screen, ShowNewRound introduces a round,
 * EndGame shows the result and CloseScreen plays the way out. Clip callbacks that touch the screen
 * hold weak references and look it up again, because it can be gone before the clip ends.
 */
#include "client/match/Game.h"
#include "client/match/GameMatchState.h"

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

// Outlives any single Game: what one screen leaves here stays until it is overwritten or Reset
// clears it.
GameMatchState match;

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
        // UTF-8 continuation bytes look like 10xxxxxx, so masking them with 0xC0 gives 0x80 and
        // they are skipped; the first byte of a character never does. "Você venceu!" is 13 bytes,
        // because "ê" takes two (0xC3 0xAA), and counts as 12.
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
    // Clears the pointer only while it still names this screen. A newer screen's Awake may have
    // replaced it, and the end of the old one must not unpublish the new one.
    if (match.instance == this) match.instance = nullptr;
}

// ---- State

Game* Game::instance() {
    return match.instance;
}
void Game::SetInstance(Game* screen) {
    match.instance = screen;
}
Room* Game::room() {
    return match.room;
}
void Game::SetRoom(Room* room) {
    match.room = room;
}
const std::string& Game::roomMode() {
    return match.roomMode;
}
void Game::SetRoomMode(std::string mode) {
    match.roomMode = std::move(mode);
}
GameState Game::state() {
    return match.state;
}
void Game::SetState(GameState state) {
    match.state = state;
}
JSON& Game::newRoundResp() {
    // Handed out as a mutable reference so that the room can fill it. ShowNewRound takes the round
    // numbers and the banner's length from here, not from its argument.
    return match.newRoundResp;
}
float Game::timeToAnswer() {
    return match.timeToAnswer;
}
float Game::totalCounter() {
    return match.totalCounter;
}
float Game::counterStartTime() {
    return match.counterStartTime;
}
float Game::percentBar() {
    return match.percentBar;
}
int Game::selectedOption() {
    return match.selectedOption;
}
void Game::SetSelectedOption(int option) {
    match.selectedOption = option;
}
const JSONList& Game::effects() {
    return match.effects;
}
void Game::SetEffects(JSONList effects) {
    match.effects = std::move(effects);
}
const JSON& Game::items() {
    return match.items;
}
const std::string& Game::selectedItem() {
    return match.selectedItem;
}
void Game::SetSelectedItem(std::string item) {
    match.selectedItem = std::move(item);
}
const std::string& Game::selectedTarget() {
    return match.selectedTarget;
}
bool Game::frozen() {
    return match.frozen;
}
const std::map<std::string, int, std::less<>>& Game::idsToIndex() {
    return match.idsToIndex;
}
std::int64_t Game::tickSinceStartApp() {
    return match.tickSinceStartApp;
}

// ---- Registration and start state

void Game::RegisterTypes() {
    // The registry receives the strings, not the C++ names, so a renamed method must keep its
    // string for as long as data refers to it.
    engine::ComponentRegistry::Register<Game>()
        .Method("SelectOption", &Game::SelectOption)
        .Method("BtBack", &Game::BtBack)
        .Method("ClickItem", &Game::ClickItem)
        .Method("ClickItemTarget", &Game::ClickItemTarget)
        .Method("BackItem", &Game::BackItem)
        .Method("SendItem", &Game::SendItem)
        .Method("BtDescongelar", &Game::BtDescongelar);
}

// Touches the shared record only. A live Game keeps its widgets, seats and counters, but
// instance() no longer finds it until SetInstance or another Awake.
void Game::Reset() {
    match.instance = nullptr;
    match.room = nullptr;
    match.roomMode.clear();
    match.state = GameState::OFF;
    match.newRoundResp = JSON::Null();
    match.timeToAnswer = 0.f;
    match.totalCounter = 0.f;
    match.counterStartTime = 0.f;
    // Two start values are not zero: a full time bar here, and -1 for the option below, as 0 would
    // mean that the first option was chosen.
    match.percentBar = 1.f;
    match.selectedOption = -1;
    match.effects.clear();
    match.items = JSON::Null();
    match.selectedItem.clear();
    match.selectedTarget.clear();
    match.frozen = false;
    match.idsToIndex.clear();
    match.tickSinceStartApp = 0;
}

void Game::LoadFields(const engine::SceneFields& fields) {
    ScreenUI::LoadFields(fields);
    // The present value is passed as the fallback, so a colour the scene leaves out keeps its
    // default from the class.
    opcDefaultColor = fields.GetColor("opcDefaultColor", opcDefaultColor);
    opcRightColor = fields.GetColor("opcRightColor", opcRightColor);
    opcWrongColor = fields.GetColor("opcWrongColor", opcWrongColor);
    opcHintColor = fields.GetColor("opcHintColor", opcHintColor);
    opcCopyColor = fields.GetColor("opcCopyColor", opcCopyColor);
    if (fields.Has("opcBorderSprite")) opcBorderSprite = fields.GetSprite("opcBorderSprite");
    if (fields.Has("opcFilledSprite")) opcFilledSprite = fields.GetSprite("opcFilledSprite");
    if (fields.Has("posColors")) {
        // The scene's list replaces the old one as a whole; without this, a second load would
        // append to it and the seats would keep their former colours.
        posColors.clear();
        for (const std::string& hex : fields.GetStringList("posColors")) {
            posColors.push_back(Global::HexColor(hex));
        }
    }
}

// ---- Creation

void Game::Awake() {
    // Sets the zero of the match clock. A millisecond is 10,000 ticks, so one second adds
    // 10,000,000, the number GetTimeInSecs divides by. A new screen restarts the clock, and start
    // times taken before that no longer fit it.
    match.tickSinceStartApp = engine::Time::GetUtcMilliseconds() * 10'000;
    match.instance = this;
    match.state = GameState::OFF;
    FindPanels();
    CollectCanvasGroups();
}

void Game::OnDestroy() {
    if (match.instance == this) match.instance = nullptr;
}

engine::RectTransform* Game::Path(const std::string& path) const {
    // A failed lookup becomes a logged error and null, so a missing widget costs one piece of the
    // display and not the match. Callers have to test the result.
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
        // Switched on whatever the scene saved: from here on a panel is hidden through its canvas
        // group's alpha, not through its active flag.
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
    // The two lists run in parallel: canvasGroupsBlock[i] is the last value given to
    // canvasGroups[i]. UpdateLayers relies on that to write only changes, so they must be cleared
    // and filled together.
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
    if (match.state == toCheck) return true;
    const std::string line =
        std::string("GameState[") + GameStateName(match.state) + "] != " + GameStateName(toCheck);
    if (showError) {
        engine::Log::Error(line);
    } else {
        engine::Log::Warning(line);
    }
    return false;
}

double Game::GetTimeInSecs() {
    const std::int64_t now = engine::Time::GetUtcMilliseconds() * 10'000;
    // The subtraction happens in 64-bit integers before the conversion, so the size of a count
    // since 1970 costs no precision. 25,000,000 ticks after Awake read as 2.5.
    return static_cast<double>(now - match.tickSinceStartApp) / 10'000'000.0;
}

bool Game::CheckEffect(const std::string& item, const JSON& et) {
    if (match.roomMode != "VERSUS") return false;
    // A list in `et` replaces the player's own effects, even an empty one, which then means no
    // effect. Anything else, such as JSON::Null(), falls back to match.effects.
    const JSONList list = et.IsList() ? et.As<JSONList>() : match.effects;
    for (const JSON& record : list) {
        if (record["item"] == item) return true;
    }
    return false;
}

// ---- Panels

float Game::Opacity(const engine::AnimationPlayer* panel) {
    const auto* group = panel ? panel->GetComponent<engine::CanvasGroup>() : nullptr;
    // A missing panel or group counts as invisible, which sends HideOrAnimate to HideAtOnce, where
    // both cases are tolerated.
    return group ? group->GetAlpha() : 0.f;
}

void Game::HideAtOnce(engine::AnimationPlayer* panel) {
    if (!panel) return;
    // Stopped before the alpha is set, as a clip still running could write its own alpha over the
    // 0.
    panel->Stop();
    if (auto* group = panel->GetComponent<engine::CanvasGroup>()) group->SetAlpha(0.f);
}

void Game::HideOrAnimate(engine::AnimationPlayer* panel, const char* clip) {
    // An alpha of 0.8 plays the clip; 0.5 or less vanishes now, so a panel that is hardly visible
    // does not flash up just to fade out.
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
    // A "CloseGame" clip may still be running; its callback tests this flag and then leaves the
    // reopened screen alone.
    closingScreen = false;
    seats_.clear();
    PrepareItemButtons();
    ScreenUI::OpenScreen();
}

void Game::StartRoom(std::function<void()> cb) {
    if (!CheckState(GameState::OFF, true)) return;
    Game* game = match.instance;
    // Nothing has changed yet: the state stays OFF, and cb is dropped, as it is when the state
    // check above fails.
    if (!game) {
        engine::Log::Error("Game: StartRoom without a match screen");
        return;
    }
    // Set before anything opens, so a second StartRoom during the opening clip fails the check for
    // OFF.
    match.state = GameState::NEWROUND;
    game->OpenScreen();

    const JSON category = match.room ? match.room->category : JSON::Null();
    // A versus match in a category named "Artes Visuais" logs "TelaJogo_Artes_Visuais_contra". Any
    // mode other than "VERSUS" gets "_sozinho".
    GlobalLog::LogAnalytics("TelaJogo_" + Replace(category["name"].Str(), ' ', '_') +
                            (match.roomMode == "VERSUS" ? "_contra" : "_sozinho"));

    if (engine::RectTransform* panel = game->extraPanel.Get()) {
        // Collapsed in one go, because UpdateExtraPanel would shrink a panel left open only step
        // by step.
        panel->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, kExtraPanelClosed);
    }
    const auto colour = GameStaticData::categoryColors().find(category["id"].Str());
    // A category without an entry leaves the bar in the colour it already has.
    if (colour != GameStaticData::categoryColors().end()) {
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
        // If the screen went away during the clip, the parent stays untouched and cb is not
        // called.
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
    // Set without a check, so a new round can cut into any phase. The item choice and the freeze
    // of the round before are dropped with it.
    match.state = GameState::NEWROUND;
    match.selectedItem.clear();
    match.selectedTarget.clear();
    match.frozen = false;

    // roundNum counts from 0. With totalRounds 5, roundNum 3 shows "Rodada" and 4, while roundNum
    // 4 becomes 5, equals the total and shows the last-round banner.
    const int round = match.newRoundResp["roundNum"].AsInt() + 1;
    const std::string banner = round == match.newRoundResp["totalRounds"].AsInt()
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
            // The "CloseOptions" clip started below may not be over when the banner ends; the
            // options have to be gone before cb moves the match on.
            if (Game* screen = self.Get()) HideAtOnce(screen->optionsAnim.Get());
            // Runs even when the screen is gone, unlike the callback in StartRoom.
            if (cb) cb(ended);
        },
        match.newRoundResp["timeToShowNewRound"].AsFloat());

    HideAtOnce(itemsAnim.Get());
    HideAtOnce(itemsUsesAnim.Get());
    HideOrAnimate(optionsAnim.Get(), "CloseOptions");
}

// ---- The end and leaving

void Game::EndGame(const std::string& message, std::function<void()> cbEndGame) {
    // UpdateCountdown has no case for ENDING, so the bar stops where it is and no time-over can
    // fire during the end message.
    match.state = GameState::ENDING;
    if (engine::RectTransform* text = Path("top/roundDisplay")) {
        Fhelper(text->GetGameObject()).text(message);
    }
    Global::Sound("fim_quiz");
    if (engine::AnimationPlayer* own = gameAnim.Get(); own && own->IsPlaying()) own->Stop();
    CoreExtension::Anim(topAnim.Get(), "TopEndGame");
    HideAtOnce(itemsAnim.Get());
    HideAtOnce(itemsUsesAnim.Get());
    HideOrAnimate(optionsAnim.Get(), "CloseOptions");

    // Exactly 30 characters still get the short pause; the 31st brings the long one.
    const float pause =
        CountCharacters(message) > kShortEndMessage ? kLongEndPause : kShortEndPause;
    // The callback does not look for the screen, so closing it during the pause does not hold cb
    // back.
    Global::Wait(pause, [cb = std::move(cbEndGame)] {
        if (cb) cb();
    });
}

void Game::CloseScreen() {
    if (closingScreen) return;
    closingScreen = true;
    // OFF from the start of the clip, not its end: Update stops the countdown at once, and
    // StartRoom is accepted while the screen is still closing.
    match.state = GameState::OFF;
    // Gives up the parent's slot only if this screen still holds it; a screen that has already
    // taken over stays current.
    if (ScreenUI* parent = GetDirectScreenParent(); parent && parent->currentScreen.Get() == this) {
        parent->currentScreen = nullptr;
    }
    engine::WeakRef<Game> self(this);
    CoreExtension::Anim(gameAnim.Get(), "CloseGame", [self](bool) {
        Game* screen = self.Get();
        // Opened again while the clip ran: it stays.
        if (!screen || !screen->closingScreen) return;
        // Cleared before the base class closes, or the guard at the top would swallow the next
        // CloseScreen.
        screen->closingScreen = false;
        // The qualified name reaches the base class. A plain CloseScreen() would come back to this
        // override and start the clip again.
        screen->ScreenUI::CloseScreen();
    });
}

void Game::BackMethod() {
    BtBack();
}

void Game::BtBack() {
    if (!match.room || match.room->status != RoomStatus::ONGAME) return;
    Global::Sound("click");
    Msg::Confirm("Sair da sala", "Tem certeza que deseja sair?", [] {
        engine::Log::Warning("BtBack on Game");
        match.state = GameState::OFF;
        // Tested again, because the room may have gone while the question was open.
        if (match.room) match.room->ExitRoom();
        Global::LoadScreen(true);
        // The result is ignored: the player gets to "Home" whether or not the sync worked, and the
        // loading cover goes in both cases.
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
