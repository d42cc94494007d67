#include "client/net/Server.h"

std::string Server::serverRedirectURL;
std::string Server::serverURL;
