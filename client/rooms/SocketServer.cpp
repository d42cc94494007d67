#include "client/rooms/SocketServer.h"

std::string SocketServer::uri;
