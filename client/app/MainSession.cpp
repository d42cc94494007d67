// Main: what follows a session — the home screen and its start-up chain.

#include <exception>

#include "client/app/Main.h"
#include "client/app/MainStartupState.h"
#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/home/Categories.h"
#include "client/menu/PopupScreen.h"
#include "client/social/League.h"
#include "client/social/Ranking.h"
#include "client/net/Server.h"
#include "client/net/SocketServer.h"
#include "client/ui/DailyBonusScreen.h"
#include "client/ui/NewLevelScreen.h"
#include "client/ui/ScreenUI.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"

namespace vorn {

// Both ways into a session end here: the callback set on the log-in screen and the saved log-in
// tried by StartScene. Home is opened before the start chain is handed over, because the sponsor
// screen is looked up among Home's own screens.
void Main::StartAfterSession() {
    Server::UpdateLocalValues();
    Server::LoadLocalQuestions();
    Server::onServerStateChange().Raise();
    Categories::FillCategoriesList();
    Ranking::InitCategoriesTopBar();
    League::Init();
    if (SocketServer* channel = SocketServer::mainC()) channel->Connect();
    // A failure is only logged, so the splash is still hidden and the chain still runs.
    try {
        ScreenUI::OpenRootScreen("Home");
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Main: ") + e.what());
    }
    if (startup.instance) {
        if (engine::GameObject* splash = startup.instance->LoadingAnim.Get())
            splash->SetActive(false);
    }
    Msg::AfterMsg(&Main::RunStartChain);
}

// Each step receives the rest of the chain as its callback; a step that never calls it leaves the
// flag false and any deep link pending.
void Main::RunStartChain() {
    TryShowSponsorIntros(SPONSOR_TRIES, [] {
        // The sponsor step can finish with the loading screen still up.
        Global::LoadScreen(false);
        CheckAgreeTermsConditions([] {
            PopupScreen::CheckPopup([] {
                DailyBonusScreen::CheckDailyBonus([] {
                    NewLevelScreen::CheckNewLevel([] {
                        // Must be set before CheckDeepLink, which returns at once while it is
                        // false.
                        startup.isFullyLoadedAndLoggedAndShowedAllStartMessages = true;
                        CheckDeepLink();
                    });
                });
            });
        });
    });
}

}  // namespace vorn
