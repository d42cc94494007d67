/*
 * Joins one instance to the cluster over a shared Redis connection. The constructor writes the
 * instance's entry, and Heartbeat must then run more often than ttlSeconds, or the entry and its
 * users' presence expire. StartInbox opens the message thread on a connection of its own. Stop
 * ends only that thread; Leave is the separate step that removes the entry.
 */
#include "server/cluster/ClusterLink.h"

#include "server/cluster/ClusterKeys.h"

namespace server {

namespace {
constexpr int kCommandTimeoutMs = 2000;
}

ClusterLink::ClusterLink(ClusterConfig config)
    : config_(std::move(config)),
      keys_(config_.keyPrefix),
      redis_(config_.redisUrl, config_.redisPassword, kCommandTimeoutMs),
      presence_(redis_, keys_, config_.instance, config_.ttlSeconds),
      rooms_(redis_, keys_, config_.instance, config_.ttlSeconds) {
    Heartbeat({});
}

ClusterLink::~ClusterLink() {
    Stop();
}

void ClusterLink::StartInbox(ClusterInbox::Handler handler) {
    if (inbox_) return;
    inbox_ = std::make_unique<ClusterInbox>(config_.redisUrl, config_.redisPassword, keys_,
                                            config_.instance, std::move(handler));
    inbox_->Start();
}

void ClusterLink::Stop() {
    if (inbox_) inbox_->Stop();
}

std::optional<std::string> ClusterLink::ElsewhereOf(int64_t userId) {
    auto where = presence_.Where(userId);
    // A user on this instance gives nullopt just like one who is offline, so nullopt alone does
    // not mean offline.
    if (!where || *where == config_.instance) return std::nullopt;
    return where;
}

void ClusterLink::Send(const std::string& instance, const std::string& message) {
    ClusterInbox::Send(redis_, keys_, instance, message);
}

std::optional<std::string> ClusterLink::AddressOf(const std::string& instance) {
    RedisReply reply = redis_.Command({"GET", keys_.Instance(instance)});
    if (reply.IsNil()) return std::nullopt;
    return reply.text;
}

void ClusterLink::Heartbeat(const std::vector<int64_t>& users) {
    redis_.Command({"SET", keys_.Instance(config_.instance), config_.address, "EX",
                    std::to_string(config_.ttlSeconds)});
    presence_.Refresh(users);
}

void ClusterLink::Leave() {
    // The script compares the address, so an entry rewritten under the same name with another
    // address stays.
    redis_.Command(
        {"EVAL", kDeleteIfOwnScript, "1", keys_.Instance(config_.instance), config_.address});
}

}  // namespace server
