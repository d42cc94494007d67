/*
 * Lets one client own a local socket in the data folder and receive the links sent by later
 * starts. Listen claims the socket and adds an input hook that polls it each frame; received links
 * go to Main. The socket and the hook id share one state, which Reset clears as a whole.
 */
#include "client/app/LinkInbox.h"

#include <memory>

#include "client/app/Main.h"
#include "engine/app/Engine.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/LocalMessageSocket.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace {

struct InboxState {
    std::unique_ptr<engine::LocalMessageSocket> socket;
    engine::Engine::HookId hook = 0;
};
InboxState state;

}  // namespace

std::string LinkInbox::SocketPath() {
    return engine::DataFolder::GetFilePath(SOCKET_NAME);
}

bool LinkInbox::HandToRunning(const std::string& link) {
    return engine::LocalMessageSocket::Send(SocketPath(), link);
}

bool LinkInbox::Listen() {
    if (IsListening()) return true;
    auto socket = std::make_unique<engine::LocalMessageSocket>();
    switch (socket->Listen(SocketPath())) {
        case engine::LocalMessageSocket::Claim::Owned:
            break;
        case engine::LocalMessageSocket::Claim::Taken:
            engine::Log::Warning("LinkInbox: another client takes the links of this data folder");
            return false;
        case engine::LocalMessageSocket::Claim::Failed:
            return false;
    }
    // State is stored only after the claim has succeeded, so a refused client keeps no socket and
    // no hook.
    state.socket = std::move(socket);
    state.hook = engine::Engine::AddHook(engine::FramePhase::Input, [] {
        if (!state.socket) return;
        state.socket->Poll([](const std::string& link) { Main::Instance_LinkActivated(link); });
    });
    return true;
}

bool LinkInbox::IsListening() {
    return state.socket && state.socket->IsListening();
}

void LinkInbox::Reset() {
    // Removed before the state is cleared, since the id is kept there; 0 means no hook was added.
    if (state.hook != 0) engine::Engine::RemoveHook(state.hook);
    state = InboxState{};
}

}  // namespace vorn
