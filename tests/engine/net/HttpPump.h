#pragma once

#include <chrono>
#include <functional>

#include "engine/net/HttpClient.h"

namespace vorn::test {

// Drives the HTTP client as the frame loop would until `done` holds, with a
// wall-clock bound (real loopback I/O). False when the bound passed first.
inline bool PumpHttpUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds bound = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine::HttpClient::Update();
        engine::HttpClient::Wait(10);
    }
    return true;
}

}  // namespace vorn::test
