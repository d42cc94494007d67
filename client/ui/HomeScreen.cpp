#include "client/ui/HomeScreen.h"

#include <exception>
#include <optional>
#include <utility>

#include "client/core/GameStaticData.h"
#include "client/core/GlobalLog.h"
#include "client/core/GlobalPictures.h"
#include "client/core/Msg.h"
#include "client/net/Server.h"
#include "engine/app/Engine.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/platform/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

// The state behind the accessors of the same names.
struct HomeScreenState {
    engine::WeakRef<HomeScreen> instance;
    std::function<void(int numRounds)> onPlaySolo;
};
HomeScreenState state;

}  // namespace

// ----- State ---------------------------------------------------------------

const engine::WeakRef<HomeScreen>& HomeScreen::instance() {
    return state.instance;
}
void HomeScreen::SetOnPlaySolo(std::function<void(int numRounds)> playSolo) {
    state.onPlaySolo = std::move(playSolo);
}

HomeScreen::~HomeScreen() = default;

void HomeScreen::Reset() {
    state.instance.Reset();
    state.onPlaySolo = nullptr;
}

void HomeScreen::RegisterTypes() {
    engine::ComponentRegistry::Register<HomeScreen>()
        .Method("btPlaySolo4", &HomeScreen::btPlaySolo4)
        .Method("btPlaySolo12", &HomeScreen::btPlaySolo12)
        .Method("RefreshUserBar", &HomeScreen::RefreshUserBar);
}

void HomeScreen::EnableUI() {
    ScreenUI::EnableUI();
    state.instance = this;
    if (sceneThumbKept_) return;
    sceneThumbKept_ = true;
    if (auto* thumb = Find<engine::RawImage>("userBar/thumb")) sceneThumb_ = thumb->GetTexture();
}

template <class T>
T* HomeScreen::Find(const char* path) const {
    try {
        return C<T>(path);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("HomeScreen: ") + e.what());
        return nullptr;
    }
}

void HomeScreen::OpenScreen() {
    const bool wasOpen = isOpen && GetGameObject() && GetGameObject()->IsActiveInHierarchy();
    RefreshUserBar();
    ScreenUI::OpenScreen();
    if (!wasOpen) GlobalLog::LogAnalytics("TelaPrincipal");
}

void HomeScreen::RefreshUserBar() {
    // Signed out there is no record: an empty node reads null for every key.
    const JSON user = Server::user().IsNullRef() ? JSON() : Server::user();
    const std::int64_t level = user["level"].AsLong();
    if (auto* name = Find<engine::Text>("userBar/name")) name->SetText(user["name"].Str());
    if (auto* text = Find<engine::Text>("userBar/level")) {
        text->SetText("Nível : " + GameStaticData::LevelName(level));
    }
    if (auto* score = Find<engine::Text>("userBar/score")) {
        // The overall score: the scores entry "0", with the local progress.
        const JSON scores = Server::scores().IsNullRef() ? JSON() : Server::scores();
        score->SetText(std::to_string(scores["0"]["score"].AsLong()) + " Pts");
    }
    if (auto* icon = Find<engine::Image>("userBar/levelIcon")) {
        // Without emblems from the static data the scene's one stays.
        if (auto sprite = GameStaticData::LevelSprite(level)) icon->SetSprite(std::move(sprite));
    }
    if (auto* thumb = Find<engine::RawImage>("userBar/thumb")) {
        auto def =
            GameStaticData::defaultUserThumb() ? GameStaticData::defaultUserThumb() : sceneThumb_;
        GlobalPictures::SetImgUrl(thumb, user["thumbnail"].AsString(), std::move(def));
    }
}

void HomeScreen::BackMethod() {
    // On its first page, with no category step open, home keeps the app
    // where it is: the back key never closes it from here.
}

void HomeScreen::btPlaySolo4() {
    PlaySolo(4);
}

void HomeScreen::btPlaySolo12() {
    PlaySolo(12);
}

void HomeScreen::PlaySolo(int numRounds) {
    if (!state.onPlaySolo) {
        engine::Log::Warning("HomeScreen: nothing starts a single-player match (" +
                             std::to_string(numRounds) + " rounds)");
        return;
    }
    state.onPlaySolo(numRounds);
}

}  // namespace vorn
