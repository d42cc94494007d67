#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "client/data/JSON.h"
#include "client/ui/ScreenUI.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class SceneFields;
class Sprite;
}  // namespace engine

namespace vorn {

// Answering a quiz written by a user, one question at a time from the
// server. The server owns the quiz: it judges every answer, counts the hits
// and says when the quiz is over; the client never sees the right option
// before the player has answered, keeps no score and stores nothing.
//
// PIN mode (the quiz entered by PIN) ends on the root screen "QuizEnd";
// journey mode (a quiz of a journey, started from the journey map) hands the
// last answer back to the journey map.
class QuizAnswer : public ScreenUI {
    VORN_COMPONENT(QuizAnswer, ScreenUI)

  public:
    static constexpr const char* SCREEN = "QuizAnswer";
    static constexpr const char* END_SCREEN = "QuizEnd";
    static constexpr double REVEAL_SECONDS = 2.0;
    static constexpr double END_SOUND_DELAY = 0.1;

    QuizAnswer() = default;
    ~QuizAnswer() override;

    // ---- State
    static const engine::WeakRef<QuizAnswer>& instance();
    // The PIN of the quiz last started in PIN mode.
    static const std::string& pin();
    static const JSON& currentQuestion();
    // Set in journey mode only.
    static const std::optional<std::string>& journeyId();
    static const std::optional<std::string>& quizIdforJourney();

    // ---- Links to the layers above (the journey map, the sponsor pages)
    // The journey map's return, given the last answer (or null: no update).
    static void SetOnReturnToJourney(std::function<void(JSON response)> back);
    // Shows a sponsor's introduction pages (at most once per device).
    static void SetOnShowSponsorIntro(std::function<void(JSON record)> show);

    static void PlayQuiz(const std::string& pin);
    static void PlayJourneyQuiz(const std::string& quizId, const std::string& journeyId);

    void StartQuestion(const JSON& q);
    void Opc(int numOpc);
    void ShowEndResult(const JSON& result);
    void BtRetryQuizEnd();
    void BtBackQuizEnd();

    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;
    void EnableUI() override;
    void OpenScreen() override;
    void CloseScreen() override;
    void BackMethod() override;

    // Fields "opcDefaultS", "opcRightS", "opcWrongS": the option images.
    void LoadFields(const engine::SceneFields& fields);
    static void RegisterTypes();
    static void Reset();

  private:
    static void SponsorCheck();
    void PaintOption(int i, const std::shared_ptr<const engine::Sprite>& sprite, bool white);

    std::shared_ptr<const engine::Sprite> opcDefaultS_;
    std::shared_ptr<const engine::Sprite> opcRightS_;
    std::shared_ptr<const engine::Sprite> opcWrongS_;
};

}  // namespace vorn
