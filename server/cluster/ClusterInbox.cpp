/*
 * Delivers messages between instances through Redis lists. Send appends to the target's list over
 * the caller's connection, while Run, on its own thread, opens a second connection, blocks in
 * BLPOP and passes each message to the handler. When the connection fails, Run waits and opens a
 * new one. Stop uses stopping_ and reading_, shared under mutex_, to reach a thread that is
 * blocked or pausing.
 */
#include "server/cluster/ClusterInbox.h"

#include <chrono>
#include <memory>

#include "engine/platform/Log.h"
#include "server/cluster/ClusterKeys.h"

namespace server {

namespace {
// One script pushes and sets the expiry together, so a sender that dies in between cannot leave a
// list that stays forever.
constexpr const char* kPushScript =
    "redis.call('RPUSH', KEYS[1], ARGV[1]); return redis.call('EXPIRE', KEYS[1], ARGV[2])";
constexpr int kConnectTimeoutMs = 2000;
constexpr int kRetryMs = 1000;
}  // namespace

ClusterInbox::ClusterInbox(std::string url, std::string password, ClusterKeys keys,
                           std::string instance, Handler handler)
    : url_(std::move(url)),
      password_(std::move(password)),
      keys_(std::move(keys)),
      instance_(std::move(instance)),
      handler_(std::move(handler)) {}

ClusterInbox::~ClusterInbox() {
    Stop();
}

void ClusterInbox::Start() {
    if (thread_.joinable()) return;
    stopping_ = false;
    thread_ = std::thread([this] { Run(); });
}

void ClusterInbox::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        if (reading_) reading_->Interrupt();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ClusterInbox::Send(RedisConnection& redis, const ClusterKeys& keys,
                        const std::string& instance, const std::string& message) {
    redis.Command(
        {"EVAL", kPushScript, "1", keys.Inbox(instance), message, std::to_string(kKeepSeconds)});
}

bool ClusterInbox::Pause(int ms) {
    std::unique_lock lock(mutex_);
    return !wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

void ClusterInbox::Run() {
    const std::string key = keys_.Inbox(instance_);
    bool warned = false;
    for (;;) {
        std::unique_ptr<RedisConnection> redis;
        try {
            redis = std::make_unique<RedisConnection>(url_, password_, kConnectTimeoutMs);
            redis->SetTimeout(0);  // BLPOP waits as long as it takes
        } catch (const ClusterError& e) {
            if (!warned) engine::Log::Warning(std::string("cluster inbox: ") + e.what());
            warned = true;
            if (!Pause(kRetryMs)) return;
            continue;
        }
        {
            std::lock_guard lock(mutex_);
            // A Stop during the connect found reading_ null and had nothing to interrupt; without
            // this check BLPOP could block for good and Stop would hang in join.
            if (stopping_) return;
            reading_ = redis.get();
        }
        warned = false;
        try {
            for (;;) {
                RedisReply reply = redis->Command({"BLPOP", key, "0"});
                if (reply.kind != RedisReply::Kind::Array || reply.items.size() != 2) continue;
                try {
                    handler_(std::move(reply.items[1].text));
                } catch (const std::exception& e) {
                    // BLPOP has already removed the message, so a failed one is logged and not
                    // tried again.
                    engine::Log::Error(std::string("cluster inbox: a message failed: ") + e.what());
                }
            }
        } catch (const ClusterError& e) {
            std::lock_guard lock(mutex_);
            // Cleared before redis is destroyed at the end of this pass, so Stop cannot interrupt
            // a connection that is gone.
            reading_ = nullptr;
            if (stopping_) return;
            engine::Log::Warning(std::string("cluster inbox: ") + e.what());
        }
        if (!Pause(kRetryMs)) return;
    }
}

}  // namespace server
