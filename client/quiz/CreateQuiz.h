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
class Texture;
}  // namespace engine

namespace vorn {

class DragUI;

// The quiz editor: kind (true/false or multiple choice), title, an optional
// cover picture and one to six questions, edited, removed and reordered by
// dragging; saving sends the whole quiz and the server gives the PIN. The
// same screen edits an existing quiz of the user (loaded by PIN) and, for the
// journey editor, one quiz of a journey: that journey-quiz mode has no title
// and no picture, sends nothing and hands the result to a callback.
//
// A root screen "CreateQuiz" with five child screens shown one at a time:
// "QuizTypeScreen", "QuizTitleScreen", "QuestionCreateScreen",
// "QuizEditScreen" and "QuizConclusion". Split over CreateQuiz.cpp (entry
// points, type, title, saving, conclusion, sharing), CreateQuizForm.cpp (the
// question form) and CreateQuizEdit.cpp (the question list, dragging, the
// picture); their state is in CreateQuizState.h.
class CreateQuiz : public ScreenUI {
    VORN_COMPONENT(CreateQuiz, ScreenUI)

  public:
    static constexpr const char* SCREEN = "CreateQuiz";
    static constexpr int MAX_QUESTIONS = 6;
    static constexpr const char* SHARE_TITLE = "Venha conferir essa sala!";

    CreateQuiz() = default;
    ~CreateQuiz() override;

    // ---- State (read-only outside)
    static const engine::WeakRef<CreateQuiz>& instance();
    static const JSON& quiz();
    static const JSONList& questions();
    static bool vOuF();
    static int checkNum();
    static bool journeyMode();

    static void CreateNewQuiz();
    static void EditQuiz(const std::string& pin);
    // `cbJourney` gets the edited quiz record, or null when the user backs out.
    static void EditQuizJourney(const JSON& q, bool vf, std::function<void(JSON)> cbJourney);
    static void ShareQuiz(const JSON& quiz);
    // The share link of a quiz: the web site's secure address and its PIN.
    static std::string ShareLink(const std::string& pin);

    void QuizTypeScreen();
    void QuizTitleScreen();
    // `question` null for a new one; `numP` its place (0-based).
    void QuestionCreateScreen(const std::string& origin, int numP, const JSON& question);
    void QuizEditScreen();
    void QuizConclusion(const JSON& quizHeader);
    // The record the question form holds, or null after telling what is missing.
    JSON CreateQuestionFromScreen();
    void UpdateQuestionListEditScreen();
    void SaveQuiz();

    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;
    void EnableUI() override;
    void OpenScreen() override;
    void BackMethod() override;

    // Fields "btQuestionP" (template), "btCkeckP", "btCkeckN" (sprites),
    // "dropZoneQuiz" (object).
    void LoadFields(const engine::SceneFields& fields);
    static void RegisterTypes();
    static void Reset();

  private:
    ScreenUI* OpenChild(const char* name);
    engine::GameObject* Part(const std::string& path) const;
    void PaintChecks();
    void UpdatePreview();
    void PickImage();
    void DragStart(engine::GameObject* entry);
    void DragMove(engine::GameObject* entry);
    void DropOnList();
    // Stores the form's question (in place or appended); false when the form
    // is incomplete.
    bool StoreQuestion(int numP, bool editing);
    void LimitMessage();

    std::shared_ptr<const engine::SceneTemplate> btQuestionP_;
    std::shared_ptr<const engine::Sprite> btCkeckP_;
    std::shared_ptr<const engine::Sprite> btCkeckN_;
    engine::WeakRef<engine::GameObject> dropZoneQuiz_;
    // The cover the scene gives the edit screen, for when the static data has none.
    std::shared_ptr<const engine::Texture> sceneThumb_;
};

}  // namespace vorn
