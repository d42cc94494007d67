#pragma once

#include <memory>
#include <string>

namespace engine {

class WebSocket;

// The real WebSocket transport (Boost.Beast over Boost.Asio), kept behind
// these functions so that Boost stays inside BeastWebSocket.cpp. WebSocket
// calls them; nothing else needs to.
namespace beast_transport {

std::shared_ptr<WebSocket> Create(const std::string& url);
// Runs the handlers that are ready, without blocking.
void Poll();
// Runs at most one handler, waiting for it up to `maxMilliseconds`.
void WaitOne(int maxMilliseconds);
// Stops every connection without events; the io_context stays.
void Reset();

}  // namespace beast_transport

}  // namespace engine
