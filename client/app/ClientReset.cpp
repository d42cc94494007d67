/*
 * Takes the running client apart in a fixed order and connects it again. First go the classes tied
 * to engine hooks and listeners, next the scene's objects, then the static state of the classes
 * from the application layer down to storage and preferences, and last the links between layers. A
 * class that gains static state needs its reset added here, after what uses it and before what it
 * uses.
 */
#include "client/app/ClientReset.h"

#include "client/app/DeepLinkTargets.h"
#include "client/app/LayerLinks.h"
#include "client/app/LinkInbox.h"
#include "client/app/Main.h"
#include "client/core/AudioManager.h"
#include "client/core/ExternalAssets.h"
#include "client/core/Fhelper.h"
#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/ImageGallery.h"
#include "client/core/ImageGalleryDesktop.h"
#include "client/core/Msg.h"
#include "client/core/OAuthLoopback.h"
#include "client/core/PushBridge.h"
#include "client/core/SignInBridge.h"
#include "client/dashboard/Dashboard.h"
#include "client/data/LocalStorage.h"
#include "client/data/Logger.h"
#include "client/data/PPrefs.h"
#include "client/home/Categories.h"
#include "client/home/Header.h"
#include "client/home/Home.h"
#include "client/home/PlayEntries.h"
#include "client/journey/CreateJourney.h"
#include "client/journey/JourneyMap.h"
#include "client/journey/JourneyScreen.h"
#include "client/match/Game.h"
#include "client/match/Room.h"
#include "client/menu/Menu.h"
#include "client/menu/PopupScreen.h"
#include "client/menu/Promotion.h"
#include "client/net/Request.h"
#include "client/net/Server.h"
#include "client/net/SocketServer.h"
#include "client/profile/Profile.h"
#include "client/profile/SponsorIntro.h"
#include "client/quiz/CreateQuiz.h"
#include "client/quiz/QuizAnswer.h"
#include "client/quiz/QuizScreen.h"
#include "client/quiz/ShareSheet.h"
#include "client/rooms/Lobby.h"
#include "client/rooms/Result.h"
#include "client/rooms/RoomChannel.h"
#include "client/social/League.h"
#include "client/social/Ranking.h"
#include "client/tutorial/Tutorial.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/ChestScreen.h"
#include "client/ui/DailyBonusScreen.h"
#include "client/ui/DragUI.h"
#include "client/ui/InputFocus.h"
#include "client/ui/LoadingScreen.h"
#include "client/ui/LoginScreen.h"
#include "client/ui/MsgScreen.h"
#include "client/ui/NewLevelScreen.h"
#include "client/ui/OverlayScreens.h"
#include "client/ui/ScreenUI.h"
#include "client/ui/ScrollUI.h"
#include "client/ui/SearchUserScreen.h"
#include "client/ui/SocketLoadingScreen.h"
#include "engine/scene/World.h"

namespace vorn {

void ResetClient() {
    // What holds engine hooks and listeners first, while their ids are still
    // the engine's.
    Msg::Reset();
    Logger::Reset();
    OverlayScreens::Uninstall();
    // Its frame hook passes links to Main::Instance_LinkActivated, so it goes while Main is still
    // in place.
    LinkInbox::Reset();
    OAuthLoopback::Reset();
    // Then the objects: their components still refer to the instances below.
    engine::World::Reset();
    // Then the single instances, top layer first.
    Main::Reset();
    Home::Reset();
    Header::Reset();
    Categories::Reset();
    PlayEntries::Reset();
    Tutorial::Reset();
    League::Reset();
    Ranking::Reset();
    // From here until LinkLayers, a quiz or journey link would reach the default openers, which
    // only log and alert.
    DeepLinkTargets::Reset();
    Menu::Reset();
    Promotion::Reset();
    PopupScreen::Reset();
    Profile::Reset();
    SponsorIntro::Reset();
    JourneyMap::Reset();
    JourneyScreen::Reset();
    CreateJourney::Reset();
    CreateQuiz::Reset();
    QuizAnswer::Reset();
    QuizScreen::Reset();
    ShareSheet::Reset();
    Room::Reset();
    RoomChannel::Reset();
    Lobby::Reset();
    Game::Reset();
    Result::Reset();
    Dashboard::Reset();
    SearchUserScreen::Reset();
    LoginScreen::Reset();
    LoadingScreen::Reset();
    SocketLoadingScreen::Reset();
    DailyBonusScreen::Reset();
    ChestScreen::Reset();
    NewLevelScreen::Reset();
    MsgScreen::Reset();
    InputFocus::Reset();
    DragUI::Reset();
    ScrollUI::Reset();
    ButtonUI::Reset();
    ScreenUI::Reset();
    SocketServer::Reset();
    Server::Reset();
    Request::ResetDefaults();
    AudioManager::Reset();
    GameStaticData::Reset();
    ExternalAssets::Reset();
    SignInBridge::Reset();
    PushBridge::Reset();
    ImageGallery::Reset();
    ImageGalleryDesktop::SetTypedPathChooser(nullptr);
    Fhelper::Reset();
    // Main::OnApplicationQuit sets the closing flag held here, so a client that has quit once
    // needs this to start again as a running one.
    Global::Reset();
    LocalStorage::ResetRegistry();
    PPrefs::Reset();
    // Must stay last, because the resets above undo links that it sets. DeepLinkTargets::Reset,
    // for example, puts back the openers that only show a message, and this call points them at
    // the quiz and journey screens again. The linked functions look up Main, Server and the others
    // when called, so they hold no pointer from before the reset.
    LinkLayers();
}

}  // namespace vorn
