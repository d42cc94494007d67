// The match screen's answer phase: the options appear, the player answers or
// the time runs out, and the room's verdict is marked on the buttons.

#include <algorithm>
#include <string>

#include "client/core/Global.h"
#include "client/match/Game.h"
#include "client/match/GameMatchState.h"
#include "client/match/Room.h"
#include "client/ui/AnimExtensions.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

// Matches the buttons opc0 to opc2; a longer list of options is cut to this length.
constexpr int kMaxOptions = 3;

engine::Text* ButtonText(engine::GameObject* button) {
    engine::GameObject* text = button ? button->FindChild("Text") : nullptr;
    return text ? text->GetComponent<engine::Text>() : nullptr;
}

engine::Image* ButtonImage(engine::GameObject* button) {
    return button ? button->GetComponent<engine::Image>() : nullptr;
}

// Hides a layer of the options panel (opacity 0, so it takes no touches).
void HideLayer(engine::GameObject* layer) {
    auto* group = layer ? layer->GetComponent<engine::CanvasGroup>() : nullptr;
    if (group) group->SetAlpha(0.f);
}

}  // namespace

// An index outside the range gives null, so PaintOption and MarkOption do nothing for the -1 and
// -2 that selectedOption can hold.
engine::GameObject* Game::OptionButton(int index) const {
    if (index < 0 || index >= kMaxOptions) return nullptr;
    return Fhelper::f("options/opc" + std::to_string(index) + "/bt", GetGameObject()).Get(0);
}

void Game::PaintOption(int index, engine::Color color, bool paintText) {
    engine::GameObject* button = OptionButton(index);
    if (engine::Image* image = ButtonImage(button)) image->SetColor(color);
    if (paintText) {
        if (engine::Text* text = ButtonText(button)) text->SetColor(color);
    }
}

// Starts the answer phase. selectedOption gates the taps: -2 while the panel appears, -1 once it
// is ready, then the chosen index. Effects are settled before the buttons are dressed, and the
// hint and the wrong option are painted last, over the reset colours.
void Game::ShowOptions(const JSON& resp, bool single) {
    if (single) {
        // A round without an item phase comes here straight from NEWROUND, so the question that
        // ShowItems would have shown is shown here.
        if (match.state != GameState::NEWROUND) {
            engine::Log::Warning(std::string("ShowOptions single :") + GameStateName(match.state) +
                                 " NOT_THE_EXPECTED_BEHAVIOUR");
            return;
        }
        ShowQuestion(match.newRoundResp["question"].Str());
    } else if (match.state != GameState::SHOW_ITEMS_USES) {
        engine::Log::Warning(std::string("ShowOptions ") + GameStateName(match.state) +
                             " NOT_THE_EXPECTED_BEHAVIOUR");
        // Options that arrive before the item phase has finished are still accepted from these two
        // states, so the player does not miss the question; from the rest they are dropped.
        if (match.state == GameState::ITEM_SENDING) {
            engine::Log::Info("Was trying to send his item !");
        } else if (match.state == GameState::SELECT_ITEM) {
            engine::Log::Info("It did not had time to send his item !");
        } else {
            return;
        }
    }

    match.state = GameState::SELECT_OPTION;
    match.selectedOption = -2;
    // Captured by the callbacks below: one left over from an earlier round finds a different
    // optionsRound_ and does nothing.
    const std::uint64_t round = ++optionsRound_;

    HideOrAnimate(itemsAnim.Get(), "HideItems");
    HideOrAnimate(itemsUsesAnim.Get(), "HideItemsUses");

    engine::GameObject* balloons = OptionsLayer("baloes");
    engine::GameObject* unfreeze = OptionsLayer("btDescongelar");
    engine::WeakRef<Game> self(this);
    noAnswerSent_ = false;
    balloonsToPop_ = 0;
    if (CheckEffect("Terremoto", JSON::Null())) {
        HideLayer(balloons);
        HideLayer(unfreeze);
        // The options shake apart: no answer this round, reported once.
        CoreExtension::Anim(optionsAnim.Get(), "Terremoto", [self, round](bool) {
            Game* screen = self.Get();
            // TimeOver may get here first or come later. The flag and the state check let only one
            // of the two report -1 for the round.
            if (!screen || screen->optionsRound_ != round || screen->noAnswerSent_) return;
            if (match.state != GameState::SELECT_OPTION) return;
            screen->noAnswerSent_ = true;
            if (match.room) match.room->SelectOption(-1, match.totalCounter);
        });
    } else {
        if (CheckEffect("Balão", JSON::Null())) {
            ShowBaloes();
        } else {
            HideLayer(balloons);
        }
        // The button loop below reads this for the ice blocks, so it must be set first;
        // SelectOption reads it to refuse taps.
        match.frozen = CheckEffect("Congelar", JSON::Null());
        if (match.frozen) {
            ShowBtDescongelar();
        } else {
            HideLayer(unfreeze);
        }
        CoreExtension::Anim(optionsAnim.Get(), "ShowOptions", [self, round](bool ended) {
            Game* screen = self.Get();
            // Taps count only once the panel has fully appeared; until then the -2 makes
            // SelectOption return.
            if (!ended || !screen || screen->optionsRound_ != round) return;
            if (match.state == GameState::SELECT_OPTION && match.selectedOption == -2)
                match.selectedOption = -1;
        });
    }

    const JSON list = resp["options"];
    // The checks on the hint, the wrong option and ShowCola use this count, so they cannot mark a
    // spare button. With 2 options, opc2 is switched off and index 2 is refused.
    shownOptions_ = std::min(static_cast<int>(list.Count()), kMaxOptions);
    for (int i = 0; i < kMaxOptions; ++i) {
        engine::GameObject* button = OptionButton(i);
        if (!button) continue;
        // A question with fewer options leaves the spare buttons out.
        button->GetParent()->SetActive(i < shownOptions_);
        if (i >= shownOptions_) continue;
        if (engine::Text* text = ButtonText(button)) text->SetText(list[i].Str());
        PaintOption(i, opcDefaultColor, true);
        if (engine::GameObject* ice = button->FindChild("iceBlock")) ice->SetActive(match.frozen);
        for (const char* mark : {"check", "cross"}) {
            if (engine::GameObject* shown = button->FindChild(mark)) shown->SetActive(false);
        }
        if (engine::Image* image = ButtonImage(button)) {
            if (opcBorderSprite) image->SetSprite(opcBorderSprite);
            // Undoes the wrong_option case below, which may have turned taps off for this button
            // in an earlier round.
            image->SetRaycastTarget(true);
        }
    }

    const JSON hint = resp["correct_option"];
    // Null is tested before the number is read, so a reply without a hint marks nothing.
    if (!hint.IsNull() && hint.AsInt() >= 0 && hint.AsInt() < shownOptions_) {
        PaintOption(hint.AsInt(), opcHintColor, false);
        MarkOption(hint.AsInt(), true);
    }
    const JSON wrong = resp["wrong_option"];
    if (!wrong.IsNull() && wrong.AsInt() >= 0 && wrong.AsInt() < shownOptions_) {
        PaintOption(wrong.AsInt(), opcWrongColor, false);
        MarkOption(wrong.AsInt(), false);
        if (engine::Image* image = ButtonImage(OptionButton(wrong.AsInt()))) {
            // The button stays in view with its cross but takes no taps this round.
            image->SetRaycastTarget(false);
        }
    }

    // timeToAnswer is what UpdateSeat measures the players' answers against; totalCounter is also
    // the time reported when no answer is given.
    match.timeToAnswer = match.totalCounter = resp["timeToAnswer"].AsFloat();
    match.counterStartTime = static_cast<float>(GetTimeInSecs());
}

void Game::ShowCola(int num_cola) {
    if (!CheckState(GameState::SELECT_OPTION, true)) return;
    if (num_cola < 0 || num_cola >= shownOptions_) return;
    PaintOption(num_cola, opcCopyColor, false);
}

// Leaving -1 and SELECT_OPTION before the room is told makes a second tap return at once and keeps
// TimeOver from sending a -1 after the answer.
void Game::SelectOption(int numOpc) {
    if (match.selectedOption != -1) return;
    if (!CheckState(GameState::SELECT_OPTION, false)) return;
    if (match.frozen || CheckEffect("Terremoto", JSON::Null())) return;
    Global::Sound("click");
    match.state = GameState::ANSWERED;
    match.selectedOption = numOpc;
    if (match.room)
        match.room->SelectOption(numOpc,
                                 static_cast<float>(GetTimeInSecs()) - match.counterStartTime);
}

void Game::TimeOver() {
    if (!CheckState(GameState::SELECT_OPTION, false)) return;
    match.state = GameState::TIME_OVER;
    HideAtOnce(itemsAnim.Get());
    HideAtOnce(itemsUsesAnim.Get());
    CoreExtension::Anim(optionsAnim.Get(), "TimeOverOptions");
    // The Terremoto callback may already have reported -1. If it has not, the TIME_OVER state set
    // above stops it from doing so later.
    if (noAnswerSent_) return;
    noAnswerSent_ = true;
    if (match.room) match.room->SelectOption(-1, match.totalCounter);
}

// With option 2 chosen and 0 correct, button 2 is filled, with white text, the wrong colour and a
// cross, while button 0 takes the right colour on frame and text, and a check. Does nothing unless
// the player answered.
void Game::ShowCorrectOption(int correct_option) {
    if (!CheckState(GameState::ANSWERED, false)) return;
    const bool right = correct_option == match.selectedOption;
    Global::Sound(right ? "resposta_certa" : "resposta_errada");
    engine::GameObject* chosen = OptionButton(match.selectedOption);
    if (engine::Image* image = ButtonImage(chosen); image && opcFilledSprite) {
        image->SetSprite(opcFilledSprite);
    }
    if (engine::Text* text = ButtonText(chosen)) text->SetColor(engine::Color::White());
    // When the choice was right this is the filled button, whose text must stay white, so the text
    // is painted only when it was wrong.
    PaintOption(correct_option, opcRightColor, !right);
    MarkOption(correct_option, true);
    if (!right) {
        PaintOption(match.selectedOption, opcWrongColor, false);
        MarkOption(match.selectedOption, false);
    }
}

void Game::MarkOption(int index, bool right) {
    engine::GameObject* button = OptionButton(index);
    if (!button) return;
    // The two marks are set together, so a button marked before, for instance by a hint, does not
    // end up with both.
    if (engine::GameObject* check = button->FindChild("check")) check->SetActive(right);
    if (engine::GameObject* cross = button->FindChild("cross")) cross->SetActive(!right);
}

}  // namespace vorn
