/*
 * Decides whether the announcement in the server's start-up answer is due, shows it, and then lets
 * the caller's chain go on. CheckPopup weighs the record's dates against the stored mark for its
 * key and hands a due record to Show, which fills and binds the screen registered by EnableUI.
 * Whether the pop-up is skipped, fails or is closed by one of its buttons, the continuation passes
 * through one shared guard that runs it at most once.
 */
#include "client/menu/PopupScreen.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/data/PPrefs.h"
#include "client/menu/Promotion.h"
#include "client/net/Server.h"
#include "client/ui/ButtonUI.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

// Set by EnableUI, so Show finds no screen until one has been enabled. The weak reference does not
// keep that screen alive.
struct PopupState {
    engine::WeakRef<PopupScreen> instance;
};
PopupState state;

// A date of the record: a number, or the record cannot be read.
std::int64_t Date(const JSON& popup, const char* key) {
    const JSON value = popup[key];
    if (value.type() != JSONTYPE::LONG && value.type() != JSONTYPE::DOUBLE) {
        throw std::invalid_argument(std::string("\"") + key + "\" is not a date");
    }
    return value.AsLong();
}

}  // namespace

const engine::WeakRef<PopupScreen>& PopupScreen::instance() {
    return state.instance;
}

PopupScreen::~PopupScreen() = default;

void PopupScreen::Reset() {
    state = PopupState{};
}

void PopupScreen::RegisterTypes() {
    engine::ComponentRegistry::Register<PopupScreen>();
}

void PopupScreen::EnableUI() {
    ScreenUI::EnableUI();
    state.instance = this;
}

void PopupScreen::CheckPopup(std::function<void()> cb) {
    // The chain goes on once, whichever way the pop-up ends.
    auto once = std::make_shared<std::function<void()>>(std::move(cb));
    const std::function<void()> done = [once] {
        // Emptied before the call, so a second run finds nothing, even one that starts from inside
        // the continuation. All copies of `done` share the same slot, which is why it lies behind
        // a shared pointer.
        std::function<void()> next = std::exchange(*once, nullptr);
        if (next) next();
    };
    const JSON popup = Server::popup();
    // Without an announcement the start-up answer still carries the sponsor
    // introductions in this record: no "key", nothing to show.
    if (popup.IsNullRef() || !popup.IsMap() || popup["key"].IsNull()) {
        done();
        return;
    }
    try {
        const std::string key = popup["key"].Str();
        // The key names the stored mark, so an empty one would make different announcements share
        // a single mark. The exception is logged below and the chain goes on.
        if (key.empty()) throw std::invalid_argument("no \"key\"");
        const std::int64_t now = Global::GetJsTime();
        // Both ends belong to the period: with dates 100 and 200 the pop-up can appear at 100 and
        // at 200, but not at 201.
        if (now < Date(popup, "dateStart") || now > Date(popup, "dateEnd")) {
            done();
            return;
        }
        const std::string pref = VIEW_PREFIX + key;
        // Up to dateEndForce the pop-up comes back on each check, seen or not; after that only a
        // player without a mark gets it. With dateEndForce 150, a marked player still sees it at
        // 120 but not at 160.
        if (Date(popup, "dateEndForce") < now && PPrefs::Get(pref, JSON(0)).AsInt() != 0) {
            done();
            return;
        }
        // Written before the screen opens, so the mark does not depend on which button closes the
        // pop-up.
        PPrefs::Set(pref, JSON(1), true);
        // False means that nothing was opened and no button will ever continue the chain, so it
        // happens here. After true the buttons take over.
        if (!Show(popup, done)) done();
    } catch (const std::exception& e) {
        engine::Log::Error("CheckPopup ERROR PopupJSON:" + popup.ToString() + " ERROR:" + e.what());
        // May follow an earlier run of `done`, for example when the continuation itself threw; the
        // guard then makes this call do nothing.
        done();
    }
}

// Returns true once the screen is open and its buttons own the continuation.
bool PopupScreen::Show(const JSON& popup, const std::function<void()>& done) {
    PopupScreen* screen = state.instance.Get();
    if (!screen) {
        engine::Log::Error("CheckPopup: no \"PopupScreen\" screen in this tree");
        return false;
    }
    if (auto* image = screen->C<engine::RawImage>("boxPopup")) {
        Global::SetImgUrl(image, popup["image"].AsString(), GameStaticData::whiteTex());
    }
    if (auto* caption = screen->C<engine::Text>("boxPopup/btLink/label")) {
        caption->SetText(popup["text"].Str());
    }
    const std::string link = popup["link"].Str();
    engine::WeakRef<PopupScreen> self(screen);
    // The handlers stay on the buttons, so they hold the screen weakly and skip the closing when
    // it is gone; `done` still runs.
    auto close = [self] {
        if (PopupScreen* open = self.Get()) open->CloseScreen();
    };
    // The chain goes on before the link is looked at, so an empty or refused link cannot hold it
    // up. The link is captured by value because the handler runs after this method has returned.
    screen->C<ButtonUI>("boxPopup/btLink")->SetClick([close, done, link] {
        close();
        done();
        if (link.empty()) return;
        // The link comes from the server's record, and only one that IsWebAddress accepts is
        // handed to the device; others are just logged.
        if (IsWebAddress(link)) {
            engine::Device::OpenUrl(link);
        } else {
            engine::Log::Warning("CheckPopup: not a web address, not opened: " + link);
        }
    });
    screen->C<ButtonUI>("boxPopup/btClose")->SetClick([close, done] {
        close();
        done();
    });
    // Last, so that the picture, caption and both handlers are in place before the player can tap.
    screen->OpenScreen();
    return true;
}

}  // namespace vorn
