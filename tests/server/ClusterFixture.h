#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "server/cluster/RedisConnection.h"

namespace server_test {

// The address of the suite's Redis test server, or "" with `why` set.
std::string TestRedisUrl(std::string& why);

// A cluster test against the suite's throw-away redis-server
// (scripts/redis-test-server.sh, started by ctest's fixture, or
// VORN_TEST_REDIS_URL); skipped, saying why, without one. Instance names and
// user ids are fresh per test, as tests share the server.
class ClusterFixture : public ::testing::Test {
  public:
    // A name no other test uses.
    static std::string FreshName(const std::string& prefix);
    static int64_t FreshUserId();

  protected:
    void SetUp() override;

    std::unique_ptr<server::RedisConnection> Connect() const;

    std::string url_;
};

}  // namespace server_test
