/*
 * Fills the engine's component registry with the client's screens and controls in one pass. Some
 * classes are registered here directly, a few with methods that can be found by name; the others
 * are asked for their types through their own RegisterTypes. No state is kept in this function
 * itself. Main::Create runs it only when the registry does not yet know Main, so a start-up that
 * loads a scene first has to call it before that.
 */
#include "client/app/AppTypes.h"

#include "client/app/Main.h"
#include "client/core/AudioManager.h"
#include "client/core/GameStaticData.h"
#include "client/dashboard/Dashboard.h"
#include "client/home/Categories.h"
#include "client/home/Header.h"
#include "client/home/Home.h"
#include "client/journey/CreateJourney.h"
#include "client/journey/JourneyMap.h"
#include "client/journey/JourneyScreen.h"
#include "client/match/Game.h"
#include "client/menu/Menu.h"
#include "client/menu/PopupScreen.h"
#include "client/menu/Promotion.h"
#include "client/profile/Profile.h"
#include "client/profile/SponsorIntro.h"
#include "client/quiz/CreateQuiz.h"
#include "client/quiz/QuizAnswer.h"
#include "client/quiz/QuizEndScreen.h"
#include "client/quiz/QuizScreen.h"
#include "client/rooms/Lobby.h"
#include "client/rooms/Result.h"
#include "client/social/League.h"
#include "client/social/Ranking.h"
#include "client/tutorial/Tutorial.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/ChestScreen.h"
#include "client/ui/DailyBonusScreen.h"
#include "client/ui/DragUI.h"
#include "client/ui/DropUI.h"
#include "client/ui/InputFocus.h"
#include "client/ui/LoadingScreen.h"
#include "client/ui/LoginScreen.h"
#include "client/ui/MsgScreen.h"
#include "client/ui/NewLevelScreen.h"
#include "client/ui/ScreenUI.h"
#include "client/ui/ScrollUI.h"
#include "client/ui/SearchUserScreen.h"
#include "client/ui/SocketLoadingScreen.h"
#include "client/ui/StackerUI.h"
#include "engine/assets/ComponentRegistry.h"

namespace vorn {

void RegisterAppTypes() {
    ScreenUI::RegisterTypes();
    // Main::Create asks the registry for the name "Main" to decide whether this function still has
    // to run. Registering Main on its own elsewhere would satisfy that test and leave the other
    // types here unregistered.
    engine::ComponentRegistry::Register<Main>();
    engine::ComponentRegistry::Register<AudioManager>();
    engine::ComponentRegistry::Register<GameStaticData>();
    // Each string is the name a method is registered under, and the pointer is what it leads to.
    // The compiler checks the pointer but not the string, so renaming the C++ method does not
    // change the registered name.
    engine::ComponentRegistry::Register<ButtonUI>()
        .Method("UpdateSkin", &ButtonUI::UpdateSkin)
        .Method("SetCheckCanvasGroup", &ButtonUI::SetCheckCanvasGroup);
    engine::ComponentRegistry::Register<StackerUI>();
    engine::ComponentRegistry::Register<ScrollUI>()
        .Method("SetScroll", &ScrollUI::SetScroll)
        .Method("SetScrollNormalized", &ScrollUI::SetScrollNormalized);
    // Added after the three registrations above, so each check is set up when its own type is
    // already in the registry.
    ButtonUI::AddSceneCheck();
    StackerUI::AddSceneCheck();
    ScrollUI::AddSceneCheck();
    engine::ComponentRegistry::Register<DragUI>();
    engine::ComponentRegistry::Register<DropUI>();
    engine::ComponentRegistry::Register<InputFocus>();
    engine::ComponentRegistry::Register<LoadingScreen>();
    engine::ComponentRegistry::Register<SocketLoadingScreen>();
    MsgScreen::RegisterTypes();
    LoginScreen::RegisterTypes();
    Game::RegisterTypes();
    Lobby::RegisterTypes();
    Home::RegisterTypes();
    Header::RegisterTypes();
    Categories::RegisterTypes();
    Tutorial::RegisterTypes();
    SearchUserScreen::RegisterTypes();
    // The reward screens.
    DailyBonusScreen::RegisterTypes();
    ChestScreen::RegisterTypes();
    NewLevelScreen::RegisterTypes();
    Result::RegisterTypes();
    // The rankings and leagues.
    Ranking::RegisterTypes();
    League::RegisterTypes();
    Profile::RegisterTypes();
    SponsorIntro::RegisterTypes();
    Menu::RegisterTypes();
    Promotion::RegisterTypes();
    PopupScreen::RegisterTypes();
    // The quizzes.
    QuizScreen::RegisterTypes();
    QuizAnswer::RegisterTypes();
    QuizEndScreen::RegisterTypes();
    CreateQuiz::RegisterTypes();
    Dashboard::RegisterTypes();
    JourneyScreen::RegisterTypes();
    CreateJourney::RegisterTypes();
    JourneyMap::RegisterTypes();
}

}  // namespace vorn
