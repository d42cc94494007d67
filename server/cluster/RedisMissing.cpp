/*
 * Provides the members of RedisConnection without hiredis, so that callers still link. The
 * constructor throws ClusterError, so no finished object ever exists; callers can ask the static
 * BuiltIn() first.
 */
#include "server/cluster/RedisConnection.h"

// Built instead of RedisConnection.cpp when hiredis is not found.
namespace server {

struct RedisConnection::Impl {};

RedisConnection::RedisConnection(const std::string&, const std::string&, int) {
    throw ClusterError("this vorn-server was built without Redis (libhiredis-dev)");
}

// Defaulted here rather than in the header because unique_ptr needs the complete Impl to destroy
// it.
RedisConnection::~RedisConnection() = default;

bool RedisConnection::BuiltIn() {
    return false;
}

RedisReply RedisConnection::Command(std::initializer_list<std::string_view>) {
    throw ClusterError("no Redis in this build");
}

RedisReply RedisConnection::Command(const std::vector<std::string>&) {
    throw ClusterError("no Redis in this build");
}

RedisReply RedisConnection::Run(const std::vector<std::string_view>&) {
    throw ClusterError("no Redis in this build");
}

void RedisConnection::SetTimeout(int) {}

void RedisConnection::Interrupt() {}

}  // namespace server
