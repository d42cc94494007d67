// Main: every frame — the real-time channel and the back key.

#include "client/app/Main.h"
#include "client/app/MainStartupState.h"
#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/net/SocketServer.h"
#include "client/ui/MsgScreen.h"
#include "client/ui/ScreenUI.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"

namespace vorn {

void Main::Update() {
    if (SocketServer* channel = SocketServer::mainC()) channel->SocketUpdate();
    if (engine::Input::WasBackPressed()) RouteBack();
}

void Main::RouteBack() {
    if (Global::isLoadScreenOpen() || Global::isLockScreenOpen()) return;
    if (Msg::IsOpen()) {
        if (MsgScreen* box = MsgScreen::instance().Get()) {
            box->BackMethod();
        } else {
            Msg::CloseMsg(false);
        }
        return;
    }
    // The user search screen joins this list when it exists.
    if (ScreenUI* sponsor = SponsorScreen(); sponsor && sponsor->isOpen) {
        sponsor->BackMethod();
        return;
    }
    ScreenUI* top = ScreenUI::root().Get();
    if (!top) return;
    if (ScreenUI* current = top->currentScreen.Get()) current->BackMethod();
}

}  // namespace vorn
