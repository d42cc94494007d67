#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "client/data/JSON.h"
#include "client/ui/ScreenUI.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class RectTransform;
class SceneFields;
class Sprite;
class Text;
}  // namespace engine

namespace vorn {

// The daily bonus at start-up: a bar of `daysRequired` days filled up to the
// days played in a row, the day's prize in a bag, and the extra reward that
// completes each cycle. The server grants the bonus and sends it in the
// user data (Server::dailyBonus: {"day", "prize": {"items"}}); this screen
// only shows it. A root-level partial screen over home; a touch anywhere
// (or the back key) collects, once.
class DailyBonusScreen : public ScreenUI {
    VORN_COMPONENT(DailyBonusScreen, ScreenUI)

  public:
    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;

    static constexpr const char* SCREEN = "DailyBonusScreen";
    static constexpr const char* COLLECT_TEXT = "COLETAR";
    static constexpr const char* COLLECTED_TEXT = "COLETADO";
    static constexpr const char* COLLECT_SOUND = "bonus";
    // Seconds the fill takes to grow by the day collected.
    static constexpr float FILL_SECONDS = 0.7f;
    // Seconds the screen stays after an ordinary day, and before the extra
    // reward opens.
    static constexpr float END_DELAY = 2.f;
    static constexpr float REWARD_DELAY = 1.f;

    DailyBonusScreen() = default;
    ~DailyBonusScreen() override;

    static const engine::WeakRef<DailyBonusScreen>& instance();

    // Days per cycle (scene field "daysRequired").
    int daysRequired = 7;
    // The day within the current cycle.
    // The cycle, which picks the extra reward; past the last reward the last
    // one stays.
    int rewardIndex = 0;
    // Runs once, when the screen has closed.
    // One day's part of the bar.
    float amountToIncrease = 1.f / 7.f;

    engine::WeakRef<engine::RectTransform> bonusProgressBar;
    engine::WeakRef<engine::RectTransform> bonusFillBar;
    float progressBarWidth = 0.f;
    engine::WeakRef<engine::Text> progressText;
    engine::WeakRef<engine::Text> bagText;
    // One place per cycle, under "boxBonus/RewardLine".
    std::vector<engine::WeakRef<engine::RectTransform>> rewards;
    // The extra rewards' pictures, one per cycle (scene field "rewardsImgs").
    std::vector<std::shared_ptr<const engine::Sprite>> rewardsImgs;

    // Shows Server::dailyBonus when there is one (and forgets it, so that a
    // later start-up does not show it again); otherwise calls cb at once.
    static void CheckDailyBonus(std::function<void()> cb);
    static void ShowDailyBonus(const JSON& dailyBonus, std::function<void()> cb);

    // The cycle of `day` (days played in a row, from 0) with `cycles` extra
    // rewards: day / daysRequired, held at the last reward from then on.
    static int RewardCycle(std::int64_t day, int daysRequired, std::size_t cycles);
    // The number of extra rewards the screen can show.
    std::size_t CycleCount() const;

    // Locks the screen, draws the cycle and plays "OpenBonusScreen".
    void OpenScreen() override;
    // Collects, as a touch does.
    void BackMethod() override;
    // What a touch on the screen does: the bag opens, the day is added to
    // the bar (and the extra reward shown when it completes the cycle),
    // then the screen closes.
    void Collect();
    // Whether the touch has been taken (until the screen opens again).
    bool Collecting() const { return collecting_; }

    // Fields "daysRequired", "rewardsImgs".
    void LoadFields(const engine::SceneFields& fields);
    static void RegisterTypes();
    static void Reset();

  protected:
    void Awake() override;

  private:
    void DrawRewardStatus();
    void SetFill(float amount);
    void AfterFill();
    void End();
    template <class T>
    T* Find(const char* path) const;

    bool collecting_ = false;
    // Counts openings: steps of an earlier opening do nothing.
    std::uint64_t shows_ = 0;
};

}  // namespace vorn
