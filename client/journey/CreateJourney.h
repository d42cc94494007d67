#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/data/JSON.h"
#include "client/ui/ScreenUI.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class GameObject;
class SceneFields;
class Sprite;
class Texture;
}  // namespace engine

namespace vorn {

// The journey editor: the kind of its quizzes (true/false or multiple
// choice), the title, and the map edited in the player's own drawing: one to
// six blocks, each with a theme and three quizzes filled with the quiz
// editor's journey-quiz mode, emptied, or moved to another slot by dragging.
// Saving sends the whole journey; the server gives the PIN. The same screen
// edits an existing journey of the user.
//
// A root screen "CreateJourney" with the child screens "JourneyTypeScreen",
// "JourneyTitleScreen", "JourneyEditScreen", "JourneyConclusion" and the theme
// picker "JourneyThemeScreen" over the edit screen.
class CreateJourney : public ScreenUI {
    VORN_COMPONENT(CreateJourney, ScreenUI)

  public:
    static constexpr const char* SCREEN = "CreateJourney";
    static constexpr int MAX_BlOCKS = 6;
    static constexpr int NUM_QUIZZES_PER_BLOCK = 3;
    static constexpr const char* SHARE_TITLE = "Venha conferir essa jornada!";

    CreateJourney() = default;
    ~CreateJourney() override;

    // ---- State (read-only outside)
    static const engine::WeakRef<CreateJourney>& instance();
    static const JSON& journey();
    static bool vOuF();
    // 3 per block; null marks an empty slot.
    static const std::vector<JSON>& quizzes();
    static const std::vector<std::string>& blocksThemes();
    static int indexStartDrag();

    static void CreateNewJourney();
    static void EditJourney(const std::string& pin);
    // The device's share sheet with the journey's challenge and link.
    static void ShareJourney(const JSON& journey);
    static std::string ShareLink(const std::string& pin);

    void JourneyTypeScreen();
    void JourneyTitleScreen();
    void JourneyEditScreen();
    void JourneyConclusion(const JSON& journeyHeader);
    void UpdateJourneyMapEditScreen();
    void SetBlock(engine::GameObject* block, int blockNum);
    void AddBlock();
    void RemoveBlock(int blockNum);
    void JourneyThemeScreen(std::function<void(const std::string&)> cb);
    // Exchanges the quizzes of two slots (a drop on an empty slot moves it).
    void MoveQuiz(int from, int to);
    void SaveJourney();

    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;
    void EnableUI() override;
    void OpenScreen() override;
    void BackMethod() override;

    // Fields "bgThemes", "baseThemes" (sprite lists named "bg_" / "base_" +
    // theme key), "shieldEdit".
    void LoadFields(const engine::SceneFields& fields);
    static void RegisterTypes();
    static void Reset();

  private:
    // The cover picture of the edit screen and its two buttons.
    void DrawCover();
    ScreenUI* OpenChild(const char* name);
    engine::GameObject* Part(const std::string& path) const;
    std::shared_ptr<const engine::Sprite> Themed(
        const std::vector<std::shared_ptr<const engine::Sprite>>& list, const std::string& prefix,
        const std::string& theme) const;

    std::vector<std::shared_ptr<const engine::Sprite>> bgThemes_;
    std::vector<std::shared_ptr<const engine::Sprite>> baseThemes_;
    std::shared_ptr<const engine::Sprite> shieldEdit_;
    // The cover the scene gives the edit screen, for when the static data has none.
    std::shared_ptr<const engine::Texture> sceneThumb_;
};

}  // namespace vorn
