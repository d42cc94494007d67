#pragma once

#include <functional>
#include <string>

#include "client/data/JSON.h"

namespace vorn {

// What the online room needs of the real-time channel: the handler of a
// task, sending a task, and whether a send goes out at all (the channel
// drops tasks silently while it is not open). Bound to the main channel
// "MainC"; tests may put a channel of their own.
class RoomChannel {
  public:
    using Handler = std::function<void(const JSON& payload)>;
    struct Ops {
        std::function<void(const std::string& task, Handler handler)> on;
        std::function<void(const std::string& task, const JSON& payload)> send;
        std::function<bool()> isOpen;
    };

    static void On(const std::string& task, Handler handler);
    static void Send(const std::string& task, const JSON& payload);
    static bool IsOpen();

    // Replaces the channel (tests).
    static void Use(Ops ops);
    // Back to the main channel.
    static void Reset();
};

}  // namespace vorn
