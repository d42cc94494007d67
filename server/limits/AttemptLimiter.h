#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "server/util/Clock.h"

namespace server {

// Counts attempts per key (an account, a client address) and says how long a
// key must wait before its next one. The first `freeAttempts` cost nothing;
// after them a key either waits until its count is forgotten (a hard limit,
// `baseDelayMs` 0), or waits a delay that starts at `baseDelayMs` and doubles
// with each further attempt, up to `maxDelayMs`. A count is forgotten
// `windowMs` after the key's last counted attempt. Attempts refused for
// waiting are not counted. Used on the I/O thread only.
class AttemptLimiter {
  public:
    struct Rule {
        int freeAttempts = 5;
        int64_t windowMs = 15 * 60 * 1000;
        int64_t baseDelayMs = 0;
        int64_t maxDelayMs = 0;
    };

    // At most `maxKeys` keys are kept: past that, forgotten counts are
    // dropped, then the oldest ones, so that a flood of new keys cannot
    // exhaust memory.
    AttemptLimiter(const Clock& clock, Rule rule, std::size_t maxKeys = 100'000);

    // Milliseconds `key` must wait before its next attempt; 0 = now.
    int64_t WaitMs(const std::string& key) const;
    void Record(const std::string& key);
    void Forget(const std::string& key) { entries_.erase(key); }
    std::size_t Size() const { return entries_.size(); }

  private:
    struct Entry {
        int count = 0;
        int64_t lastMs = 0;
    };

    int64_t WaitFor(const Entry& entry, int64_t nowMs) const;
    void MakeRoom(int64_t nowMs);

    const Clock& clock_;
    Rule rule_;
    std::size_t maxKeys_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace server
