#pragma once

#include "client/ui/ScreenUI.h"

namespace vorn {

// The end of a quiz played by PIN: hits, misses, a verdict and the buttons
// to share, play again or go home, filled by QuizAnswer::ShowEndResult. The
// back key goes home.
class QuizEndScreen : public ScreenUI {
    VORN_COMPONENT(QuizEndScreen, ScreenUI)

  public:
    QuizEndScreen() = default;

    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;
    // Shows the screen with its clip "ShowQuizEnd".
    void OpenScreen() override;
    void BackMethod() override;

    static void RegisterTypes();
};

}  // namespace vorn
