#pragma once

#include <functional>
#include <memory>
#include <string>

#include "client/data/JSON.h"
#include "client/ui/ScreenUI.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class GameObject;
class SceneFields;
class SceneTemplate;
class Sprite;
class Text;
}  // namespace engine

namespace vorn {

// The author's dashboard of a quiz or a journey: a root screen "Dashboard"
// with three child screens shown one at a time. "overviewScreen" has the
// tabs "Results" (each question with how many got it right, and a chart of
// those counts; a journey's questions grouped by phase, the chart by phase)
// and "Participants" (one foldable entry each, with start and end times and
// hits); "questionScreen" shows who chose which option of one question;
// "participantScreen" what one participant chose in every question. The
// server computes every figure; each detail asks it again. Every step after
// an opening works on the kind (quiz or journey) opened last.
class Dashboard : public ScreenUI {
    VORN_COMPONENT(Dashboard, ScreenUI)

  public:
    static constexpr int MAX_QUESTIONS = 6;
    static constexpr int MAX_OPTIONS = 3;
    static constexpr int MAX_PHASES = 18;  // 6 blocks of 3 quizzes
    static constexpr float kFoldedParticipant = 130.f;
    static constexpr float kOpenParticipant = 530.f;
    static constexpr float kOptionListHeight = 400.f;
    // A phase's title bar, and the gap between it and its questions.
    static constexpr float kPhaseHeader = 90.f;
    static constexpr float kPhaseGap = 16.f;
    // The names of a journey's phase entries, numbered " (0)" to " (17)".
    static constexpr const char* kResultsPhase = "quizItem";
    static constexpr const char* kAnswersPhase = "quizPItem";
    static constexpr const char* RESULTS = "Results";
    static constexpr const char* PARTICIPANTS = "Participants";
    static constexpr const char* kNoDashboardQuiz =
        "Para ter acesso à área de Dashboard, por favor atualize esta sala.";
    static constexpr const char* kNoDashboardJourney =
        "Para ter acesso à área de Dashboard, por favor atualize esta jornada.";

    enum class Kind { Quiz, Journey };

    Dashboard() = default;
    ~Dashboard() override;

    // ---- What the dashboard holds (read-only)
    static Dashboard* instance();
    static const std::string& quizId();
    static const std::string& journeyId();
    static Kind kind();
    static const JSON& quiz();
    static const JSON& journey();
    static const JSON& participants();
    const std::string& mode() const { return mode_; }

    // Loads the dashboard of the quiz with this id (as the quiz lists give
    // it) and opens it on the "Results" tab. Refused offline.
    static void OpenDasboardQuiz(const std::string& id);
    static void OpenDasboardJourney(const std::string& id);
    // Shows a dashboard as the server sent it: the quiz or journey record
    // and its participants.
    static void ShowLoaded(Kind kind, const JSON& item, const JSON& participants);

    void SetMode(const std::string& m);
    void BtResults() { SetMode(RESULTS); }
    void BtParticipants() { SetMode(PARTICIPANTS); }
    void FillOverviewScreenQuiz();
    void FillOverviewScreenJourney();
    // Entries "questionItem (i)" of `questionsList` for `questions`.
    void FillQuestionsList(const JSON& questions, engine::GameObject* questionsList);

    // Asks the server who chose what in `question` (number numP, from 0).
    void ShowQuestionScreen(const JSON& question, int numP);
    void FillQuestionScreen(const JSON& question, int numP);
    // Asks the server what `participant` chose in every question.
    void ShowParticipantScreen(const JSON& participant);
    void FillParticipantScreenQuiz(const JSON& participant, const JSON& answers);
    void FillParticipantScreenJourney(const JSON& participant, const JSON& answers);
    // Entries "questionPItem (i)" of `questionsList`; `answers` maps
    // question ids (as text) to the chosen option.
    void FillQuestionsPList(const JSON& questions, engine::GameObject* questionsList,
                            const JSON& answers);

    void SetParticipantItemOpen(engine::GameObject* item, bool open);
    void SetQuizItemOpen(engine::GameObject* item, bool open);
    void SetOptionItemOpen(engine::GameObject* item, bool open);
    void SetQuizPItemOpen(engine::GameObject* item, bool open);
    void SetQuestionPItemOpen(engine::GameObject* item, bool open);
    // Puts `str` in the text element and makes it as tall as the text needs
    // at its width, plus `margin`; returns that height.
    static float SetTextHeight(engine::Text* text, const std::string& str, float margin);

    void BtBack();
    void BackMethod() override;

    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;
    void EnableUI() override;
    // Fields "participantTemplate", "participantOptionTemplate",
    // "moreTemplate" (the next page's button) (templates),
    // "checkCorrect", "checkWrong" (sprites).
    void LoadFields(const engine::SceneFields& fields);

    static void RegisterTypes();
    static void Reset();

  private:
    static void Open(Kind kind, const std::string& id);
    ScreenUI* Child(const char* name) const;
    // The overview's header and tabs, and the participants tab; returns
    // the overview, or null when the scene has none.
    engine::GameObject* FillOverviewCommon(const JSON& item, bool journeyKind);
    void FillParticipantsTab(engine::GameObject* overview);
    // Entry i of the participants tab, at the end of `people`.
    void AddParticipant(engine::GameObject* people, std::size_t i);
    // The participant screen's name and picture; returns its content.
    engine::GameObject* FillParticipantHeader(const JSON& participant);
    // Shows the phase entries "<prefix> (i)" of `content` for the
    // journey's quizzes and fills each one's "questionsList" by `fill`.
    void FillPhases(
        engine::GameObject* content, const char* prefix, bool shown,
        const std::function<void(const JSON& questions, engine::GameObject* list)>& fill);
    // A phase entry as tall as its title, or its title and its list.
    static void SetPhaseOpen(engine::GameObject* item, bool open);
    // An entry of the participants tab, or a question of the participant
    // screen, folded or not; the list around it is left as it is.
    static void FoldParticipant(engine::GameObject* item, bool open);
    static void FoldQuestionP(engine::GameObject* item, bool open);
    void OpenChild(const char* name);
    // Lays the stacks below `content` out again, innermost first, then its
    // scroll view.
    static void Refresh(engine::GameObject* content);
    engine::GameObject* AddFromTemplate(const std::shared_ptr<const engine::SceneTemplate>& t,
                                        engine::GameObject* parent) const;

    std::string mode_ = RESULTS;
    std::shared_ptr<const engine::SceneTemplate> participantTemplate_;
    std::shared_ptr<const engine::SceneTemplate> participantOptionTemplate_;
    std::shared_ptr<const engine::SceneTemplate> moreTemplate_;
    std::shared_ptr<const engine::Sprite> checkCorrect_;
    std::shared_ptr<const engine::Sprite> checkWrong_;
};

}  // namespace vorn
