#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/data/JSON.h"
#include "client/journey/JourneyRules.h"
#include "client/ui/ScreenUI.h"
#include "engine/math/Vector3.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class GameObject;
class SceneFields;
class Sprite;
}  // namespace engine

namespace vorn {

// The map on which a player plays a journey: up to six blocks, each in its
// theme with three quizzes, climbed from the bottom. The server keeps all
// progress; the map draws stars, locks and the chest from the journey record
// every time, animates the stars won after each quiz, and hands the prize
// to the chest screen once.
class JourneyMap : public ScreenUI {
    VORN_COMPONENT(JourneyMap, ScreenUI)

  public:
    static constexpr const char* SCREEN = "JourneyMap";
    static constexpr int MAX_BlOCKS = JourneyRules::MAX_BlOCKS;
    static constexpr int NUM_QUIZZES_PER_BLOCK = JourneyRules::NUM_QUIZZES_PER_BLOCK;
    static constexpr int NUM_STARS_TO_UNLOCK_BLOCK = JourneyRules::NUM_STARS_TO_UNLOCK_BLOCK;
    // Layout units of the map's parts, top to bottom.
    static constexpr float CHEST_HEIGHT = 420.f;
    static constexpr float BLOCK_HEIGHT = 560.f;
    static constexpr const char* UNSHOWABLE = "Esta jornada não pode ser mostrada.";

    JourneyMap() = default;
    ~JourneyMap() override;

    // ---- State
    static const engine::WeakRef<JourneyMap>& instance();
    static const JSON& journey();
    static const std::string& pin();
    // Stars per block by the last drawing.
    static const std::vector<int>& numStarsBlocks();
    static bool journeyCompleted();
    static int indexQuizPlayed();

    // Fetches a journey and opens its map.
    static void PlayJourney(const std::string& pin);
    static int NumStarsFromQuiz(const JSON& quiz) { return JourneyRules::NumStarsFromQuiz(quiz); }
    // Called when a journey quiz ends (its last answer) or is abandoned (null).
    static void ReturnToJourneyScreen(const JSON& resp);

    void UpdateMap();
    void SetBlock(engine::GameObject* block, int blockNum);
    void PlayerQuiz(int iq, engine::GameObject* itemQuiz, int numStars);
    void EndReturnJourney(bool blockUnlocked);
    void ShowStartsAnim(int numStarsAdd, engine::GameObject* itemQuiz,
                        std::function<void(bool)> cb);
    void ResetAnims();
    // Brings the content's height `contentY` (layout units of the content,
    // 0 at its top, negative downwards) to the middle of the view and stops
    // any coasting.
    void SetScrollPos(float contentY);
    // The content height of an object of the map (world position turned
    // into the content's own units).
    float ContentY(const engine::GameObject* object) const;

    void BtTreasure();
    void ShowEndResult();
    void BtBack();
    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;
    void BackMethod() override;
    void OpenScreen() override;
    void EnableUI() override;

    // Fields: "bgThemes", "baseThemes" (sprite lists named "bg_" / "base_" +
    // theme key), "<key>Things" (decorations per theme), "shieldNew",
    // "shieldStars" (0 to 3 stars).
    void LoadFields(const engine::SceneFields& fields);
    static void RegisterTypes();
    static void Reset();

  private:
    std::shared_ptr<const engine::Sprite> Themed(
        const std::vector<std::shared_ptr<const engine::Sprite>>& list, const std::string& prefix,
        const std::string& theme) const;

  public:
    // The decorations of a theme; any key not listed gets the "bio" ones.
    const std::vector<std::shared_ptr<const engine::Sprite>>& Things(
        const std::string& theme) const;

  private:
    void StarsAnimTravel(engine::GameObject* star, engine::Vector3 posStart,
                         engine::Vector3 posTarget, float sidePathPercent, float time,
                         std::function<void()> cb);
    void CollectPrize();

    std::vector<std::shared_ptr<const engine::Sprite>> bgThemes_;
    std::vector<std::shared_ptr<const engine::Sprite>> baseThemes_;
    std::vector<std::vector<std::shared_ptr<const engine::Sprite>>> things_;  // by theme
    std::shared_ptr<const engine::Sprite> shieldNew_;
    std::vector<std::shared_ptr<const engine::Sprite>> shieldStars_;
};

}  // namespace vorn
