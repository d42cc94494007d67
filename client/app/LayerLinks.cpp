#include "client/app/LayerLinks.h"

#include <utility>

#include "client/app/Main.h"
#include "client/core/ExternalAssets.h"
#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/data/Logger.h"
#include "client/net/Request.h"
#include "client/net/Server.h"
#include "client/net/ServerFunctions.h"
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
    GlobalQueries::LinkRootScreens([](const std::string& name, bool open) {
        return open ? ScreenUI::OpenRootScreen(name) : ScreenUI::CloseRootScreen(name);
    });
}

}  // namespace vorn
