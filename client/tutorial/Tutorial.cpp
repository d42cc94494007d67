/*
 * Runs a circular deck of cards that the pointer drags sideways. EnableUI claims the shared
 * instance and collects the cards; OpenScreen then clears the drag, places the cards and loads the
 * item carousel. While the screen is open, Update turns pointer movement into currentDragDiff, the
 * front card's sideways displacement, and LayoutCards derives each card's pose from it. On
 * release, ReleaseDrag may change the front card and rebases currentDragDiff to match, after which
 * Update eases it back to 0.
 */
#include "client/tutorial/Tutorial.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "client/core/Fhelper.h"
#include "client/core/Global.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "engine/loop/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Image.h"

namespace vorn {

namespace {

struct TutorialState {
    engine::WeakRef<Tutorial> instance;
};
TutorialState state;

// Only the red, green and blue count: LayoutCards replaces the alpha for each card.
const engine::Color kCover = {0.f, 0.05f, 0.5f, 1.f};

}  // namespace

Tutorial::~Tutorial() = default;

Tutorial* Tutorial::instance() {
    return state.instance.Get();
}

void Tutorial::Reset() {
    state = TutorialState{};
}

void Tutorial::RegisterTypes() {
    engine::ComponentRegistry::Register<Tutorial>()
        .Method("GoToNextPower", &Tutorial::GoToNextPower)
        .Method("CloseTutorial", &Tutorial::CloseTutorial);
}

// One correction is enough because i and c both lie in 0..n-1. With n = 5 and c = 0, entry 4 gives
// 4, which is above 2 and becomes -1. With an even n the opposite entry keeps its sign: for n = 4,
// entry 2 seen from 0 is 2, and entry 0 seen from 2 is -2.
int Tutorial::WrappedOffset(int i, int c, int n) {
    int a = i - c;
    if (a > n / 2) a -= n;
    if (a < -(n / 2)) a += n;
    return a;
}

void Tutorial::EnableUI() {
    ScreenUI::EnableUI();
    // Enabling the same screen again keeps the cards already collected.
    if (state.instance.Get() == this) return;
    state.instance = this;
    CollectCards();
}

void Tutorial::CollectCards() {
    cards.clear();
    engine::GameObject* panel =
        GetGameObject() ? Fhelper::f("Cards_Panel", GetGameObject()).Get(0) : nullptr;
    if (!panel) {
        engine::Log::Error("Tutorial: no Cards_Panel");
        return;
    }
    const std::size_t n = panel->GetChildCount();
    // Names count from 1 while the vector counts from 0, so Card_3 lands on POWERS_CARD only when
    // Card_1 and Card_2 were both found.
    for (std::size_t i = 1; i <= n; ++i) {
        engine::GameObject* card = panel->FindChild("Card_" + std::to_string(i));
        if (!card) {
            engine::Log::Error("Tutorial: no Card_" + std::to_string(i));
            continue;
        }
        cards.emplace_back(card->GetTransform());
    }
}

void Tutorial::OpenScreen() {
    // Read before anything below opens the screen, so that opening it while it is already showing
    // is not logged a second time.
    const bool wasOpen = isOpen && GetGameObject() && GetGameObject()->IsActiveInHierarchy();
    try {
        OpenScreen(std::string("Header"));
    } catch (const std::out_of_range& e) {
        engine::Log::Warning(std::string("Tutorial: no header: ") + e.what());
    }
    currentDragDiff = startDragDiff = 0.f;
    // A negative start means no drag is under way; Update tests for it before following or
    // releasing.
    startDragPos = -1.f;
    currentCardShowing = 0;
    LayoutCards();
    LoadPowers();
    if (!wasOpen) Global::LogAnalytics("TelaTutorial");
    ScreenUI::OpenScreen();
}

void Tutorial::LayoutCards() {
    const int n = static_cast<int>(cards.size());
    for (int i = 0; i < n; ++i) {
        engine::RectTransform* card = cards[static_cast<std::size_t>(i)].Get();
        if (!card) continue;
        const float a = static_cast<float>(WrappedOffset(i, currentCardShowing, n));
        // b is the card's distance from the centre in card widths. The next card (a = 1) with a
        // drag of -325 has b = 0.5: x 325, y -432.5, turned -2 degrees, its cover at a third of
        // full opacity.
        const float b = currentDragDiff / DIST_CARDS + a;
        card->SetAnchoredPosition({b * DIST_CARDS, -25.f * std::fabs(b) - 420.f});
        card->SetLocalRotation(engine::Quaternion::Euler(0.f, 0.f, -4.f * b));
        if (engine::GameObject* cover = card->GetGameObject()->FindChild("cover")) {
            if (auto* image = cover->GetComponent<engine::Image>()) {
                engine::Color colour = kCover;
                colour.a = std::min(1.f, std::fabs(b) / 1.5f);
                image->SetColor(colour);
            }
        }
    }
    if (engine::GameObject* page =
            GetGameObject() ? Fhelper::f("TXT_PageNumber", GetGameObject()).Get(0) : nullptr) {
        Fhelper(page).text(std::to_string(currentCardShowing + 1) + " / " + std::to_string(n));
    }
}

float Tutorial::PointerX() const {
    const ScreenUI* root = ScreenUI::root().Get();
    // The root screen's scale brings the pointer into the units of DIST_CARDS; without a root the
    // raw position is used.
    const float scale = root ? root->scaleUI.x : 1.f;
    return engine::Input::GetPointerPosition().x * scale;
}

void Tutorial::Update() {
    if (!isOpen || cards.empty()) return;
    const float dt = engine::Time::GetDeltaTime();
    const float x = PointerX();
    if (engine::Input::WasPointerPressed()) {
        startDragPos = lastMousePos = x;
        // Remembering the current displacement lets a card be caught while it is still easing
        // back, without a jump.
        startDragDiff = currentDragDiff;
        swipeSpeed = 0.f;
    } else if (engine::Input::WasPointerReleased() && startDragPos >= 0.f) {
        ReleaseDrag();
    } else if (startDragPos >= 0.f && engine::Input::IsPointerHeld()) {
        currentDragDiff = startDragDiff + (x - startDragPos);
        if (dt > 0.f) swipeSpeed = (x - lastMousePos) / dt;
    } else {
        // The factor is capped at 1 so that a long frame lands on 0 instead of overshooting it.
        currentDragDiff += (0.f - currentDragDiff) * std::min(1.f, dt * 7.f);
    }
    LayoutCards();
    UpdatePowers(std::min(1.f, dt * 8.f));
    // Stored last, because swipeSpeed above needs the position of the previous frame.
    lastMousePos = x;
}

void Tutorial::ReleaseDrag() {
    startDragPos = -1.f;
    const int n = static_cast<int>(cards.size());
    // A flick counts as 0.2 seconds of further travel, at most half a card (325) either way.
    const float p = std::clamp(swipeSpeed * 0.2f, -DIST_CARDS / 2.f, DIST_CARDS / 2.f);
    int best = currentCardShowing;
    float bestDistance = std::numeric_limits<float>::max();
    for (int i = 0; i < n; ++i) {
        const float a = static_cast<float>(WrappedOffset(i, currentCardShowing, n));
        const float position = (currentDragDiff / DIST_CARDS + a) * DIST_CARDS;
        // Squared distance from the centre after that travel. With a drag of -200 and a speed of
        // -1000, the front card would end at -400 and the next one at 250, so the next one wins.
        const float distance = (position + p) * (position + p);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    const int c = WrappedOffset(best, currentCardShowing, n);
    // Moves the origin to the new front card so that nothing jumps: in that example -200 + 650 =
    // 450, exactly where the next card already stands.
    currentDragDiff += static_cast<float>(c) * DIST_CARDS;
    currentCardShowing = best;
}

void Tutorial::BackMethod() {
    CloseTutorial();
}

void Tutorial::CloseTutorial() {
    try {
        ScreenUI::OpenRootScreen("Menu");
    } catch (const std::out_of_range& e) {
        // Without the menu the player is not left on the deck.
        engine::Log::Warning(std::string("Tutorial: no menu, going home: ") + e.what());
        try {
            ScreenUI::OpenRootScreen("Home");
        } catch (const std::out_of_range& home) {
            engine::Log::Error(std::string("Tutorial: ") + home.what());
        }
    }
}

}  // namespace vorn
