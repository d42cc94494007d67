/*
 * Stores each user's instance name under a Redis key that expires; Online and Refresh both write
 * it, so the last writer wins.
 */
#include "server/cluster/ClusterPresence.h"

#include "server/cluster/ClusterKeys.h"

namespace server {

void ClusterPresence::Online(int64_t userId) {
    redis_.Command({"SET", keys_.User(userId), instance_, "EX", std::to_string(ttlSeconds_)});
}

void ClusterPresence::Offline(int64_t userId) {
    // A user who moved from instance A to B keeps B's entry when A calls this late.
    redis_.Command({"EVAL", kDeleteIfOwnScript, "1", keys_.User(userId), instance_});
}

void ClusterPresence::Refresh(const std::vector<int64_t>& userIds) {
    for (int64_t userId : userIds) Online(userId);
}

std::optional<std::string> ClusterPresence::Where(int64_t userId) {
    RedisReply reply = redis_.Command({"GET", keys_.User(userId)});
    if (reply.IsNil()) return std::nullopt;
    return reply.text;
}

}  // namespace server
