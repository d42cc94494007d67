// API call overhead: one Server::Call after another, each pumped to its
// handler the way the frame loop pumps the HTTP client, against a bare
// libcurl loop posting the same body with the same headers on one reused easy
// handle. Both talk to the same in-process vorn-server, whose answer is cheap
// (a function it does not know, refused before any store work), so the
// difference is the client's own cost: envelope, queue, transport and
// delivery.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/ShuffledRepetitions.h"
#include "client/data/JSON.h"
#include "client/net/Server.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "server/GameServer.h"

using namespace vorn;

namespace {

constexpr const char* kFunction = "benchNaoExiste";

// The fields every call sends, and the envelope the bare loop posts.
JSON Fields() {
    return JSON::Rec({{"pin", "ABC123"}, {"quizId", 42}});
}
std::string Envelope() {
    return JSON::Rec({{kFunction, Fields()}}).ToString();
}

struct Setup {
    std::filesystem::path root;
    std::unique_ptr<server::GameServer> gameServer;
    std::string base;

    Setup() {
        std::random_device entropy;
        root = std::filesystem::temp_directory_path() /
               ("vorn-api-bench-" + std::to_string(::getpid()) + "-" + std::to_string(entropy()));
        std::filesystem::create_directories(root / "client");
        engine::Log::SetEcho(false);
        engine::DataFolder::SetPath((root / "client").string());

        server::ServerSettings settings;
        settings.host = "127.0.0.1";
        settings.port = 0;
        settings.dataDir = root / "server";
        settings.contentDir = root / "content";
        gameServer = std::make_unique<server::GameServer>(settings);
        gameServer->Start();
        base = gameServer->BaseUrl();

        Server::SetServerURL(base);
        Server::SetCanTrustURL(true);
        // The first answers pay for the store's first touch and the connection.
        for (int i = 0; i < 50; ++i) CallOnce();
    }

    // One call through the queue, pumped until its handler has run.
    static void CallOnce() {
        bool answered = false;
        const Server::Callback onAnswer = [&](JSON) { answered = true; };
        Server::Call(kFunction, Fields(), onAnswer, onAnswer);
        while (!answered) {
            engine::HttpClient::Update();
            if (!answered) engine::HttpClient::Wait(50);
        }
    }
    ~Setup() {
        gameServer->Stop();
        engine::HttpClient::Reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

// Made on first use and ended in main, before curl's global clean-up.
std::unique_ptr<Setup> theSetup;

Setup& TheSetup() {
    if (!theSetup) theSetup = std::make_unique<Setup>();
    return *theSetup;
}

void BM_ServerCall(benchmark::State& state) {
    TheSetup();
    const JSON fields = Fields();
    int answered = 0;
    const Server::Callback onAnswer = [&](JSON) { ++answered; };
    for (auto _ : state) {
        const int before = answered;
        Server::Call(kFunction, fields, onAnswer, onAnswer);
        while (answered == before) {
            engine::HttpClient::Update();
            if (answered != before) break;
            engine::HttpClient::Wait(50);
        }
    }
    if (!Server::queuedRequests().empty() || Server::runningRequest()) {
        state.SkipWithError("calls left in the queue");
    }
}

// The engine's transport alone, with the body and headers Server::Call sends:
// splits the overhead between the transport and the call queue above it.
void BM_HttpClientOnly(benchmark::State& state) {
    engine::HttpRequest request;
    request.method = engine::HttpMethod::Post;
    request.url = TheSetup().base + "/app";
    request.headers.Set("Content-Type", "application/json");
    request.headers.Set("_version", engine::Device::GetAppVersion());
    request.body = Envelope();
    request.timeoutSeconds = Server::REQUEST_TIMEOUT;
    for (auto _ : state) {
        bool answered = false;
        engine::HttpClient::Send(request, [&](const engine::HttpResponse&) { answered = true; });
        while (!answered) {
            engine::HttpClient::Update();
            if (!answered) engine::HttpClient::Wait(50);
        }
    }
}

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

void BM_BareCurl(benchmark::State& state) {
    const std::string url = TheSetup().base + "/app";
    const std::string body = Envelope();
    CURL* easy = curl_easy_init();
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Expect:");
    headers = curl_slist_append(headers, "Content-Type: application/json");
    headers = curl_slist_append(headers, ("_version: " + engine::Device::GetAppVersion()).c_str());
    std::string answer;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, static_cast<void*>(&answer));
    for (auto _ : state) {
        answer.clear();
        if (curl_easy_perform(easy) != CURLE_OK) {
            state.SkipWithError("curl_easy_perform failed");
            break;
        }
        benchmark::DoNotOptimize(answer);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
}

// Loopback timings wander with the machine's load: each side runs five times
// and the medians are compared.
BENCHMARK(BM_ServerCall)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_HttpClientOnly)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_BareCurl)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);

// Keeps each benchmark's median time per iteration to print the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
    InitializeInterleaved(argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& m = reporter.medians;
    if (m.count("BM_ServerCall") && m.count("BM_BareCurl")) {
        std::printf("\nServer::Call / bare libcurl (medians) = %.2fx (target 1.20x or less)\n",
                    m.at("BM_ServerCall") / m.at("BM_BareCurl"));
    }
    if (m.count("BM_ServerCall") && m.count("BM_HttpClientOnly")) {
        std::printf("Server::Call / engine HttpClient alone (medians) = %.2fx\n",
                    m.at("BM_ServerCall") / m.at("BM_HttpClientOnly"));
    }
    if (m.count("BM_HttpClientOnly") && m.count("BM_BareCurl")) {
        std::printf("engine HttpClient alone / bare libcurl (medians) = %.2fx\n",
                    m.at("BM_HttpClientOnly") / m.at("BM_BareCurl"));
    }
    theSetup.reset();
    benchmark::Shutdown();
    curl_global_cleanup();
    return 0;
}
