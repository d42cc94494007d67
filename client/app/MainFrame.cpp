// Main: every frame — the real-time channel and the back key.

#include "client/app/Main.h"
#include "client/app/MainStartupState.h"
#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/core/OAuthLoopback.h"
#include "client/net/SocketServer.h"
#include "client/ui/ChestScreen.h"
#include "client/ui/DailyBonusScreen.h"
#include "client/ui/MsgScreen.h"
#include "client/ui/NewLevelScreen.h"
#include "client/ui/ScreenUI.h"
#include "client/ui/SearchUserScreen.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"

namespace vorn {

void Main::Update() {
    if (SocketServer* channel = SocketServer::mainC()) channel->SocketUpdate();
    if (engine::Input::WasBackPressed()) RouteBack();
}

void Main::RouteBack() {
    // A sign-in waiting in the browser holds the loading overlay up: the key
    // gives it up instead of leaving the user to wait for its time limit.
    if (OAuthLoopback::IsRunning()) {
        OAuthLoopback::Cancel();
        return;
    }
    if (Global::isLoadScreenOpen() || Global::isLockScreenOpen()) return;
    if (Msg::IsOpen()) {
        if (MsgScreen* box = MsgScreen::instance().Get()) {
            box->BackMethod();
        } else {
            Msg::CloseMsg(false);
        }
        return;
    }
    if (SearchUserScreen* search = SearchUserScreen::instance(); search && search->isOpen) {
        search->BackMethod();
        return;
    }
    if (ScreenUI* sponsor = SponsorScreen(); sponsor && sponsor->isOpen) {
        sponsor->BackMethod();
        return;
    }
    // The reward screens open over the others (partial), so the key goes to
    // whichever is up.
    for (ScreenUI* reward : {static_cast<ScreenUI*>(DailyBonusScreen::instance().Get()),
                             static_cast<ScreenUI*>(ChestScreen::instance().Get()),
                             static_cast<ScreenUI*>(NewLevelScreen::instance().Get())}) {
        if (reward && reward->isOpen) {
            reward->BackMethod();
            return;
        }
    }
    ScreenUI* top = ScreenUI::root().Get();
    if (!top) return;
    if (ScreenUI* current = top->currentScreen.Get()) current->BackMethod();
}

}  // namespace vorn
