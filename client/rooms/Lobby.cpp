/*
 * Draws the waiting room from the current RoomOnline and passes the player's choices back to it.
 * EnableUI stores the lobby and its countdown player as weak references in shared state, which
 * lets the static LobbyInfo and Counter work for callers that hold no screen. The same state keeps
 * the two category screen functions used by the single-player and back buttons. Widgets are looked
 * up by path at each redraw, and a missing one is skipped or logged while the rest goes on.
 */
#include "client/rooms/Lobby.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "client/core/Fhelper.h"
#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/rooms/RoomOnline.h"
#include "client/ui/SearchUserScreen.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/WeakRef.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

constexpr const char* kCounterClip = "Counter";

// The screen and the counter are held weakly, so this state does not keep them alive; readers call
// Get() and check for null.
struct State {
    engine::WeakRef<Lobby> instance;
    engine::WeakRef<engine::AnimationPlayer> counter;
    std::function<void()> openNumRoundsSingle;
    std::function<void()> backScreenCategory;
};

State& S() {
    // Built on first use, so a call made while other files' statics are being set up still finds
    // it ready.
    static State state;
    return state;
}

void OpenRoot(const char* name) {
    try {
        ScreenUI::OpenRootScreen(name);
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("Lobby: cannot open ") + name + ": " + e.what());
    }
}

// Hides by transparency and leaves the object active. A CanvasGroup is added the first time one is
// lacking and reused afterwards.
void SetOpacity(engine::GameObject* object, float alpha) {
    if (!object) return;
    auto* group = object->GetComponent<engine::CanvasGroup>();
    if (!group) group = object->AddComponent<engine::CanvasGroup>();
    group->SetAlpha(alpha);
}

// True means there is a room and it is still waiting. The buttons rely on the first half when they
// dereference RoomOnline::Get() right after this test.
bool InLobby() {
    const RoomOnline* room = RoomOnline::Get();
    return room && room->status == RoomStatus::LOBBY;
}

}  // namespace

Lobby::~Lobby() = default;

Lobby* Lobby::instance() {
    return S().instance.Get();
}

engine::AnimationPlayer* Lobby::counter() {
    return S().counter.Get();
}

void Lobby::LinkCategoryScreen(std::function<void()> openNumRoundsSingle,
                               std::function<void()> backScreenCategory) {
    S().openNumRoundsSingle = std::move(openNumRoundsSingle);
    S().backScreenCategory = std::move(backScreenCategory);
}

void Lobby::Reset() {
    // The linked category functions go too, so LinkCategoryScreen has to be called again after a
    // reset.
    S() = State{};
}

void Lobby::RegisterTypes() {
    engine::ComponentRegistry::Register<Lobby>()
        .Method("BtInvite", &Lobby::BtInvite)
        .Method("BtSingle", &Lobby::BtSingle)
        .Method("BtBack", &Lobby::BtBack);
}

engine::GameObject* Lobby::Part(const std::string& path) const {
    return GetGameObject() ? Fhelper::f(path, GetGameObject()).Get(0) : nullptr;
}

void Lobby::EnableUI() {
    ScreenUI::EnableUI();
    State& s = S();
    // Enabling the same lobby again must not stop a running countdown or hide its element, so the
    // set-up below is done once for each new instance.
    if (s.instance.Get() == this) return;
    s.instance = this;
    // The countdown shows only once the server counts.
    engine::GameObject* element = Part("counter");
    s.counter = element ? element->GetComponent<engine::AnimationPlayer>() : nullptr;
    if (engine::AnimationPlayer* anim = s.counter.Get()) anim->Stop();
    SetOpacity(element, 0.f);
}

void Lobby::OpenScreen() {
    // Read before the base class opens the screen, so that opening an already open lobby is not
    // counted as another visit.
    const bool wasOpen = isOpen;
    if (!wasOpen) GlobalLog::LogAnalytics("TelaLobby");
    ScreenUI::OpenScreen();
}

// An id without a colour or sprite in the tables leaves the earlier tint or icon in place; the
// name is set either way.
void Lobby::SetCategory(const JSON& category) {
    const std::string id = category["id"].Str();
    if (auto* background = GetGameObject()->GetComponent<engine::Image>()) {
        const auto color = GameStaticData::categoryColors().find(id);
        if (color != GameStaticData::categoryColors().end()) background->SetColor(color->second);
    }
    if (engine::GameObject* title = Part("top/title")) {
        if (auto* text = title->GetComponent<engine::Text>()) text->SetText(category["name"].Str());
    }
    if (engine::GameObject* icon = Part("top/icoCat")) {
        const auto sprite = GameStaticData::categorySprites().find(id);
        auto* image = icon->GetComponent<engine::Image>();
        if (image && sprite != GameStaticData::categorySprites().end() && sprite->second) {
            image->SetSprite(sprite->second);
        }
    }
}

void Lobby::LobbyInfo() {
    Lobby* lobby = instance();
    if (!lobby) {
        engine::Log::Error("Lobby.LobbyInfo: no lobby screen");
        return;
    }
    // The players are drawn before the screen comes up, so it does not open on an old list.
    lobby->UpdateLobby();
    if (!lobby->isOpen) OpenRoot(SCREEN);
}

void Lobby::UpdateLobby() {
    const RoomOnline* room = RoomOnline::Get();
    // Stands in when there is no room, so the loop still runs and fades out every place instead of
    // leaving old players on view.
    const JSONList none;
    const JSONList& users = room ? room->users : none;
    for (int i = 0; i < PLACES; ++i) {
        engine::GameObject* place = Part("list/user (" + std::to_string(i) + ")");
        if (!place) {
            engine::Log::Error("Lobby: no place " + std::to_string(i));
            continue;
        }
        // With 2 users, places 0 and 1 become opaque and 2 to 5 transparent. A transparent place
        // keeps its old name and picture until it is taken again, and users past the sixth are not
        // drawn.
        const bool taken = i < static_cast<int>(users.size());
        SetOpacity(place, taken ? 1.f : 0.f);
        if (!taken) continue;
        const JSON& user = users[static_cast<std::size_t>(i)];
        if (engine::GameObject* thumb = place->FindChild("thumb")) {
            GlobalPictures::SetThumb(thumb->GetTransform(), user);
        }
        if (engine::GameObject* name = place->FindChild("name")) {
            if (auto* text = name->GetComponent<engine::Text>()) text->SetText(user["name"].Str());
        }
    }
}

void Lobby::Counter(const std::string& num) {
    Lobby* lobby = instance();
    engine::GameObject* element = lobby ? lobby->Part("counter") : nullptr;
    if (!element) {
        engine::Log::Error("Lobby.Counter: no counter");
        return;
    }
    // The number is set apart from the clip, so it still changes when the element has no animation
    // player.
    if (engine::GameObject* label = Fhelper::f("Image/Text", element).Get(0)) {
        if (auto* text = label->GetComponent<engine::Text>()) text->SetText(num);
    }
    // Every value starts the clip again from its first frame.
    if (engine::AnimationPlayer* anim = counter()) {
        anim->Stop();
        anim->Rewind(kCounterClip);
        anim->Play(kCounterClip);
    }
}

void Lobby::BtInvite() {
    Global::Sound("click");
    SearchUserScreen::OpenSearch(
        INVITE_TITLE, INVITE_TYPE, [](const std::vector<std::string>& ids) {
            if (ids.empty()) return;
            // Looked up when the picker answers, not captured when it opens, since the room of
            // that moment may be gone by then.
            RoomOnline* room = RoomOnline::Get();
            // The room may have started or ended while the picker was open.
            if (!room || room->status != RoomStatus::LOBBY) {
                engine::Log::Warning("Lobby: invitations after leaving the lobby are not sent");
                return;
            }
            room->SendInvites(ids);
            Msg::Alert("", INVITES_SENT);
        });
}

void Lobby::BtSingle() {
    Global::Sound("click");
    // The room is left before any screen changes. "Home" then opens in either case, and the linked
    // choice of rounds, if set, comes after it.
    if (InLobby()) RoomOnline::Get()->ExitRoom();
    OpenRoot("Home");
    if (S().openNumRoundsSingle) S().openNumRoundsSingle();
}

void Lobby::BtBack() {
    // While the room is still being entered the time-out decides.
    if (!InLobby()) return;
    Global::Sound("click");
    RoomOnline::Get()->ExitRoom();
    // Here the linked step replaces "Home", unlike in BtSingle, where it follows it.
    if (S().backScreenCategory) {
        S().backScreenCategory();
    } else {
        OpenRoot("Home");
    }
}

void Lobby::BackMethod() {
    // The back key thus obeys the same rule as the button and does nothing while the room is not
    // in its lobby state.
    BtBack();
}

}  // namespace vorn
