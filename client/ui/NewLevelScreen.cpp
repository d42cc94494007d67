/*
 * Celebrates a level the server has rewarded, once per level on a device that can store the note.
 * CheckNewLevel decides whether there is something to show and holds the lock overlay until the
 * end; ShowNewLevel marks the level as shown, books it and syncs with the server; Present fills
 * the screen, opens it and closes it with its clip. The caller's callback is handed down this
 * chain and also runs on the paths that give up early, which matters because it lifts the lock.
 */
#include "client/ui/NewLevelScreen.h"

#include <exception>
#include <memory>
#include <utility>

#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/data/LocalStorage.h"
#include "client/net/Server.h"
#include "client/ui/AnimExtensions.h"
#include "client/ui/RewardItems.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

// The state behind the accessors of the same names.
struct NewLevelScreenState {
    engine::WeakRef<NewLevelScreen> instance;
};
NewLevelScreenState levelState;

}  // namespace

const engine::WeakRef<NewLevelScreen>& NewLevelScreen::instance() {
    return levelState.instance;
}

namespace {

JSON CurrentUser() {
    // Server::user() can be a null reference; an empty record in its place lets callers index it
    // without a check.
    return Server::user().IsNullRef() ? JSON() : Server::user();
}

// Notes on this device that `level`'s screen has been shown, saved now so
// that a crash before the end of the frame cannot show it twice.
void MarkShown(std::int64_t level) {
    if (!Server::userStorage()) return;
    Server::localInfo().Set(NewLevelScreen::SHOWN_KEY + std::to_string(level), true);
    try {
        Server::userStorage()->Save();
    } catch (const std::exception& e) {
        // Still marked for saving: the end of the frame tries again.
        engine::Log::Error(std::string("NewLevelScreen: ") + e.what());
    }
}

}  // namespace

NewLevelScreen::~NewLevelScreen() = default;

void NewLevelScreen::Reset() {
    levelState.instance.Reset();
}

void NewLevelScreen::RegisterTypes() {
    engine::ComponentRegistry::Register<NewLevelScreen>().Method("PlaySound",
                                                                 &NewLevelScreen::PlaySound);
}

void NewLevelScreen::Awake() {
    levelState.instance = this;
}

bool NewLevelScreen::ShowableLevel(std::int64_t level) {
    // With 10 levels, 1 to 9 pass; 0 and 10 do not.
    return level > 0 && level < GameStaticData::LevelCount();
}

bool NewLevelScreen::AlreadyShown(std::int64_t level) {
    // Without storage there is no note to read, so the level counts as not yet shown.
    if (!Server::userStorage()) return false;
    return Server::localInfo()[SHOWN_KEY + std::to_string(level)].AsBool();
}

void NewLevelScreen::CheckNewLevel(std::function<void()> cb) {
    const JSON user = CurrentUser();
    const JSON bonus = user["new_level_bonus"];
    NewLevelScreen* screen = levelState.instance.Get();
    if (bonus.IsNull() || !bonus.IsMap() || AlreadyShown(user["level"].AsLong()) || !screen) {
        if (!screen && bonus.IsMap()) engine::Log::Error("CheckNewLevel: no new-level screen");
        if (cb) cb();
        return;
    }
    Global::LockScreen(true);
    screen->ShowNewLevel(bonus, [cb = std::move(cb)] {
        // The lock is released before cb runs, so whatever cb starts does not begin under it.
        Global::LockScreen(false);
        if (cb) cb();
    });
}

void NewLevelScreen::ShowNewLevel(const JSON& new_level_bonus, std::function<void()> cb) {
    engine::Log::Info("ShowNewLevel " + new_level_bonus.ToString());
    const std::int64_t level = CurrentUser()["level"].AsLong();
    // A level without a screen books nothing: the bonus stays in the record
    // until the server's next answer replaces it.
    if (!ShowableLevel(level)) {
        engine::Log::Warning("ShowNewLevel: no screen for level " + std::to_string(level));
        if (cb) cb();
        return;
    }
    // The copy outlives the record: booking and syncing can clear new_level_bonus, yet Present
    // still needs the points and items.
    const JSON bonus = new_level_bonus.Clone();
    MarkShown(level);
    Server::AddNewLevelProgress(JSON::Rec({{"level", level}}));
    if (!Server::userStorage()) {
        Present(bonus, level, std::move(cb));
        return;
    }
    engine::WeakRef<NewLevelScreen> self(this);
    auto once = std::make_shared<std::function<void()>>(std::move(cb));
    Server::SyncWithServer(JSON::Rec({{"user", 1}, {"scores", 1}}),
                           [self, bonus, level, once](bool /*ok*/) {
                               // Taken out and emptied before use, so that a repeated answer
                               // cannot run the caller's callback twice.
                               auto run = std::move(*once);
                               *once = nullptr;
                               if (NewLevelScreen* screen = self.Get()) {
                                   screen->Present(bonus, level, std::move(run));
                               } else if (run) {
                                   // The screen is gone, but the callback must still run or the
                                   // lock overlay would stay up.
                                   run();
                               }
                           });
}

void NewLevelScreen::Present(const JSON& bonus, std::int64_t level, std::function<void()> cb) {
    const JSON user = CurrentUser();
    // A missing element ends this block early and is logged; the items below are still handled and
    // the screen still opens.
    try {
        if (auto* thumb = C<engine::RawImage>("thumb")) {
            GlobalPictures::SetImgUrl(thumb, user["thumbnail"].AsString(),
                                      GameStaticData::defaultUserThumb());
        }
        // Without emblems from the static data the scene's pictures stay.
        if (auto old = GameStaticData::LevelSprite(level - 1)) {
            C<engine::Image>("thumb/emblema_old")->SetSprite(std::move(old));
        }
        // For level 3 the old emblem is sprite 2 and the new one sprite 3.
        if (auto reached = GameStaticData::LevelSprite(level)) {
            C<engine::Image>("thumb/emblema_new")->SetSprite(std::move(reached));
        }
        C<engine::Text>("LevelName")->SetText(GameStaticData::LevelName(level));
        C<engine::Text>("scoreBonus")
            ->SetText("+ " + std::to_string(bonus["score"].AsLong()) + " pts");
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("NewLevelScreen: ") + e.what());
    }
    if (engine::GameObject* items = GetGameObject()->FindChild("items")) {
        // Items left from an earlier bonus are hidden first, so a bonus without items leaves none
        // showing.
        RewardItems::HideAll(items);
        if (bonus["items"].IsMap()) RewardItems::Show(items, bonus["items"], {180.f, true});
    }
    // Identifies this showing: a clip that ends after a later Present has raised the count must
    // not close the newer screen.
    const std::uint64_t show = ++shows_;
    try {
        OpenRootScreen(SCREEN);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("ShowNewLevel: ") + e.what());
        // No clip will run, so nothing else would call cb.
        if (cb) cb();
        return;
    }
    engine::WeakRef<NewLevelScreen> self(this);
    CoreExtension::Anim(this, "NewLevelScreen", [self, show, cb = std::move(cb)](bool) {
        NewLevelScreen* screen = self.Get();
        if (screen && screen->shows_ == show) screen->CloseScreen();
        if (cb) cb();
    });
}

void NewLevelScreen::PlaySound(const std::string& sname) {
    Global::Sound(sname);
}

void NewLevelScreen::BackMethod() {}

}  // namespace vorn
