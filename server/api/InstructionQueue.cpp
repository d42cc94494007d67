/*
 * Holds instructions per user under one mutex; Take moves the list out and erases the entry, so
 * each instruction is handed out once and idle users take no room.
 */
#include "server/api/InstructionQueue.h"

namespace server {

void InstructionQueue::Push(int64_t userId, Json instruction) {
    std::lock_guard lock(mutex_);
    pending_[userId].push_back(std::move(instruction));
}

std::vector<Json> InstructionQueue::Take(int64_t userId) {
    std::lock_guard lock(mutex_);
    auto it = pending_.find(userId);
    if (it == pending_.end()) return {};
    std::vector<Json> out = std::move(it->second);
    pending_.erase(it);
    return out;
}

}  // namespace server
