#include "server/util/RateLimit.h"

#include <algorithm>
#include <iterator>

namespace server {

bool RateLimit::Allow(const std::string& key, int64_t nowMs) {
    if (windows_.size() >= pruneAt_) Prune(nowMs);
    Window& window = windows_[key];
    if (window.count == 0 || nowMs - window.startMs >= windowMs_ || nowMs < window.startMs) {
        window = {nowMs, 0};
    }
    if (window.count >= limit_) return false;
    ++window.count;
    return true;
}

int64_t RateLimit::RetryAfterMs(const std::string& key, int64_t nowMs) const {
    auto it = windows_.find(key);
    if (it == windows_.end() || it->second.count < limit_) return 0;
    const int64_t left = it->second.startMs + windowMs_ - nowMs;
    return left > 0 ? left : 0;
}

void RateLimit::Prune(int64_t nowMs) {
    for (auto it = windows_.begin(); it != windows_.end();) {
        it = nowMs - it->second.startMs >= windowMs_ ? windows_.erase(it) : std::next(it);
    }
    // Live keys stay; the next prune waits until the table has doubled, so
    // pruning costs a constant per event however many keys are live.
    pruneAt_ = std::max<std::size_t>(1024, windows_.size() * 2);
}

}  // namespace server
