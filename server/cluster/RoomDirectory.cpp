/*
 * Records in Redis which instance holds a room, as one expiring key per room. Claim writes the key
 * only when it is free, and Renew extends it only while it still names this instance. The check
 * and the change happen in one Redis step, so two instances cannot both win a free key.
 */
#include "server/cluster/RoomDirectory.h"

#include "server/cluster/ClusterKeys.h"

namespace server {

namespace {
// Re-arms KEYS[1] for ARGV[2] seconds only while it holds ARGV[1].
constexpr const char* kRenewIfOwnScript =
    "if redis.call('GET', KEYS[1]) == ARGV[1] then "
    "return redis.call('EXPIRE', KEYS[1], ARGV[2]) else return 0 end";
}  // namespace

std::string RoomDirectory::Claim(const std::string& ownerKey) {
    const std::string key = keys_.Room(ownerKey);
    for (int attempt = 0;; ++attempt) {
        // NX makes the reply Nil when the key exists. If this instance already holds it, the GET
        // below returns its own name and the expiry is not extended.
        RedisReply set =
            redis_.Command({"SET", key, instance_, "NX", "EX", std::to_string(ttlSeconds_)});
        if (!set.IsNil()) return instance_;
        RedisReply holder = redis_.Command({"GET", key});
        if (!holder.IsNil()) return holder.text;
        // The claim ran out between the two commands: claim it again.
        if (attempt == 3) throw ClusterError("room claim of " + ownerKey + " keeps changing");
    }
}

bool RoomDirectory::Renew(const std::string& ownerKey) {
    // EXPIRE answers 1 when it set the time; a missing key or another holder gives 0.
    return redis_
               .Command({"EVAL", kRenewIfOwnScript, "1", keys_.Room(ownerKey), instance_,
                         std::to_string(ttlSeconds_)})
               .integer == 1;
}

void RoomDirectory::Release(const std::string& ownerKey) {
    redis_.Command({"EVAL", kDeleteIfOwnScript, "1", keys_.Room(ownerKey), instance_});
}

std::optional<std::string> RoomDirectory::HolderOf(const std::string& ownerKey) {
    RedisReply reply = redis_.Command({"GET", keys_.Room(ownerKey)});
    if (reply.IsNil()) return std::nullopt;
    return reply.text;
}

}  // namespace server
