// Main: every frame — the real-time channel and the back key.

#include "client/core/Global.h"
#include "client/core/Main.h"
#include "client/rooms/SocketServer.h"
#include "client/ui/Msg.h"
#include "client/ui/MsgScreen.h"
#include "client/ui/ScreenUI.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"

// Runs once per frame; the key is routed only in the frame in which the press is reported.
void Main::Update() {
    SocketServer::SocketUpdate();
    if (engine::Input::WasBackPressed()) RouteBack();
}

// Offers the key to one receiver, from the topmost layer down: the message box, the sponsor screen
// inside Home, then the current screen. A load or lock screen swallows it, so a waiting state
// can't be left this way.
void Main::RouteBack() {
    if (Global::isLoadScreenOpen || Global::isLockScreenOpen) return;
    if (Msg::IsOpen()) {
        if (MsgScreen* box = MsgScreen::instance.Get()) {
            box->BackMethod();
        } else {
            // Without a screen to handle the key, it counts as the "no" answer.
            Msg::CloseMsg(false);
        }
        return;
    }
    ScreenUI* top = ScreenUI::root.Get();
    if (!top) return;
    // The user search screen joins this list when it exists.
    if (auto home = top->screens.find("Home"); home != top->screens.end() && home->second) {
        auto sponsor = home->second->screens.find(SPONSOR_SCREEN);
        if (sponsor != home->second->screens.end() && sponsor->second && sponsor->second->isOpen) {
            sponsor->second->BackMethod();
            return;
        }
    }
    if (ScreenUI* current = top->currentScreen.Get()) current->BackMethod();
}
