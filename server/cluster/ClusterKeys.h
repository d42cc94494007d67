#pragma once

#include <cstdint>
#include <string>

namespace server {

// The Redis keys of one cluster, all under its prefix ("vorn:" unless the
// setting redis.prefix says otherwise, for clusters sharing one Redis).
class ClusterKeys {
  public:
    explicit ClusterKeys(std::string prefix = "vorn:") : prefix_(std::move(prefix)) {}

    // → the instance the user is connected to
    std::string User(int64_t userId) const { return prefix_ + "user:" + std::to_string(userId); }
    // a list of messages for that instance
    std::string Inbox(const std::string& instance) const { return prefix_ + "inbox:" + instance; }
    // → its address, while it lives
    std::string Instance(const std::string& instance) const {
        return prefix_ + "instance:" + instance;
    }
    // → the instance that holds that room
    std::string Room(const std::string& ownerKey) const { return prefix_ + "room:" + ownerKey; }

  private:
    std::string prefix_;
};

// Deletes KEYS[1] only while it still holds ARGV[1]: an instance never
// removes what another has written since.
inline constexpr const char* kDeleteIfOwnScript =
    "if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) "
    "else return 0 end";

}  // namespace server
