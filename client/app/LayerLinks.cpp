#include "client/app/LayerLinks.h"

#include <utility>

#include "client/app/DeepLinkTargets.h"
#include "client/app/Main.h"
#include "client/core/ExternalAssets.h"
#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/dashboard/Dashboard.h"
#include "client/data/Logger.h"
#include "client/home/Categories.h"
#include "client/home/PlayEntries.h"
#include "client/journey/JourneyMap.h"
#include "client/journey/JourneyScreen.h"
#include "client/match/Game.h"
#include "client/net/Request.h"
#include "client/net/Server.h"
#include "client/net/ServerFunctions.h"
#include "client/net/SocketServer.h"
#include "client/quiz/QuizAnswer.h"
#include "client/quiz/QuizScreen.h"
#include "client/rooms/Lobby.h"
#include "client/rooms/RoomOnline.h"
#include "client/ui/ScreenUI.h"

namespace vorn {

void LinkLayers() {
    Logger::Link({
        .upload =
            [](const JSON& body, std::function<void(JSON)> done, std::function<void(JSON)> failed) {
                Request::Send(Server::serverURL() + Route::sendLogs, body, std::move(done),
                              std::move(failed));
            },
        .secret = [] { return Server::token(); },
        .closing = [] { return Global::onClosing(); },
        // The server's "sendLogs" instruction uploads the log once it is open.
        .started = [] { Server::SetSendLogs([] { Logger::Send(nullptr); }); },
    });
    ExternalAssets::Link({
        .serverURL = [] { return Server::serverURL(); },
        .offlineMode = [] { return Server::offlineMode(); },
    });
    GameStaticData::OnStarted([] {
        if (Main::isLoadingContent() && Main::instance()) Main::instance()->ContentLoaded();
    });
    // The online room is told when the main channel is signed in and when it
    // drops; a late answer shows the channel's overlay only while the user is
    // in a room.
    SocketServer::LinkOnlineRoom({
        .connected =
            [] {
                if (RoomOnline* room = RoomOnline::Get()) room->Connected();
            },
        .disconnected =
            [] {
                if (RoomOnline* room = RoomOnline::Get()) room->Disconnected();
            },
        .inRoom =
            [] {
                const RoomOnline* room = RoomOnline::Get();
                return room && room->IsInRoom();
            },
    });
    // The match and the lobby step through the category screen above them.
    Game::LinkClearCategorySteps([] { Categories::ClearScreenCategoryStack(); });
    Lobby::LinkCategoryScreen(
        [] {
            // An invitation's room may be another category than the last
            // chosen: single-player goes on in the lobby's.
            if (const RoomOnline* room = RoomOnline::Get();
                room && room->category.IsMap() && room->category.HasKey("id")) {
                Categories::SetSelectedCategory(room->category);
            }
            if (Categories* page = Categories::instance()) page->OpenNumRoundsSingle();
        },
        [] { Categories::BackScreenCategory(); });
    // A quiz or a journey by PIN, from the home screen's entries and from a link.
    PlayEntries::Link({
        .enterQuiz = [](const std::string& pin) { QuizScreen::EnterQuizByPin(pin); },
        .enterJourney = [](const std::string& pin) { JourneyScreen::EnterJourney(pin); },
    });
    // The item menus of the quiz and journey pages open their dashboards.
    QuizScreen::SetOnOpenDashboard(
        [](const std::string& quizId) { Dashboard::OpenDasboardQuiz(quizId); });
    JourneyScreen::SetOnOpenDashboard(
        [](const std::string& journeyId) { Dashboard::OpenDasboardJourney(journeyId); });
    DeepLinkTargets::SetOpenQuiz([](const std::string& pin) { QuizScreen::EnterQuizByPin(pin); });
    DeepLinkTargets::SetOpenJourney(
        [](const std::string& pin) { JourneyScreen::EnterJourney(pin); });
    // The end of a journey's quiz goes back to its map.
    QuizAnswer::SetOnReturnToJourney(
        [](JSON response) { JourneyMap::ReturnToJourneyScreen(response); });
    GlobalQueries::LinkRootScreens([](const std::string& name, bool open) {
        return open ? ScreenUI::OpenRootScreen(name) : ScreenUI::CloseRootScreen(name);
    });
}

}  // namespace vorn
