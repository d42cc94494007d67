// Main: the sponsors' introductions at start-up, slid in and out one by one
// over the home screen.

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "client/app/Main.h"
#include "client/core/Global.h"
#include "client/net/Server.h"
#include "client/ui/ScreenUI.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

// Turns a missing box into null, which PlaySponsorIntro treats as the end of the show, so start-up
// goes on.
engine::RectTransform* SponsorBox(ScreenUI* screen) {
    try {
        return screen->C("boxSponsorIntro");
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Main: ") + e.what());
        return nullptr;
    }
}

// The sprite must not be null, since the RawImage branch dereferences it; ShowSponsorIntros lets
// through only positions that have a picture.
void ShowPicture(engine::RectTransform* box, const std::shared_ptr<const engine::Sprite>& sprite,
                 const std::string& text) {
    engine::GameObject* object = box->GetGameObject();
    if (auto* image = object->GetComponent<engine::Image>()) {
        image->SetSprite(sprite);
    } else if (auto* raw = object->GetComponent<engine::RawImage>()) {
        raw->SetTexture(sprite->GetTexture());
    }
    for (engine::Text* label : object->GetComponentsInChildren<engine::Text>(true)) {
        if (label->GetGameObject()->GetName() == "text") label->SetText(text);
    }
}

// The slides run over many frames, so the box is held weakly and a step after its destruction does
// nothing. Only x changes; the height set in the scene is kept.
void SetX(const engine::WeakRef<engine::RectTransform>& box, float x) {
    if (engine::RectTransform* rect = box.Get()) {
        rect->SetAnchoredPosition({x, rect->GetAnchoredPosition().y});
    }
}

}  // namespace

// The search goes through Home's screens, not the root's, and gives null if any link of that path
// is absent. RouteBack uses it as well.
ScreenUI* Main::SponsorScreen() {
    ScreenUI* top = ScreenUI::root().Get();
    if (!top) return nullptr;
    auto home = top->screens.find("Home");
    if (home == top->screens.end() || !home->second) return nullptr;
    auto it = home->second->screens.find(SPONSOR_SCREEN);
    return it == home->second->screens.end() ? nullptr : it->second.Get();
}

// Polls until no picture is loading, with numTries as the number of waits left: starting from 2,
// it waits at 2 and at 1, and at 0 goes on with whatever has arrived. Every path either passes cb
// on or calls it, since the start chain continues from there.
void Main::TryShowSponsorIntros(int numTries, Callback cb) {
    engine::Log::Info("TryShowSponsorIntros " + std::to_string(numTries));
    if (!Server::sponsorIntros().IsList()) {
        if (cb) cb();
        return;
    }
    if (Server::numSponsorIntrosLoading() > 0) {
        Global::LoadScreen(true);
        if (numTries > 0) {
            Global::Wait(SPONSOR_RETRY_TIME, [numTries, cb = std::move(cb)]() mutable {
                TryShowSponsorIntros(numTries - 1, std::move(cb));
            });
        } else if (Server::sponsorIntros().Count() == 0) {
            // The loading screen raised above stays up on this path; the callback in RunStartChain
            // takes it down.
            if (cb) cb();
        } else {
            ShowSponsorIntros(std::move(cb));
        }
        return;
    }
    ShowSponsorIntros(std::move(cb));
}

void Main::ShowSponsorIntros(Callback cb) {
    engine::Log::Info("ShowSponsorIntros");
    Global::LoadScreen(false);
    std::vector<int> ready;
    const JSON& intros = Server::sponsorIntros();
    const int count = intros.IsList() ? static_cast<int>(intros.Count()) : 0;
    // Keeps the positions of usable entries, not the entries themselves, because the intro list
    // and the picture list share one index. With four intros, where 1 is null and 3 has no
    // picture, ready becomes {0, 2}.
    for (int i = 0; i < count; ++i) {
        if (intros[i].IsNull()) continue;
        if (i >= static_cast<int>(Server::sponsorIntrosImg().size()) ||
            !Server::sponsorIntrosImg()[i])
            continue;
        ready.push_back(i);
    }
    // The screen is looked up only when there is something to show, so its absence is logged as an
    // error only then.
    ScreenUI* screen = ready.empty() ? nullptr : SponsorScreen();
    if (!ready.empty() && !screen) {
        engine::Log::Error("Main: no screen \"" + std::string(SPONSOR_SCREEN) + "\" under Home");
    }
    if (!screen) {
        if (cb) cb();
        return;
    }
    screen->OpenScreen();
    PlaySponsorIntro(std::move(ready), 0, std::move(cb));
}

// Plays one intro and calls itself for the following one. next counts within positions, not within
// the server's list: for {0, 2}, next 0 shows intro 0, next 1 shows intro 2, and next 2 closes the
// screen and calls cb.
void Main::PlaySponsorIntro(std::vector<int> positions, std::size_t next, Callback cb) {
    ScreenUI* screen = SponsorScreen();
    engine::RectTransform* box = screen ? SponsorBox(screen) : nullptr;
    if (!screen || !box || next >= positions.size()) {
        if (screen) screen->CloseScreen();
        if (cb) cb();
        return;
    }
    const int position = positions[next];
    const JSON intro = Server::sponsorIntros()[position];
    const std::string text = intro["text"].Str();
    engine::Log::Info("PlayNextSponsor " + std::to_string(position) + ":" + text);
    Global::LogAnalytics("IntroPatrocinador_" + intro["key"].Str());
    ShowPicture(box, Server::sponsorIntrosImg()[position], text);

    // Milliseconds to seconds: 2500 gives a stay of 2.5.
    const float stay = static_cast<float>(intro["timeShowMs"].AsDouble() / 1000.0);
    engine::WeakRef<engine::RectTransform> boxRef(box);
    constexpr float kHalfPi = std::numbers::pi_v<float> / 2.f;
    // The previous intro left the box on the far left, so it is put back on the right before
    // sliding in.
    SetX(boxRef, SPONSOR_SLIDE_DISTANCE);
    Global::DoWhile(
        [boxRef](float p) {
            // Eases in by the squared sine: p = 0 gives the full distance, 0.5 half of it, 1 gives
            // zero. Without the cap, a p above 1 would pass the sine's peak and push the box
            // outwards again.
            const float s = std::sin(std::min(p, 1.f) * kHalfPi);
            SetX(boxRef, SPONSOR_SLIDE_DISTANCE * (1.f - s * s));
        },
        SPONSOR_SLIDE_TIME,
        [boxRef, stay, positions = std::move(positions), next, cb = std::move(cb)]() mutable {
            Global::Wait(stay, [boxRef, positions = std::move(positions), next,
                                cb = std::move(cb)]() mutable {
                Global::DoWhile(
                    [boxRef](float p) {
                        // The mirrored curve carries on to the left: x is zero at p = 0, minus
                        // half the distance at 0.5 and minus the whole at 1.
                        const float c = std::cos(std::min(p, 1.f) * kHalfPi);
                        SetX(boxRef, -SPONSOR_SLIDE_DISTANCE * (1.f - c * c));
                    },
                    SPONSOR_SLIDE_TIME,
                    [positions = std::move(positions), next, cb = std::move(cb)]() mutable {
                        PlaySponsorIntro(std::move(positions), next + 1, std::move(cb));
                    });
            });
        });
}

}  // namespace vorn
