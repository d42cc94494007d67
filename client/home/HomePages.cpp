// Home: the row of pages, swiped or chosen with the page buttons, its dots,
// and the glide that brings the view onto the current page.

#include <algorithm>
#include <cmath>

#include "client/core/Global.h"
#include "client/home/Home.h"
#include "client/ui/ScrollUI.h"
#include "engine/loop/Time.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace vorn {

namespace {

// Both dots share one blue and differ in alpha, 140/255 (about 0.55) against 1, so the current
// page stands out by strength as well as by size.
const engine::Color kDot = {87.f / 255.f, 98.f / 255.f, 1.f, 140.f / 255.f};
const engine::Color kDotCurrent = {87.f / 255.f, 98.f / 255.f, 1.f, 1.f};

float Sign(float v) {
    return v > 0.f ? 1.f : (v < 0.f ? -1.f : 0.f);
}

}  // namespace

// Finds the pages among the scroll content's children, gives each the width of the view and lays
// them side by side. LateUpdate does nothing until pagesReady_ is set at the end, so an early
// return on the first run keeps the glide off.
void Home::UpdateSubScreens() {
    engine::GameObject* view = F("ScrollScreensHome").Get(0);
    ScrollUI* scroll = view ? view->GetComponent<ScrollUI>() : nullptr;
    if (!scroll) {
        engine::Log::Error("Home: no ScrollScreensHome");
        return;
    }
    ScrollScreensHome = scroll;
    scroll->EnableUI();
    widthScreenUI = scroll->GetDimention(view->GetTransform(), Direction::Horizontal, 0);
    // CheckPageNum divides by this width and every page offset is a multiple of it, so it has to
    // be positive.
    if (widthScreenUI <= 0.f) widthScreenUI = 720.f;
    engine::WeakRef<Home> self = this;
    scroll->onScrollEnd = [self] {
        if (Home* home = self.Get()) home->CheckPageNum();
    };
    // Resting on a page the view stops moving its content; a finger must
    // move it again from the first frame.
    engine::WeakRef<ScrollUI> pagesView = scroll;
    scroll->onScrollStart = [pagesView] {
        if (ScrollUI* pages = pagesView.Get()) pages->canUpdate = true;
    };
    scrollScreens.clear();
    engine::RectTransform* content = scroll->rectContent.Get();
    if (!content) return;
    for (engine::GameObject* child : content->GetGameObject()->GetChildren()) {
        auto* page = child->GetComponent<ScreenUI>();
        // Children without a ScreenUI take no place in the row: the offset comes from the pages
        // collected so far, so at width 720 the third page found sits at 1440.
        if (!page) continue;
        engine::RectTransform* rect = child->GetTransform();
        rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, widthScreenUI);
        rect->SetAnchoredPosition({widthScreenUI * static_cast<float>(scrollScreens.size()),
                                   rect->GetAnchoredPosition().y});
        scrollScreens.emplace_back(page);
    }
    content->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                       widthScreenUI * static_cast<float>(scrollScreens.size()));
    scroll->canUpdate = true;
    scroll->UpdateUI(true);
    scroll->SetScroll(widthScreenUI * static_cast<float>(pageNumView));
    pagesReady_ = true;
}

void Home::btSetPage(int numP) {
    if (numP == pageNumView) return;
    GoToPage(numP, true);
}

// Changes pageNumView and at most nudges the view; GlideToPage covers the rest of the way over the
// next frames.
void Home::GoToPage(int numP, bool push) {
    // With no pages last becomes 0, which keeps the clamp range valid.
    const int last = std::max(0, static_cast<int>(scrollScreens.size()) - 1);
    numP = std::clamp(numP, 0, last);
    Global::LockScreen(true);
    const int before = pageNumView;
    pageNumView = numP;
    if (ScrollUI* scroll = ScrollScreensHome.Get()) {
        scroll->canUpdate = true;
        if (push) {
            // A jump from page 0 to page 2 starts with 50 units to the right. If clamping lands on
            // the page already shown, Sign gives 0 and nothing moves.
            scroll->SetScroll(scroll->scrollValue + 50.f * Sign(static_cast<float>(numP - before)));
        }
    }
    RedrawDots();
    // The lock ends by time, not on arrival, and the callback captures nothing, so it unlocks even
    // if Home is gone by then.
    Global::Wait(PAGE_LOCK_SECONDS, [] { Global::LockScreen(false); });
}

// Picks the page from where the view would be after a quarter second at its present speed. At
// width 720 on page 0, scrollValue 300 with speed 400 gives 400 / 720 = 0.56 and page 1; with
// speed 0 it gives 0.42 and stays.
bool Home::CheckPageNum() {
    ScrollUI* scroll = ScrollScreensHome.Get();
    if (!scroll || widthScreenUI <= 0.f || scrollScreens.empty()) return false;
    const float projected = (scroll->scrollValue + scroll->scrollSpeed * 0.25f) / widthScreenUI;
    const int p = static_cast<int>(std::lround(projected));
    const int last = static_cast<int>(scrollScreens.size()) - 1;
    // Each comparison counts as 0 or 1, so one swipe moves one page at most: p = 3 from page 1
    // gives 2.
    const int next = std::clamp(pageNumView + (p > pageNumView) - (p < pageNumView), 0, last);
    if (next == pageNumView) return false;
    pageNumView = next;
    RedrawDots();
    return true;
}

void Home::RedrawDots() {
    for (std::size_t i = 0; i < dots.size(); ++i) {
        engine::Image* dot = dots[i].Get();
        if (!dot) continue;
        const bool current = static_cast<int>(i) == pageNumView;
        const float scale = current ? 1.f : 0.7f;
        dot->GetGameObject()->GetTransform()->SetLocalScale({scale, scale, 1.f});
        dot->SetColor(current ? kDotCurrent : kDot);
    }
}

void Home::LateUpdate() {
    if (!isOpen || !pagesReady_) return;
    if (engine::Time::GetFrameCount() % 10 == 0) RedrawDots();
    ScrollUI* scroll = ScrollScreensHome.Get();
    if (!scroll) return;
    // The glide runs only while this view is not the current horizontal scroll; otherwise it would
    // pull against the finger.
    if (ScrollUI::currentHorizontalScroll().Get() != scroll) {
        GlideToPage(engine::Time::GetDeltaTime());
    } else {
        DecideGesture();
    }
    ShowNearPages();
}

// Relies on LateUpdate having checked ScrollScreensHome. Speed is zeroed first so that leftover
// momentum does not add to the steps.
void Home::GlideToPage(float dt) {
    ScrollUI* scroll = ScrollScreensHome.Get();
    scroll->scrollSpeed = 0.f;
    const float target = widthScreenUI * static_cast<float>(pageNumView);
    const float d = target - scroll->scrollValue;
    if (d * d > 0.1f) {
        const float step = GLIDE_SPEED * dt;
        // The last step lands exactly on the target; a full step there would overshoot and swing
        // back and forth.
        const float value = std::fabs(d) <= step ? target : scroll->scrollValue + Sign(d) * step;
        scroll->canUpdate = true;
        scroll->SetScroll(value);
    } else {
        scroll->canUpdate = false;
    }
}

void Home::DecideGesture() {
    // A finger on a vertical list inside a page moves both: the first clear
    // direction wins and the other view lets go.
    ScrollUI* pages = ScrollScreensHome.Get();
    ScrollUI* list = ScrollUI::currentVerticalScroll().Get();
    if (!list || !list->onScroll || !pages->onScroll) return;
    const float sideways = pages->amountScrolled;
    const float down = list->amountScrolled;
    // Sideways 30 against down 15 passes both tests and the pages win. Sideways 30 against down 26
    // fails, since 30 is below 39, and the list wins because 26 is over 25.
    if (sideways > 1.5f * down && sideways > 20.f) {
        list->onScroll = false;
        list->scrollSpeed = 0.f;
        list->amountScrolled = 0.f;
    } else if (down > 25.f) {
        pages->onScroll = false;
        pages->scrollSpeed = 0.f;
        pages->amountScrolled = 0.f;
        pages->canUpdate = true;
        // Puts the view back on its page, undoing the sideways drift gathered before the list won.
        pages->SetScroll(widthScreenUI * static_cast<float>(pageNumView));
        list->scrollSpeed = 0.f;
    }
}

void Home::ShowNearPages() {
    const ScrollUI* scroll = ScrollScreensHome.Get();
    // Compares squares to avoid the sign of the distance. At width 720 the limit is about 713, so
    // the neighbours of a resting page are not drawn and one appears after some 7 units of swipe.
    const float w2 = widthScreenUI * widthScreenUI - 10000.f;
    for (std::size_t i = 0; i < scrollScreens.size(); ++i) {
        ScreenUI* page = scrollScreens[i].Get();
        if (!page || !page->isOpen) continue;
        const float d = widthScreenUI * static_cast<float>(i) - scroll->scrollValue;
        if (engine::Canvas* canvas = page->GetCanvas()) canvas->SetEnabled(d * d < w2);
    }
}

}  // namespace vorn
