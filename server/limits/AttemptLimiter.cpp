/*
 * Works out how long a key must wait from the count and last time held for it in memory. WaitMs
 * only reads and Record only counts, so a caller asks first and records only attempts that went
 * ahead. No timer clears old counts: they are ignored when read, restarted by the next Record and
 * erased when MakeRoom needs space.
 */
#include "server/limits/AttemptLimiter.h"

#include <algorithm>
#include <vector>

namespace server {

AttemptLimiter::AttemptLimiter(const Clock& clock, Rule rule, std::size_t maxKeys)
    : clock_(clock), rule_(rule), maxKeys_(std::max<std::size_t>(maxKeys, 1)) {}

int64_t AttemptLimiter::WaitFor(const Entry& entry, int64_t nowMs) const {
    if (nowMs - entry.lastMs >= rule_.windowMs) return 0;  // forgotten
    if (entry.count < rule_.freeAttempts) return 0;
    int64_t until = entry.lastMs + rule_.windowMs;
    if (rule_.baseDelayMs > 0) {
        // The cap keeps the shift below the width of int64_t. With 5 free attempts, a base of 1000
        // and a maximum of 60000, count 5 waits 1 second, 7 waits 4 and 11 is cut from 64 to 60.
        const int doublings = std::min(entry.count - rule_.freeAttempts, 40);
        const int64_t delay = std::min(rule_.baseDelayMs << doublings, rule_.maxDelayMs);
        // A delay never outlasts the window, after which the count is forgotten anyway.
        until = std::min(until, entry.lastMs + delay);
    }
    return std::max<int64_t>(until - nowMs, 0);
}

int64_t AttemptLimiter::WaitMs(const std::string& key) const {
    const auto it = entries_.find(key);
    return it == entries_.end() ? 0 : WaitFor(it->second, clock_.NowMs());
}

void AttemptLimiter::Record(const std::string& key) {
    const int64_t nowMs = clock_.NowMs();
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        if (entries_.size() >= maxKeys_) MakeRoom(nowMs);
        it = entries_.emplace(key, Entry{}).first;
    }
    Entry& entry = it->second;
    if (nowMs - entry.lastMs >= rule_.windowMs) entry.count = 0;
    ++entry.count;
    entry.lastMs = nowMs;
}

void AttemptLimiter::MakeRoom(int64_t nowMs) {
    std::erase_if(entries_,
                  [&](const auto& item) { return nowMs - item.second.lastMs >= rule_.windowMs; });
    if (entries_.size() < maxKeys_) return;
    // Still full of live counts: drop the oldest tenth in one pass, so that
    // a flood pays this once per many new keys.
    std::vector<int64_t> times;
    times.reserve(entries_.size());
    for (const auto& item : entries_) times.push_back(item.second.lastMs);
    const std::size_t drop = std::max<std::size_t>(entries_.size() / 10, 1);
    std::nth_element(times.begin(), times.begin() + (drop - 1), times.end());
    const int64_t cutoff = times[drop - 1];
    // Keys sharing the cutoff time go too, so more than a tenth may be dropped.
    std::erase_if(entries_, [&](const auto& item) { return item.second.lastMs <= cutoff; });
}

}  // namespace server
