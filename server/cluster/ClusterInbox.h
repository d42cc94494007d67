#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "server/cluster/ClusterKeys.h"
#include "server/cluster/RedisConnection.h"

namespace server {

// Messages between instances: each instance reads its own Redis list
// ("vorn:inbox:<instance>") on a thread of its own and hands every message
// to `handler` on that thread (the server posts it to its I/O thread). A
// list outlives a short Redis or network hiccup; an inbox nobody reads (its
// instance died) expires kKeepSeconds after the last message.
class ClusterInbox {
  public:
    static constexpr int kKeepSeconds = 60;
    using Handler = std::function<void(std::string message)>;

    ClusterInbox(std::string url, std::string password, ClusterKeys keys, std::string instance,
                 Handler handler);
    ~ClusterInbox();
    ClusterInbox(const ClusterInbox&) = delete;
    ClusterInbox& operator=(const ClusterInbox&) = delete;

    void Start();
    // Waits for the reading thread; messages not read yet stay in the list.
    void Stop();

    // Puts `message` in `instance`'s inbox.
    static void Send(RedisConnection& redis, const ClusterKeys& keys, const std::string& instance,
                     const std::string& message);

  private:
    void Run();
    // Sleeps up to `ms` unless stopped; false once stopping.
    bool Pause(int ms);

    std::string url_;
    std::string password_;
    ClusterKeys keys_;
    std::string instance_;
    Handler handler_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    RedisConnection* reading_ = nullptr;  // the connection of a BLPOP under way
};

}  // namespace server
