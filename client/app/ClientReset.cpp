#include "client/app/ClientReset.h"

#include "client/app/LayerLinks.h"
#include "client/app/Main.h"
#include "client/core/AudioManager.h"
#include "client/core/ExternalAssets.h"
#include "client/core/Fhelper.h"
#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/ImageGallery.h"
#include "client/core/Msg.h"
#include "client/core/SignInBridge.h"
#include "client/data/LocalStorage.h"
#include "client/data/Logger.h"
#include "client/data/PPrefs.h"
#include "client/journey/CreateJourney.h"
#include "client/journey/JourneyMap.h"
#include "client/journey/JourneyScreen.h"
#include "client/match/Game.h"
#include "client/match/Room.h"
#include "client/net/Request.h"
#include "client/net/Server.h"
#include "client/net/SocketServer.h"
#include "client/quiz/CreateQuiz.h"
#include "client/quiz/QuizAnswer.h"
#include "client/quiz/QuizScreen.h"
#include "client/quiz/ShareSheet.h"
#include "client/rooms/Lobby.h"
#include "client/rooms/Result.h"
#include "client/rooms/RoomChannel.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/ChestScreen.h"
#include "client/ui/DailyBonusScreen.h"
#include "client/ui/DragUI.h"
#include "client/ui/HomeScreen.h"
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
    // Then the objects: their components still refer to the instances below.
    engine::World::Reset();
    // Then the single instances, top layer first.
    Main::Reset();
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
    HomeScreen::Reset();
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
    ImageGallery::Reset();
    Fhelper::Reset();
    Global::Reset();
    LocalStorage::ResetRegistry();
    PPrefs::Reset();
    LinkLayers();
}

}  // namespace vorn
