#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

namespace engine {

// Identifies one exchange in flight; 0 is never a valid id.
using HttpRequestId = std::uint64_t;

// The engine's HTTP transport: libcurl's multi interface on the main thread,
// without threads of its own. Update(), called once per frame by the frame
// loop, moves every exchange forward without blocking and runs the completion
// callbacks, so every callback runs on the main thread, inside Update().
//
// Redirects are followed, TLS peers and host names are verified, connections
// are reused across exchanges, gzip and deflate content encodings are
// accepted, and only http and https addresses are allowed.
//
// A cancelled exchange never calls its callback. A callback may start new
// exchanges (they begin moving on the next Update), cancel others (a cancelled
// exchange that finished in the same Update is not delivered) and destroy
// whatever owns it: the callback is moved out of the client before it runs.
class HttpClient {
  public:
    using Callback = std::function<void(const HttpResponse&)>;

    // Starts an exchange; `done` runs exactly once from a later Update() unless
    // the exchange is cancelled first. A request that cannot be started (a bad
    // header, an unusable address) still completes through `done`, as a
    // network error.
    static HttpRequestId Send(HttpRequest request, Callback done);

    // Stops an exchange; its callback will not run. False when `id` is not in
    // flight (unknown, already delivered or already cancelled).
    static bool Cancel(HttpRequestId id);
    static bool IsActive(HttpRequestId id);
    // Exchanges started and not yet delivered or cancelled.
    static std::size_t ActiveCount();

    // Drives the transfers and delivers finished exchanges. Never blocks. A
    // call from inside a callback does nothing.
    static void Update();

    // Blocks until a transfer has socket activity or `maxMilliseconds` pass.
    // For tools and tests that drive Update() in a loop; the frame loop never
    // calls it.
    static void Wait(int maxMilliseconds);

    // Back to the start state: every exchange dropped without callbacks, the
    // connection cache closed.
    static void Reset();
};

}  // namespace engine
