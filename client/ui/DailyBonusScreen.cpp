/*
 * Presents the daily bonus: the day's prize, the progress through a cycle of daysRequired days,
 * and the extra reward for a full cycle. ShowDailyBonus splits the day number into a cycle index
 * and a day within the cycle, stores the callback and opens the screen. OpenScreen draws that
 * state; Collect starts a chain of animations and waits that leads through AfterFill to End, where
 * the callback runs. Awake has to come first, as it registers the instance and finds the parts.
 * The global screen lock covers the animations, and a show number stops steps left from an earlier
 * show.
 */
#include "client/ui/DailyBonusScreen.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/net/Server.h"
#include "client/ui/AnimExtensions.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/RewardItems.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneFields.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

// The state behind the accessors of the same names.
struct DailyBonusScreenState {
    engine::WeakRef<DailyBonusScreen> instance;
    // Days of the current cycle completed before today, from 0 to daysRequired - 1. It is not
    // raised on collecting; AfterFill only displays it plus one.
    int days = 0;
    std::function<void()> callbackEnd;
};
DailyBonusScreenState dailyState;

}  // namespace

const engine::WeakRef<DailyBonusScreen>& DailyBonusScreen::instance() {
    return dailyState.instance;
}

namespace {

constexpr const char* kExtraCard = "boxBonus/ExtraRewardCard";
constexpr const char* kCollectCard = "boxBonus/CollectCard";
constexpr engine::Color kLockedTint{0.25f, 0.25f, 0.25f, 1.f};

// Emptied before the call, so a callback that shows another bonus can store its own without having
// it cleared afterwards.
void RunOnce(std::function<void()>& cb) {
    auto run = std::move(cb);
    cb = nullptr;
    if (run) run();
}

}  // namespace

DailyBonusScreen::~DailyBonusScreen() = default;

void DailyBonusScreen::Reset() {
    dailyState.instance.Reset();
    dailyState.days = 0;
    dailyState.callbackEnd = nullptr;
}

void DailyBonusScreen::RegisterTypes() {
    engine::ComponentRegistry::Register<DailyBonusScreen>().Method("Collect",
                                                                   &DailyBonusScreen::Collect);
}

void DailyBonusScreen::LoadFields(const engine::SceneFields& fields) {
    ScreenUI::LoadFields(fields);
    daysRequired = fields.GetInt("daysRequired", daysRequired);
    // Awake and ShowDailyBonus divide by this value, so zero or a negative number must not stay.
    if (daysRequired < 1) {
        fields.Fail("daysRequired", "a cycle has at least one day");
        daysRequired = 7;
    }
    if (fields.Has("rewardsImgs")) {
        rewardsImgs.clear();
        for (const std::string& reference : fields.GetStringList("rewardsImgs")) {
            try {
                // Pictures are looked up by cycle index, so their order in the list matters. A
                // reference that fails is reported and the others still load.
                rewardsImgs.push_back(engine::Assets::GetSprite(reference));
            } catch (const std::exception& e) {
                fields.Fail("rewardsImgs", e.what());
            }
        }
    }
}

// Turns a failed lookup into a log line and a null pointer, so a scene that lacks one element
// loses only that element. Callers therefore have to test the result.
template <class T>
T* DailyBonusScreen::Find(const char* path) const {
    try {
        return C<T>(path);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("DailyBonusScreen: ") + e.what());
        return nullptr;
    }
}

void DailyBonusScreen::Awake() {
    dailyState.instance = this;
    bonusProgressBar = Find<engine::RectTransform>("boxBonus/ExtraRewardCard/bonusProgressBar");
    bonusFillBar =
        Find<engine::RectTransform>("boxBonus/ExtraRewardCard/bonusProgressBar/bonusFillBar");
    progressText = Find<engine::Text>("boxBonus/ExtraRewardCard/progressNumber");
    bagText = Find<engine::Text>("boxBonus/CollectCard/textBag");
    // The share of the bar that one day fills: 1/7, about 0.143, for a cycle of seven.
    amountToIncrease = 1.f / static_cast<float>(daysRequired);
    if (engine::RectTransform* bar = bonusProgressBar.Get()) {
        progressBarWidth = bar->GetSizeDelta().x;
        // A cycle of seven days has six dividers. On a bar 700 wide, "Line (0)" goes to x = 100
        // and "Line (5)" to x = 600; dividers absent from the scene are skipped.
        for (int i = 1; i < daysRequired; ++i) {
            engine::GameObject* line =
                bar->GetGameObject()->FindChild("Line (" + std::to_string(i - 1) + ")");
            if (!line) continue;
            line->GetTransform()->SetAnchoredPosition(
                {amountToIncrease * static_cast<float>(i) * progressBarWidth, 0.f});
            line->SetActive(true);
        }
    }
    rewards.clear();
    if (auto* line = Find<engine::RectTransform>("boxBonus/RewardLine")) {
        // The order of the children is the order of the cycles, since DrawRewardStatus compares
        // their index with rewardIndex.
        for (engine::GameObject* place : line->GetGameObject()->GetChildren()) {
            rewards.emplace_back(place->GetTransform());
        }
    }
    if (auto* touch = Find<ButtonUI>("touchArea")) touch->SetClick([this] { Collect(); });
}

// Counts the full cycles before this day and stays on the last one when they run out. With seven
// days per cycle, day 16 gives 2, but only 1 if there are just two cycles. The guards prevent a
// division by zero and an upper limit of -1.
int DailyBonusScreen::RewardCycle(std::int64_t day, int daysRequired, std::size_t cycles) {
    if (day <= 0 || daysRequired <= 0 || cycles == 0) return 0;
    const std::int64_t cycle = day / daysRequired;
    return static_cast<int>(std::min<std::int64_t>(cycle, static_cast<std::int64_t>(cycles) - 1));
}

std::size_t DailyBonusScreen::CycleCount() const {
    GameStaticData* data = GameStaticData::instance();
    // The scene's places, pictures and the values share the cycles; without
    // static data the places alone count.
    std::size_t cycles = rewards.size();
    // The shortest list decides, so the index fits all of them: 5 places, 4 values and 3 pictures
    // make 3 cycles. An empty picture list is ignored, whereas an empty value list gives 0, for
    // which RewardCycle returns 0.
    if (data) cycles = std::min(cycles, data->dailyBonusRewardValues.size());
    if (!rewardsImgs.empty()) cycles = std::min(cycles, rewardsImgs.size());
    return cycles;
}

void DailyBonusScreen::CheckDailyBonus(std::function<void()> cb) {
    const JSON bonus = Server::dailyBonus();
    if (bonus.IsNullRef() || !bonus.IsMap()) {
        // With no bonus waiting, the caller goes on at once.
        if (cb) cb();
        return;
    }
    // Cleared before the screen is shown, so a second check does not present the same bonus again.
    Server::SetDailyBonus(JSON::Null());
    ShowDailyBonus(bonus, std::move(cb));
}

void DailyBonusScreen::ShowDailyBonus(const JSON& dailyBonus, std::function<void()> cb) {
    engine::Log::Info("ShowDailyBonus " + dailyBonus.ToString());
    dailyState.callbackEnd = std::move(cb);
    DailyBonusScreen* screen = dailyState.instance.Get();
    if (!screen) {
        engine::Log::Error("ShowDailyBonus: no daily bonus screen in the scene");
        RunOnce(dailyState.callbackEnd);
        return;
    }
    // A negative day would give a negative remainder below. Day 17 with seven days per cycle gives
    // index 2, if there are that many cycles, and 3 days, shown as "3/7".
    const std::int64_t day = std::max<std::int64_t>(0, dailyBonus["day"].AsLong());
    screen->amountToIncrease = 1.f / static_cast<float>(screen->daysRequired);
    screen->rewardIndex = RewardCycle(day, screen->daysRequired, screen->CycleCount());
    dailyState.days = static_cast<int>(day % screen->daysRequired);

    const JSON items = dailyBonus["prize"]["items"];
    if (items.IsMap()) {
        if (auto* places = screen->Find<engine::RectTransform>("boxBonus/CollectCard/items")) {
            // Clears the items of an earlier bonus before this one's are shown.
            RewardItems::HideAll(places->GetGameObject());
            RewardItems::Show(places->GetGameObject(), items, {200.f, true});
        }
    }
    try {
        OpenRootScreen(SCREEN);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("ShowDailyBonus: ") + e.what());
        RunOnce(dailyState.callbackEnd);
    }
}

void DailyBonusScreen::OpenScreen() {
    const std::uint64_t show = ++shows_;
    collecting_ = false;
    // Held until the opening animation ends; Collect refuses to start while the lock is on.
    Global::LockScreen(true);
    DrawRewardStatus();
    // The bar starts at the days completed before today; today's share is added after collecting.
    SetFill(amountToIncrease * static_cast<float>(dailyState.days));
    if (auto* text = progressText.Get()) {
        text->SetText(std::to_string(dailyState.days) + "/" + std::to_string(daysRequired));
    }
    if (auto* text = bagText.Get()) text->SetText(COLLECT_TEXT);
    if (engine::GameObject* hint = GetGameObject()->FindChild("hint")) hint->SetActive(true);
    // AfterFill can move the extra card to the end of the siblings, so the collect card is put
    // last again for each show.
    if (auto* card = Find<engine::RectTransform>(kCollectCard)) {
        card->GetGameObject()->SetAsLastSibling();
    }
    ScreenUI::OpenScreen();
    engine::WeakRef<DailyBonusScreen> self(this);
    CoreExtension::Anim(this, "OpenBonusScreen", [self, show](bool) {
        DailyBonusScreen* screen = self.Get();
        // Once collecting has begun the lock belongs to that chain, and this late callback must
        // not release it.
        if (screen && screen->shows_ == show && !screen->collecting_) Global::LockScreen(false);
    });
}

void DailyBonusScreen::BackMethod() {
    Collect();
}

void DailyBonusScreen::DrawRewardStatus() {
    const auto index = static_cast<std::size_t>(rewardIndex);
    if (auto* icon = Find<engine::Image>("boxBonus/ExtraRewardCard/iconBonus")) {
        // With no picture for this cycle the icon keeps the one it has.
        if (index < rewardsImgs.size() && rewardsImgs[index]) icon->SetSprite(rewardsImgs[index]);
    }
    // The cycle's check shows only when its extra reward opens.
    if (auto* check = Find<engine::CanvasGroup>("boxBonus/ExtraRewardCard/iconBonus/Check")) {
        check->SetAlpha(0.f);
    }
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        engine::RectTransform* place = rewards[i].Get();
        if (!place) continue;
        // With index 2, places 0 and 1 are checked and untinted, place 2 has full size and no
        // check, and later places are dark. All but the current one shrink to 0.9.
        place->SetLocalScale({i == index ? 1.f : 0.9f, i == index ? 1.f : 0.9f, 1.f});
        if (engine::GameObject* check = place->GetGameObject()->FindChild("Check")) {
            check->SetActive(i < index);
        }
        if (auto* image = place->GetGameObject()->GetComponent<engine::Image>()) {
            image->SetColor(i > index ? kLockedTint : engine::Color::White());
        }
    }
}

void DailyBonusScreen::SetFill(float amount) {
    engine::RectTransform* fill = bonusFillBar.Get();
    if (!fill) return;
    // Keeps the fill inside the bar when the sum of day shares is rounded slightly above 1.
    const float part = std::clamp(amount, 0.f, 1.f);
    fill->SetSizeDelta({part * progressBarWidth, fill->GetSizeDelta().y});
}

void DailyBonusScreen::Collect() {
    // The lock turns touches away while the opening animation plays, and collecting_ lets a show
    // be collected only once.
    if (!isOpen || collecting_ || Global::isLockScreenOpen()) return;
    collecting_ = true;
    Global::LockScreen(true);
    Global::Sound(COLLECT_SOUND);
    if (engine::GameObject* hint = GetGameObject()->FindChild("hint")) hint->SetActive(false);
    const std::uint64_t show = shows_;
    engine::WeakRef<DailyBonusScreen> self(this);
    // The bar starts to fill only after the bag animation has ended. Each later callback looks the
    // screen up again, because it may have been destroyed or reopened in between.
    CoreExtension::Anim(this, "OpenBag", [self, show](bool) {
        DailyBonusScreen* screen = self.Get();
        if (!screen || screen->shows_ != show) return;
        if (auto* text = screen->bagText.Get()) text->SetText(COLLECTED_TEXT);
        CoreExtension::Anim(screen, "BonusProgressBar");
        const float from = static_cast<float>(dailyState.days);
        Global::DoWhile(
            [self, show, from](float t) {
                DailyBonusScreen* s = self.Get();
                if (!s || s->shows_ != show) return;
                // Grows the bar by one day's share: with 3 of 7 days done it runs from 3/7 to 4/7.
                // The limit on t stops a late last step from going past that.
                s->SetFill(s->amountToIncrease * (from + std::min(t, 1.f)));
            },
            FILL_SECONDS,
            [self, show] {
                DailyBonusScreen* s = self.Get();
                if (s && s->shows_ == show) s->AfterFill();
            });
    });
}

void DailyBonusScreen::AfterFill() {
    // Stops what the player is still running before the final count is written.
    if (auto* player = GetGameObject()->GetComponent<engine::AnimationPlayer>()) player->Stop();
    if (auto* text = progressText.Get()) {
        text->SetText(std::to_string(dailyState.days + 1) + "/" + std::to_string(daysRequired));
    }
    const std::uint64_t show = shows_;
    engine::WeakRef<DailyBonusScreen> self(this);
    // Wraps a step so that it runs only if the screen still exists and is in the same show. The
    // inner lambda takes any arguments because Wait calls back with none and Anim with a bool.
    auto ifCurrent = [self, show](auto step) {
        return [self, show, step](auto&&...) {
            DailyBonusScreen* s = self.Get();
            if (s && s->shows_ == show) step(s);
        };
    };
    // With seven days, a count of 3 becomes 4 and the screen just closes after a pause; a count of
    // 6 becomes 7 and goes on to the extra reward.
    if (dailyState.days + 1 != daysRequired) {
        Global::Wait(END_DELAY, ifCurrent([](DailyBonusScreen* s) { s->End(); }));
        return;
    }
    // The cycle is complete: its extra reward.
    SetFill(1.f);
    // Brings the extra card to the end of the siblings for its own animations; the last step below
    // gives that place back to the collect card.
    if (auto* card = Find<engine::RectTransform>(kExtraCard)) {
        card->GetGameObject()->SetAsLastSibling();
    }
    if (auto* value = Find<engine::Text>("boxBonus/ExtraRewardCard/items/circleScore/Text")) {
        GameStaticData* data = GameStaticData::instance();
        const auto index = static_cast<std::size_t>(rewardIndex);
        // Without static data or a value for this cycle, the label keeps its text.
        if (data && index < data->dailyBonusRewardValues.size()) {
            value->SetText(data->dailyBonusRewardValues[index]);
        }
    }
    CoreExtension::Anim(this, "BonusProgressBar_Full");
    Global::Wait(REWARD_DELAY, ifCurrent([ifCurrent](DailyBonusScreen* s) {
                     CoreExtension::Anim(
                         s, "OpenBonusReward", ifCurrent([](DailyBonusScreen* screen) {
                             if (auto* card = screen->Find<engine::RectTransform>(kCollectCard)) {
                                 card->GetGameObject()->SetAsLastSibling();
                             }
                             screen->End();
                         }));
                 }));
}

void DailyBonusScreen::End() {
    const std::uint64_t show = shows_;
    engine::WeakRef<DailyBonusScreen> self(this);
    CoreExtension::Anim(this, "CloseBonusScreen", [self, show](bool) {
        DailyBonusScreen* screen = self.Get();
        // A newer show owns both the lock and the callback, so this step leaves them alone. If the
        // screen is gone, the code below still has to run, or the lock would stay on and the
        // caller would never continue.
        if (screen && screen->shows_ != show) return;
        try {
            CloseRootScreen(SCREEN);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("DailyBonusScreen: ") + e.what());
        }
        // Reached even when closing throws. The lock is released before the callback, so a
        // callback that locks the screen again keeps its own lock.
        Global::LockScreen(false);
        RunOnce(dailyState.callbackEnd);
    });
}

}  // namespace vorn
