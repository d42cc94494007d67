#include "client/net/SocketServer.h"

#include "engine/platform/Log.h"

namespace vorn {

std::string SocketServer::uri;

void SocketServer::Connect() {
    engine::Log::Info("SocketServer.Connect (no channel yet) " + uri);
}

void SocketServer::Disconnect() {
    engine::Log::Info("SocketServer.Disconnect (no channel yet)");
}

std::uint64_t SocketServer::updates = 0;

void SocketServer::Init() {
    engine::Log::Info("SocketServer.Init (no channel yet) " + uri);
}

void SocketServer::SocketUpdate() {
    ++updates;
}

void SocketServer::Reset() {
    uri.clear();
    updates = 0;
}

}  // namespace vorn
