#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace server_test {

struct TestReply {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;

    std::string Header(const std::string& lowerName) const;
};

// A small blocking HTTP/1.1 client on Boost.Beast, one connection per
// request. The target is sent exactly as given, so tests can send raw
// escapes such as "%2e%2e".
class TestHttpClient {
  public:
    TestHttpClient(std::string host, uint16_t port) : host_(std::move(host)), port_(port) {}

    TestReply Send(const std::string& method, const std::string& target, const std::string& body,
                   const std::vector<std::pair<std::string, std::string>>& headers = {}) const;
    // Writes `bytes` as they are (a request of the test's own making) and reads
    // one response.
    TestReply SendRaw(const std::string& bytes) const;
    TestReply Get(const std::string& target) const { return Send("GET", target, ""); }
    TestReply Post(const std::string& target, const std::string& body,
                   const std::vector<std::pair<std::string, std::string>>& headers = {}) const {
        return Send("POST", target, body, headers);
    }

  private:
    std::string host_;
    uint16_t port_;
};

}  // namespace server_test
