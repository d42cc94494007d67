#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// A failure to reach Redis or a command Redis refused.
class ClusterError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One answer of Redis.
struct RedisReply {
    enum class Kind { Nil, Integer, Text, Array };
    Kind kind = Kind::Nil;
    int64_t integer = 0;
    std::string text;  // bulk strings and status replies
    std::vector<RedisReply> items;

    bool IsNil() const { return kind == Kind::Nil; }
};

// Where a Redis server is: "redis://[:password@]host[:port][/db]".
struct RedisAddress {
    std::string host = "127.0.0.1";
    int port = 6379;
    int database = 0;
    std::string password;
    // Throws ClusterError for anything else; the message never holds the password.
    static RedisAddress Parse(const std::string& url);
};

// One synchronous connection to Redis (hiredis). Commands go as argument
// lists, so no text is ever parsed as part of a command. Used from one
// thread at a time; Interrupt() may come from another.
class RedisConnection {
  public:
    // `password` (the setting redis.password) wins over one in the address.
    RedisConnection(const std::string& url, const std::string& password, int timeoutMs);
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    // Whether this build has hiredis; without it the constructor throws.
    static bool BuiltIn();

    RedisReply Command(std::initializer_list<std::string_view> args);
    RedisReply Command(const std::vector<std::string>& args);
    // Waits at most `timeoutMs` for replies (0 = no limit), for blocking
    // commands such as BLPOP.
    void SetTimeout(int timeoutMs);
    // Ends a command waiting in another thread (it throws ClusterError).
    void Interrupt();

  private:
    RedisReply Run(const std::vector<std::string_view>& args);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace server
