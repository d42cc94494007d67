// The match screen's every-frame work: which layers take touches, the
// countdowns on the match clock, the time bar and the item description panel.

#include <algorithm>

#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/match/Game.h"
#include "client/match/GameMatchState.h"
#include "client/match/Room.h"
#include "engine/loop/Time.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

constexpr float kExtraPanelClosed = 3.f;
constexpr float kExtraPanelOpen = 110.f;
// Units per second.
constexpr float kExtraPanelSpeed = 1000.f;

}  // namespace

void Game::Update() {
    if (!isOpen) return;
    // Runs before the state and room tests, since layers also fade while the screen opens or a
    // match is over, and their touches must follow.
    UpdateLayers();
    if (match.state == GameState::OFF || !match.room || match.room->status != RoomStatus::ONGAME)
        return;
    // Comes first: the bar draws the fraction computed here, and the description panel sees a
    // state that a run-out countdown may have changed.
    UpdateCountdown();
    GlobalPictures::SetProgressBar(timeBarRect.Get(), match.percentBar);
    UpdateExtraPanel();
}

void Game::UpdateLayers() {
    // Layers fading in or out never catch touches.
    for (std::size_t i = 0; i < canvasGroups.size(); ++i) {
        engine::CanvasGroup* group = canvasGroups[i].Get();
        if (!group) continue;
        const bool blocks = group->GetAlpha() >= 1.f;
        if (canvasGroupsBlock[i] == blocks) continue;
        canvasGroupsBlock[i] = blocks;
        group->SetBlocksRaycasts(blocks);
    }
}

void Game::UpdateCountdown() {
    switch (match.state) {
        case GameState::START:
        case GameState::NEWROUND:
            match.percentBar = 1.f;
            break;
        case GameState::TIME_OVER:
            match.percentBar = 0.f;
            break;
        case GameState::SELECT_ITEM:
        case GameState::SELECT_OPTION:
        case GameState::ANSWERED: {
            // With a totalCounter of 10 that started at 42, a clock of 44.5 leaves 7.5 seconds and
            // a bar of 0.75.
            float remaining =
                match.totalCounter - (static_cast<float>(GetTimeInSecs()) - match.counterStartTime);
            if (remaining <= 0.f) {
                // Running out sends the item choice or ends the answer phase. In ANSWERED the bar
                // just runs down to 0 and nothing is triggered.
                if (match.state == GameState::SELECT_ITEM) {
                    SendItem();
                } else if (match.state == GameState::SELECT_OPTION) {
                    TimeOver();
                }
                remaining = 0.f;
            }
            // A counter of 0 would divide by zero, so the bar keeps its last fraction instead.
            if (match.totalCounter > 0.f) match.percentBar = remaining / match.totalCounter;
            break;
        }
        default:
            break;
    }
}

void Game::UpdateExtraPanel() {
    engine::RectTransform* panel = extraPanel.Get();
    if (!panel) return;
    const float height = panel->GetRect().height;
    const float step = kExtraPanelSpeed * engine::Time::GetDeltaTime();
    // Closing is the default; only a selected item in the item phase turns the movement round. A
    // frame of 0.02 s makes a step of 20, so opening goes 3, 23, 43 and so on to 103, then stops
    // at 110.
    float target = std::max(kExtraPanelClosed, height - step);
    if (match.state == GameState::SELECT_ITEM && !match.selectedItem.empty()) {
        if (engine::Text* text = itemDescriptionText.Get()) {
            const std::string* description =
                GameStaticData::itemsDescription.get(match.selectedItem);
            // Compared first, so the text is set once per item and not in every frame.
            if (description && text->GetText() != *description) text->SetText(*description);
        }
        target = std::min(kExtraPanelOpen, height + step);
    }
    // At rest the target equals the height, and the panel is not resized again.
    if (target != height) {
        panel->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, target);
    }
}

}  // namespace vorn
