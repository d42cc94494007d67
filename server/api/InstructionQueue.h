#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "server/api/Json.h"

namespace server {

// Server instructions waiting for the next "/app" response of a user, each
// {"instruction": name, "params": value}. Safe to fill from another thread
// (tests queue them while the server runs).
class InstructionQueue {
  public:
    void Push(int64_t userId, Json instruction);
    // Removes and returns the user's pending instructions, oldest first.
    std::vector<Json> Take(int64_t userId);

  private:
    std::mutex mutex_;
    std::map<int64_t, std::vector<Json>> pending_;
};

}  // namespace server
