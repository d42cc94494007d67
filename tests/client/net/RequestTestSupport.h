#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/data/Compress.h"
#include "client/data/JSON.h"
#include "client/net/Request.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Log.h"
#include "tests/engine/net/HttpPump.h"
#include "tests/engine/net/TestHttpServer.h"

namespace vorn::test {

// Routes of the server the request tests talk to.
//   /echo         200, the request body back
//   /json         200, a JSON object
//   /text         200, text that is not JSON
//   /error-json   500, the server's own error object
//   /error-html   500, an HTML page
//   /error-list   500, JSON that is not an object
//   /comp         200, "_comp: gzip" and a compressed JSON object
//   /comp-plain   200, the same body without the header
//   /comp-error   500, "_comp: gzip" and a compressed error object
//   /comp-bad     200, "_comp: gzip" and a body that is not Base64
//   /hold/K       200 "held K" once Release(K) is called
inline const std::string kCompressedText = "{\"nome\":\"Ação\",\"n\":3}";
inline const std::string kCompressedError = "{\"error\":\"Sessão expirada\",\"type\":\"SESSION\"}";

inline CannedResponse RequestRoute(const ReceivedRequest& request) {
    const std::string& t = request.target;
    const std::vector<std::pair<std::string, std::string>> json = {
        {"Content-Type", "application/json"}};
    if (t == "/echo") return {200, json, request.body, ""};
    if (t == "/json") return {200, json, "{\"ok\":true,\"n\":5}", ""};
    if (t == "/text") return {200, {}, "plain text, not JSON", ""};
    if (t == "/error-json") return {500, json, "{\"error\":\"Falhou\",\"type\":\"SERVER\"}", ""};
    if (t == "/error-html") return {500, {}, "<html><body>Internal error</body></html>", ""};
    if (t == "/error-list") return {500, json, "[\"error\",\"SERVER\"]", ""};
    if (t == "/comp") return {200, {{"_comp", "gzip"}}, CompressString(kCompressedText), ""};
    if (t == "/comp-plain") return {200, {}, CompressString(kCompressedText), ""};
    if (t == "/comp-error") return {500, {{"_comp", "gzip"}}, CompressString(kCompressedError), ""};
    if (t == "/comp-bad") return {200, {{"_comp", "gzip"}}, "not base64 at all!", ""};
    if (t.starts_with("/hold/")) return {200, {}, "held " + t.substr(6), t.substr(6)};
    return {404, {}, "not found", ""};
}

// What the handlers of one exchange received.
struct Delivery {
    int calls = 0;
    int errors = 0;
    std::string text;
    JSON value = JSON::Null();
    JSON error = JSON::Null();

    Request::Call Call() {
        return [this](const std::string& t) {
            ++calls;
            text = t;
        };
    }
    std::function<void(JSON)> CallJSON() {
        return [this](JSON v) {
            ++calls;
            value = v;
        };
    }
    Request::CallError CallError() {
        return [this](JSON e) {
            ++errors;
            error = e;
        };
    }
    int Handled() const { return calls + errors; }
    bool Done() const { return Handled() > 0; }
};

class RequestTestBase : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::HttpClient::Reset();
        engine::Log::SetEcho(false);
        Request::ResetDefaults();
    }
    void TearDown() override {
        engine::HttpClient::Reset();
        Request::ResetDefaults();
        engine::Log::Reset();
    }

    static bool Pump(const Delivery& d) {
        return PumpHttpUntil([&] { return d.Done(); });
    }
    // Completes one unrelated exchange, giving anything still pending every
    // chance to deliver (wrongly) a second time.
    void RoundTrip() {
        Delivery probe;
        auto r = std::make_shared<Request>(server.Url("/echo"), JSON::Null(), probe.Call(),
                                           probe.CallError());
        r->Send();
        ASSERT_TRUE(Pump(probe));
    }
    std::string RefusedUrl() const {
        return "http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) + "/app";
    }

    TestHttpServer server{RequestRoute};
};

}  // namespace vorn::test
