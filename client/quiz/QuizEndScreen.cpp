/*
 * Opens the end screen with its entry clip, started after the base class has opened it, and sends
 * the back key to the root screen "Home".
 */
#include "client/quiz/QuizEndScreen.h"

#include <stdexcept>
#include <string>

#include "client/ui/AnimExtensions.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/platform/Log.h"

namespace vorn {

void QuizEndScreen::OpenScreen() {
    ScreenUI::OpenScreen();
    CoreExtension::Anim(GetGameObject(), "ShowQuizEnd");
}

void QuizEndScreen::BackMethod() {
    // A scene tree without "Home" costs a log line; the key handler does not throw.
    try {
        OpenRootScreen("Home");
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("QuizEnd: cannot open Home: ") + e.what());
    }
}

void QuizEndScreen::RegisterTypes() {
    engine::ComponentRegistry::Register<QuizEndScreen>().Method("BackMethod",
                                                                &QuizEndScreen::BackMethod);
}

}  // namespace vorn
