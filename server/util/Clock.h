#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace server {

// The server's wall clock in milliseconds since 1970-01-01 UTC. Injected, so
// tests step time instead of waiting.
class Clock {
  public:
    using Source = std::function<int64_t()>;

    Clock();  // the system clock
    explicit Clock(Source source) : source_(std::move(source)) {}

    int64_t NowMs() const { return source_(); }

  private:
    Source source_;
};

}  // namespace server
