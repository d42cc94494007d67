#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn::test {

// What the test server saw of one request.
struct ReceivedRequest {
    std::string method;
    std::string target;
    // In arrival order, names as sent.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first value of `name` (case-insensitive), or "" when absent.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
    // Position of `name` among the headers, or -1.
    int HeaderIndex(std::string_view name) const;
};

struct CannedResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Not empty: the answer waits until Release(holdKey) (forever if never).
    std::string holdKey;
};

// A small HTTP/1.1 server on 127.0.0.1 and a free port, serving from a thread
// of its own so that the code under test can stay on the test's thread. The
// handler runs on the server's thread.
class TestHttpServer {
  public:
    using Handler = std::function<CannedResponse(const ReceivedRequest&)>;

    explicit TestHttpServer(Handler handler);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    std::uint16_t Port() const;
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string Url(std::string_view path) const;

    // Answers every request held under `key`, now and from now on.
    void Release(const std::string& key);

    std::size_t ReceivedCount() const;
    std::vector<ReceivedRequest> Received() const;
    // Connections accepted so far; reused connections do not add to it.
    std::size_t ConnectionCount() const;

    // A loopback port that refuses connections: held bound, never listening,
    // until the process ends. The same port on every call.
    static std::uint16_t UnusedPort();

    // Opaque; public only so that the connection code in the .cpp can name it.
    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace vorn::test
