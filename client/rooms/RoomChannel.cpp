/*
 * Passes each room task to a replaceable set of three functions held by Current(), so callers
 * never touch the socket themselves. The default set looks up the main channel on every call. Use
 * swaps the whole set and Reset builds the default again; neither carries over handlers registered
 * before.
 */
#include "client/rooms/RoomChannel.h"

#include <utility>

#include "client/net/SocketServer.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace {

// The main channel "MainC".
RoomChannel::Ops MainChannel() {
    // No channel pointer is kept, so the set may be built before the channel exists and follows a
    // later replacement. A missing channel logs an error for On but drops a Send quietly.
    return {
        .on =
            [](const std::string& task, RoomChannel::Handler handler) {
                SocketServer* channel = SocketServer::mainC();
                if (!channel) {
                    engine::Log::Error("RoomChannel: no main channel for " + task);
                    return;
                }
                channel->On(task,
                            [handler = std::move(handler)](JSON payload) { handler(payload); });
            },
        .send =
            [](const std::string& task, const JSON& payload) {
                if (SocketServer* channel = SocketServer::mainC()) channel->Send(task, payload);
            },
        .isOpen =
            [] {
                const SocketServer* channel = SocketServer::mainC();
                if (!channel) return false;
                const SocketStatus status = channel->connectionStatus();
                // A channel still logging in already counts as open.
                return status == SocketStatus::TRYINGLOGIN || status == SocketStatus::CONNECTED;
            },
    };
}

RoomChannel::Ops& Current() {
    static RoomChannel::Ops ops = MainChannel();
    return ops;
}

}  // namespace

void RoomChannel::On(const std::string& task, Handler handler) {
    if (Current().on) Current().on(task, std::move(handler));
}

void RoomChannel::Send(const std::string& task, const JSON& payload) {
    if (Current().send) Current().send(task, payload);
}

bool RoomChannel::IsOpen() {
    return Current().isOpen && Current().isOpen();
}

void RoomChannel::Use(Ops ops) {
    Current() = std::move(ops);
}

void RoomChannel::Reset() {
    Current() = MainChannel();
}

}  // namespace vorn
