#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/data/JSON.h"
#include "client/ui/ScreenUI.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class AnimationPlayer;
class SceneFields;
class SoundPlayer;
class Sprite;
}  // namespace engine

namespace vorn {

// The prize chest after a match: a closed chest under a drum roll; a touch
// opens it and the prize the room gave (or the server granted) comes out,
// points and items. Six seconds later the continuation runs and the screen
// closes. A root-level partial screen; the chest takes one touch.
class ChestScreen : public ScreenUI {
    VORN_COMPONENT(ChestScreen, ScreenUI)

  public:
    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;

    static constexpr const char* SCREEN = "ChestScreen";
    static constexpr const char* OPEN_SOUND = "clique_Bau";
    // Seconds between the chest opening and the continuation.
    static constexpr float SHOW_PRIZE_SECONDS = 6.f;

    ChestScreen() = default;
    ~ChestScreen() override;

    static const engine::WeakRef<ChestScreen>& instance();
    // {"score", "items"}, either optional.
    static const JSON& prize();
    // The drum roll while the chest waits to be opened.
    static const engine::WeakRef<engine::SoundPlayer>& tamboresAudio();

    std::shared_ptr<const engine::Sprite> chestGoldClosed;
    std::shared_ptr<const engine::Sprite> chestGoldOpen;
    std::shared_ptr<const engine::Sprite> chestNormalClosed;
    std::shared_ptr<const engine::Sprite> chestNormalOpen;

    // Shows the chest (`gold` or plain) titled `title` with prize `p`; cb
    // runs once, after the prize has been shown (at once when the screen
    // cannot open).
    static void OpenChest(const std::string& title, bool gold, const JSON& p,
                          std::function<void()> cb);

    void OpenScreen() override;
    // Opens the chest, as a touch does.
    void BackMethod() override;
    // The chest's button.
    void btChest();
    // Whether a touch on the chest opens it now.
    bool ChestActive() const { return chestActive_; }

    // Fields "chestGoldClosed", "chestGoldOpen", "chestNormalClosed",
    // "chestNormalOpen" (sprites).
    void LoadFields(const engine::SceneFields& fields);
    static void RegisterTypes();
    static void Reset();

  protected:
    void Awake() override;

  private:
    void ShowPrize();

    bool chestActive_ = false;
    std::uint64_t shows_ = 0;
};

}  // namespace vorn
