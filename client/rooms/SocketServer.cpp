/*
 * Logs connect and disconnect requests, the former with the shared uri as currently set.
 */
#include "client/rooms/SocketServer.h"

#include "engine/platform/Log.h"

std::string SocketServer::uri;

void SocketServer::Connect() {
    engine::Log::Info("SocketServer.Connect (no channel yet) " + uri);
}

void SocketServer::Disconnect() {
    engine::Log::Info("SocketServer.Disconnect (no channel yet)");
}
