/*
 * Finds the Redis server that cluster tests run against, or skips them with a reason. SetUp fills
 * url_, which Connect reads, so a connection needs a SetUp that was not skipped.
 */
#include "tests/server/ClusterFixture.h"

#include <cstdlib>
#include <fstream>
#include <random>

#include "server/util/SecureRandom.h"

namespace server_test {

namespace {
// A file that is missing or empty gives "", which the caller takes as no answer.
std::string FirstLine(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}
}  // namespace

std::string TestRedisUrl(std::string& why) {
    if (!server::RedisConnection::BuiltIn()) {
        why = "this build has no hiredis (libhiredis-dev)";
        return "";
    }
    // The environment wins over the state file, and a variable set to "" counts as unset.
    if (const char* url = std::getenv("VORN_TEST_REDIS_URL"); url && *url) return url;
    const std::string state = std::string(VORN_BINARY_DIR) + "/redistest/";
    if (std::string url = FirstLine(state + "url"); !url.empty()) return url;
    why = FirstLine(state + "skipped");
    if (why.empty()) {
        why =
            "no test server (ctest starts one with ClusterRedis.StartServer; or set "
            "VORN_TEST_REDIS_URL)";
    }
    return "";
}

void ClusterFixture::SetUp() {
    std::string why;
    url_ = TestRedisUrl(why);
    if (url_.empty()) GTEST_SKIP() << "Redis leg skipped: " << why;
}

std::unique_ptr<server::RedisConnection> ClusterFixture::Connect() const {
    return std::make_unique<server::RedisConnection>(url_, "", 2000);
}

std::string ClusterFixture::FreshName(const std::string& prefix) {
    return prefix + "-" + server::SecureRandom::Hex(6);
}

int64_t ClusterFixture::FreshUserId() {
    // A 32-bit draw shifted by 20 stays below 2^52, so the id is never negative.
    std::random_device device;
    return (static_cast<int64_t>(device()) << 20) ^ device();
}

}  // namespace server_test
