#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/data/JSON.h"
#include "client/ui/ScreenUI.h"
#include "engine/scene/WeakRef.h"

namespace vorn {

// The screen after every match: the final ranking ("ResultList"), the
// bonus screens the match earned ("AllCorrectScreen", "10VictoriesScreen"),
// then (after the room's chest and the new-level check) a random
// educational card ("CardResult") with the way on: home, the rankings or the
// same match again. A full root-level screen.
class Result : public ScreenUI {
    VORN_COMPONENT(Result, ScreenUI)

  public:
    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;

    static constexpr const char* SCREEN = "Result";
    static constexpr int LINES = 6;
    static constexpr float BONUS_SOUND_DELAY = 0.4f;
    static constexpr const char* CARDS_PROBLEM = "Server.cards PROBLEM! ";

    Result() = default;
    ~Result() override;

    static const engine::WeakRef<Result>& instance();
    // Picks a card: a uniform index below `count` (tests may set another).
    static void SetCardDice(std::function<int(int count)> value);
    // Plays the last match again when it was a versus one; set by whoever
    // runs versus matches. Without it the retry goes home.
    static void SetOnRetryVersus(std::function<void()> value);

    // The ranking of `resultList` (records "name", "thumbnail", "level",
    // "score"), then the all-correct and ten-victories bonus screens (each
    // skipped when null), then cbCont, once. Without the screen in the scene
    // cbCont runs at once.
    static void ShowResult(const JSONList& resultList, std::function<void()> cbCont,
                           const JSON& bonusAllCorrect, const JSON& bonus10Victories);
    void ShowBonusAllCorrect(const JSON& bonusAllCorrect, std::function<void()> cb);
    void ShowBonus10Victories(const JSON& bonus10Victories, std::function<void()> cb);
    // The last step after every match: once no message box is open, the
    // new-level check, then a random card of the catalogue.
    static void ShowRandomCardResult();
    // The card screen with `card` ("image", "description", "link"), or with
    // a blank picture that does nothing for null.
    void ShowCardResult(const JSON& card);

    void OpenScreen() override;
    // Home, as btMenu, once the card is up; nothing before.
    void BackMethod() override;

    // ---- Buttons (bound in the scene)
    void btCont();
    void btMenu();
    void btRanking();
    void btRetry();
    void btCard();

    static void RegisterTypes();
    static void Reset();

  protected:
    void Awake() override;

  private:
    void FillLine(int k, const JSON* entry);
    ScreenUI* Sub(const char* name) const;
    void OpenSub(const char* name);

    std::function<void()> cbCont_;
    JSON bonusAllCorrect_ = JSON::Null();
    JSON bonus10Victories_ = JSON::Null();
    JSON card_ = JSON::Null();
    bool contBound_ = false;
    bool cardShown_ = false;
    std::uint64_t shows_ = 0;
    // Counts the cards shown: a picture arriving for an earlier one is dropped.
    std::uint64_t cardShows_ = 0;
};

}  // namespace vorn
