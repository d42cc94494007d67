#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace server {

// At most `limit` events per key in each window of `windowMs` (a fixed window
// that starts at a key's first event). Keys are outside input, so the table
// is pruned of finished windows as it grows. Used on one thread.
class RateLimit {
  public:
    RateLimit(int limit, int64_t windowMs) : limit_(limit), windowMs_(windowMs) {}

    // Counts an event of `key` at `nowMs`; false (and not counted) when the
    // key has used its window up.
    bool Allow(const std::string& key, int64_t nowMs);
    // Milliseconds until `key` may have an event again; 0 when it may now.
    int64_t RetryAfterMs(const std::string& key, int64_t nowMs) const;

    std::size_t KeyCount() const { return windows_.size(); }

  private:
    struct Window {
        int64_t startMs = 0;
        int count = 0;
    };
    void Prune(int64_t nowMs);

    int limit_;
    int64_t windowMs_;
    std::size_t pruneAt_ = 1024;
    std::unordered_map<std::string, Window> windows_;
};

}  // namespace server
