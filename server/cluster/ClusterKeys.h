#pragma once

#include <cstdint>
#include <string>

namespace server {

// The Redis keys of the cluster, all under "vorn:".
namespace ClusterKeys {
inline std::string User(int64_t userId) {
    return "vorn:user:" + std::to_string(userId);  // → the instance the user is connected to
}
inline std::string Inbox(const std::string& instance) {
    return "vorn:inbox:" + instance;  // a list of messages for that instance
}
inline std::string Instance(const std::string& instance) {
    return "vorn:instance:" + instance;  // → its address, while it lives
}
inline std::string Room(const std::string& ownerKey) {
    return "vorn:room:" + ownerKey;  // → the instance that holds that room
}
}  // namespace ClusterKeys

// Deletes KEYS[1] only while it still holds ARGV[1]: an instance never
// removes what another has written since.
inline constexpr const char* kDeleteIfOwnScript =
    "if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) "
    "else return 0 end";

}  // namespace server
