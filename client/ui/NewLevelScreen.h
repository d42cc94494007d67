#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/data/JSON.h"
#include "client/ui/ScreenUI.h"
#include "engine/scene/WeakRef.h"

namespace vorn {

// The new level: the user's picture between the emblems of the previous
// and the new level, the level's name and the bonus the server granted for
// it (points and items, the user record's "new_level_bonus"). Shown once
// per level: the device notes it in the user's local info and books it as
// "newLevel" progress, whose merge clears the bonus from the record. A
// root-level partial screen that closes itself when its clip ends.
class NewLevelScreen : public ScreenUI {
    VORN_COMPONENT(NewLevelScreen, ScreenUI)

  public:
    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;

    static constexpr const char* SCREEN = "NewLevelScreen";
    static constexpr const char* SHOWN_KEY = "alreadyShowedNewLevel_";

    NewLevelScreen() = default;
    ~NewLevelScreen() override;

    static const engine::WeakRef<NewLevelScreen>& instance();

    // Shows the screen when the user record holds a bonus of a level not yet
    // shown on this device, behind the lock overlay; otherwise calls cb at
    // once. cb runs exactly once either way.
    static void CheckNewLevel(std::function<void()> cb);
    // Books the level, asks the server for the user and scores, then shows
    // the screen (with or without an answer); cb when it has closed. A level
    // outside 1..9 books nothing and calls cb at once.
    void ShowNewLevel(const JSON& new_level_bonus, std::function<void()> cb);
    // For the clip's events.
    void PlaySound(const std::string& sname);

    // Whether `level` has a new-level screen (levels 1 to 9).
    static bool ShowableLevel(std::int64_t level);
    // Whether this device has shown the screen of `level`.
    static bool AlreadyShown(std::int64_t level);

    // Nothing: the screen closes itself.
    void BackMethod() override;

    static void RegisterTypes();
    static void Reset();

  protected:
    void Awake() override;

  private:
    void Present(const JSON& bonus, std::int64_t level, std::function<void()> cb);

    std::uint64_t shows_ = 0;
};

}  // namespace vorn
