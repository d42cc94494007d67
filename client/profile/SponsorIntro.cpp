/*
 * Plays a sponsor's pages once per pin, driven by one state object that the static entry points
 * and the screen component share. ShowSponsorIntro stores the record, fills in the first page and
 * opens the screen; Update then turns taps into NextPage, which animates to the next page or hides
 * the intro. While a clip runs, the screen is locked and taps are refused, and the clip's callback
 * undoes both or closes. EnableUI must have run first, as it supplies the instance and the
 * pictures.
 */
#include "client/profile/SponsorIntro.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/data/PPrefs.h"
#include "client/ui/AnimExtensions.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneFields.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/text/TextMeasure.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

// Lives outside the component because ShowSponsorIntro and CloseSponsorIntro are static. A null
// sponsor means that no intro is running.
struct SponsorIntroState {
    engine::WeakRef<SponsorIntro> instance;
    JSON sponsor{nullptr};
    int currentInfo = 0;
    bool canClickNext = false;
    std::map<std::string, SponsorIntro::SpritePtr, std::less<>> spritesBoneco;
};
SponsorIntroState state;

constexpr const char* kScreen = "SponsorIntro";

JSON Pages() {
    return state.sponsor.IsNullRef() ? JSON() : state.sponsor["infos"];
}

}  // namespace

const engine::WeakRef<SponsorIntro>& SponsorIntro::instance() {
    return state.instance;
}
const JSON& SponsorIntro::sponsor() {
    return state.sponsor;
}
int SponsorIntro::currentInfo() {
    return state.currentInfo;
}
bool SponsorIntro::canClickNext() {
    return state.canClickNext;
}
const std::map<std::string, SponsorIntro::SpritePtr, std::less<>>& SponsorIntro::spritesBoneco() {
    return state.spritesBoneco;
}

SponsorIntro::~SponsorIntro() = default;

void SponsorIntro::Reset() {
    state = SponsorIntroState{};
}

void SponsorIntro::RegisterTypes() {
    engine::ComponentRegistry::Register<SponsorIntro>();
}

void SponsorIntro::LoadFields(const engine::SceneFields& fields) {
    ScreenUI::LoadFields(fields);
    // Emptied first so that loading the fields again does not add the pictures twice.
    guidePictures_.clear();
    for (const std::string& reference : fields.GetStringList("guidePictures")) {
        try {
            guidePictures_.push_back(engine::Assets::GetSprite(reference));
        } catch (const std::exception& e) {
            fields.Fail("guidePictures", e.what());
        }
    }
}

void SponsorIntro::EnableUI() {
    ScreenUI::EnableUI();
    state.instance = this;
    state.spritesBoneco.clear();
    for (const SpritePtr& sprite : guidePictures_) {
        // Keyed by picture name because the pages refer to pictures by name in "img". Of two
        // sprites with the same name, the later one wins.
        if (sprite) state.spritesBoneco[GameStaticData::PictureName(*sprite)] = sprite;
    }
}

void SponsorIntro::BackMethod() {
    CloseSponsorIntro();
}

void SponsorIntro::ShowSponsorIntro(const JSON& sponsor) {
    // Must be set before ShowInfo: a failing page clears the sponsor through CloseSponsorIntro,
    // and the check after the first page reads that.
    state.sponsor = sponsor;
    state.currentInfo = 0;
    engine::Log::Info("ShowSponsorIntro " + sponsor.ToString());
    const JSON pages = Pages();
    if (!pages.IsList() || pages.Count() == 0) return;
    const std::string pref = VIEW_PREFIX + sponsor["pin"].Str();
    // A pin never stored reads as 0, meaning not yet seen.
    if (PPrefs::Get(pref, JSON(0)).AsInt() != 0) return;
    SponsorIntro* screen = state.instance.Get();
    if (!screen) {
        engine::Log::Error("ShowSponsorIntro: no \"SponsorIntro\" screen in this tree");
        return;
    }
    // Written only once a screen is known to exist, so a missing screen does not use up the
    // showing. A first page that fails still counts as shown.
    PPrefs::Set(pref, JSON(1), true);
    screen->ShowInfo(pages[0]);
    // A first page that cannot be shown has closed the intro already.
    if (state.sponsor.IsNullRef()) return;
    Global::LockScreen(true);
    state.canClickNext = false;
    try {
        ScreenUI::OpenRootScreen(kScreen);
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("ShowSponsorIntro: ") + e.what());
        // Undoes the lock taken above, since the clip whose callback would release it is never
        // started.
        Global::LockScreen(false);
        return;
    }
    CoreExtension::Anim(screen, "ShowSponsorIntro", [](bool) {
        Global::LockScreen(false);
        state.canClickNext = true;
    });
}

void SponsorIntro::CloseSponsorIntro() {
    // Clearing the record also stops a page turn still waiting in NextPage, which reads the pages
    // again when its delay ends.
    state.sponsor = JSON(nullptr);
    state.canClickNext = false;
    if (SponsorIntro* screen = state.instance.Get()) screen->CloseScreen();
}

float SponsorIntro::GetTextHeight(engine::Text* text, const std::string& str, float margin) {
    engine::RectTransform* rect = text->GetGameObject()->GetTransform();
    // The text wraps at the rectangle's present width, so that width must be settled before this
    // call.
    const float height =
        engine::TextMeasure::PreferredHeight(str, text->GetSettings(), rect->GetRect().width) +
        margin;
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
    return height;
}

void SponsorIntro::ShowInfo(const JSON& info) {
    try {
        auto* text = C<engine::Text>("Baloon/Text");
        const std::string words = info["text"].Str();
        text->SetText(words);
        const float height = GetTextHeight(text, words, TEXT_MARGIN);
        // The balloon gets the same height as its text, margin included: 240 of text makes both
        // 340.
        C("Baloon")->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
        const auto it = state.spritesBoneco.find(info["img"].Str());
        if (it == state.spritesBoneco.end()) {
            // Caught just below, so an unknown picture ends the intro the same way as a missing
            // scene object.
            throw std::invalid_argument("no guide picture \"" + info["img"].Str() + "\"");
        }
        C<engine::Image>("GuideIcon")->SetSprite(it->second);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("ERROR IN ShowInfo: ") + e.what() +
                           " STACKTRACE: " + Global::StackTrace());
        CloseSponsorIntro();
    }
}

void SponsorIntro::Update() {
    if (!isOpen || state.sponsor.IsNullRef() || !state.canClickNext) return;
    if (engine::Input::WasPointerPressed()) NextPage();
}

void SponsorIntro::NextPage() {
    // Advanced before the test: with three pages, leaving page 1 shows index 2, and leaving index
    // 2 gives 3, which hides the intro.
    state.currentInfo += 1;
    state.canClickNext = false;
    Global::LockScreen(true);
    const JSON pages = Pages();
    // Captured by value, so the delayed call shows the page this tap asked for whatever
    // currentInfo holds by then.
    const int page = state.currentInfo;
    if (pages.IsList() && page < static_cast<int>(pages.Count())) {
        CoreExtension::Anim(this, "NextSponsorIntro", [](bool) {
            Global::LockScreen(false);
            state.canClickNext = true;
        });
        engine::WeakRef<SponsorIntro> self(this);
        Global::Wait(static_cast<float>(NEXT_PAGE_DELAY), [self, page] {
            SponsorIntro* screen = self.Get();
            const JSON list = Pages();
            // Checked again after the delay, because the screen may be gone, or the intro closed
            // or replaced by one with fewer pages.
            if (screen && list.IsList() && page < static_cast<int>(list.Count())) {
                screen->ShowInfo(list[page]);
            }
        });
        return;
    }
    CoreExtension::Anim(this, "HideSponsorIntro", [](bool) {
        Global::LockScreen(false);
        CloseSponsorIntro();
    });
}

}  // namespace vorn
