#include "client/rooms/RoomChannel.h"

#include <utility>

#include "engine/platform/Log.h"

namespace vorn {

namespace {

// The main channel. Until the channel lands it has nothing to carry: the
// room's tasks are kept nowhere and its sends are dropped, as a channel that
// is not open drops them.
RoomChannel::Ops MainChannel() {
    return {
        .on = [](const std::string&, RoomChannel::Handler) {},
        .send =
            [](const std::string& task, const JSON&) {
                engine::Log::Warning("RoomChannel: no channel, " + task + " dropped");
            },
        .isOpen = [] { return false; },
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
