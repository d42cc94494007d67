// Progress booking throughput on PostgreSQL with 1, 2 and 4 vorn-server
// instances on one store, under a bounded loopback load: 8 clients, each a
// user of its own on instance (client mod N), each sending 4 "userProgress"
// calls of 50 new score records per iteration (1,600 records booked per
// iteration, each in the ledger's exactly-once booking). The instances run
// in this process, each with its own I/O thread and store connection, on a
// throw-away PostgreSQL cluster (scripts/pg-test-cluster.sh). Prints the
// throughput of 2 and 4 instances against one.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/RatioReporter.h"
#include "bench/ShuffledRepetitions.h"
#include "bench/ThrowAwayService.h"
#include "engine/platform/Log.h"
#include "server/GameServer.h"
#include "server/store/Database.h"

namespace {

// Eight clients divide evenly over 1, 2 and 4 instances (8, 4 or 2 clients each), so no instance
// carries more load than another.
constexpr int kClients = 8;
constexpr int kCallsPerIteration = 4;
constexpr int kRecordsPerCall = 50;

// libcurl may hand over one answer in several pieces, so each is appended to the string given as
// CURLOPT_WRITEDATA. Returning anything but size * count would make the transfer fail.
size_t Collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// One client's keep-alive connection to its instance.
class Client {
  public:
    // The easy handle and the two fixed headers last as long as the client; reusing the handle is
    // what lets libcurl keep the connection open between calls.
    explicit Client(uint16_t port) : url_("http://127.0.0.1:" + std::to_string(port) + "/app") {
        curl_ = curl_easy_init();
        headers_ = curl_slist_append(headers_, "Content-Type: application/json");
        headers_ = curl_slist_append(headers_, "_version: 17.1");
    }
    ~Client() {
        curl_slist_free_all(headers_);
        curl_easy_cleanup(curl_);
    }
    // A copy would free the same handle and header list twice.
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Posts {function: fields} and returns the parsed answer: a null value when the transfer
    // fails, a discarded one when the body is not JSON. One client serves one thread at a time,
    // since an easy handle cannot be shared by running transfers.
    server::Json Call(const std::string& function, const server::Json& fields,
                      const std::string& token = "") {
        curl_slist* headers = headers_;
        curl_slist* extra = nullptr;
        if (!token.empty()) {
            // The token header is linked in front of the shared list instead of copying it:
            // _token, then Content-Type, then _version.
            extra = curl_slist_append(nullptr, ("_token: " + token).c_str());
            extra->next = headers_;
            headers = extra;
        }
        const std::string body = server::Json{{function, fields}}.dump();
        std::string answer;
        // The options are set anew on each call because the body, the answer and the token node
        // are locals of that call. libcurl does not copy CURLOPT_POSTFIELDS, so body has to live
        // until the transfer ends.
        curl_easy_setopt(curl_, CURLOPT_URL, url_.c_str());
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &answer);
        const CURLcode rc = curl_easy_perform(curl_);
        if (extra) {
            // Unlinked first, as curl_slist_free_all follows next and would free headers_ too,
            // which later calls and the destructor still use.
            extra->next = nullptr;
            curl_slist_free_all(extra);
        }
        if (rc != CURLE_OK) return server::Json();
        return server::Json::parse(answer, nullptr, false);
    }

  private:
    std::string url_;
    CURL* curl_ = nullptr;
    curl_slist* headers_ = nullptr;
};

// N running instances on one store with their logged-in clients; clients[c] and tokens[c] belong
// to the same user.
struct Cluster {
    std::filesystem::path root;
    std::vector<std::unique_ptr<server::GameServer>> servers;
    std::vector<std::unique_ptr<Client>> clients;
    std::vector<std::string> tokens;
    // The next unused record time in milliseconds, shared by all client threads so that no two
    // records of a cluster get the same datetime.
    std::atomic<int64_t> nextTime{0};

    Cluster(const std::string& storeUrl, int instances) {
        root = std::filesystem::temp_directory_path() /
               ("vorn-progress-bench-" + std::to_string(instances) + "-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        for (int i = 0; i < instances; ++i) {
            server::ServerSettings settings;
            // With port 0 the system picks a free port, so Port() is read only after Start.
            settings.port = 0;
            settings.dataDir = root / ("instance" + std::to_string(i));
            settings.storeUrl = storeUrl;
            settings.pbkdf2Iterations = 1000;
            settings.compressThreshold = 1u << 30;
            settings.progressMatchesPerCall = 1'000'000;
            servers.push_back(std::make_unique<server::GameServer>(settings));
            servers.back()->Start();
        }
        const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
        // Thirty days are 2,592,000,000 ms, more than a 32-bit int holds, hence the int64_t factor
        // in front. At 1,600 ms used per iteration, the times reach the starting moment only after
        // 1,620,000 iterations.
        nextTime = now - int64_t{30} * 24 * 3600 * 1000;
        for (int c = 0; c < kClients; ++c) {
            clients.push_back(std::make_unique<Client>(servers[c % instances]->Port()));
            const std::string email = "bench" + std::to_string(c) + "@example.com";
            clients.back()->Call("register", {{"email", email},
                                              {"name", "Bench"},
                                              {"password", "segredo1"},
                                              {"agree_terms_conditions", 1},
                                              {"deviceId", "bench"}});
            // Login needs the user registered just above. An answer without a token leaves an
            // empty string here, and Call then sends no _token header.
            tokens.push_back(
                clients.back()
                    ->Call("login",
                           {{"login", email}, {"password", "segredo1"}, {"deviceId", "bench"}})
                    .value("token", ""));
        }
    }
    ~Cluster() {
        // The connections close before the instances stop, and the instances stop before their
        // data folders are deleted.
        clients.clear();
        for (auto& s : servers) s->Stop();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // Every client's calls of one iteration, at once; the records booked.
    int64_t Iterate() {
        std::atomic<int64_t> applied{0};
        std::vector<std::thread> threads;
        for (int c = 0; c < kClients; ++c) {
            // c is captured by value because the loop goes on changing it; the rest may be
            // references since every thread is joined before Iterate returns.
            threads.emplace_back([&, c] {
                for (int call = 0; call < kCallsPerIteration; ++call) {
                    server::Json list = server::Json::array();
                    // Reserves a block of 50 times in one atomic step: if first is 1000, this call
                    // takes 1000 to 1049 and the next one, from whichever thread, starts at 1050.
                    const int64_t first = nextTime.fetch_add(kRecordsPerCall);
                    for (int n = 0; n < kRecordsPerCall; ++n) {
                        list.push_back({{"type", "score"},
                                        {"datetime", first + n},
                                        {"info",
                                         {{"score", 1},
                                          {"total_corrects", 1},
                                          {"total_answers", 1},
                                          {"type", "SINGLE"},
                                          {"categoryId", 1}}}});
                    }
                    const server::Json answer = clients[c]->Call(
                        "userProgress", {{"progressList", list}, {"returnInfos", nullptr}},
                        tokens[c]);
                    // An answer object without these fields adds 0, so a refused call shows up as
                    // a shortfall in the caller's check.
                    applied +=
                        answer.value("progressResult", server::Json::object()).value("applied", 0);
                }
            });
        }
        for (auto& t : threads) t.join();
        return applied;
    }
};

ThrowAwayService* postgres = nullptr;
// Kept by instance count, because the library enters the benchmark function several times, for
// sizing and for repetitions; later entries reuse the cluster and its growing ledger.
std::map<int, std::unique_ptr<Cluster>> clusters;

void BM_ProgressBooking(benchmark::State& state) {
    const int instances = static_cast<int>(state.range(0));
    auto& cluster = clusters[instances];
    if (!cluster) {
        // A database of its own per cluster size, so each starts from an empty ledger.
        const std::string admin = postgres->Url();
        const std::string name = "vorn_bench_" + std::to_string(instances);
        // PostgreSQL refuses DROP DATABASE and CREATE DATABASE inside a transaction block, so each
        // is sent by itself.
        server::Database(server::PostgresUrl{admin})
            .ExecScript(("DROP DATABASE IF EXISTS " + name + "; ").c_str());
        server::Database(server::PostgresUrl{admin})
            .ExecScript(("CREATE DATABASE " + name).c_str());
        // Swaps the database name after the last slash: ".../postgres" becomes ".../vorn_bench_2".
        // This relies on the URL ending in that name.
        cluster =
            std::make_unique<Cluster>(admin.substr(0, admin.rfind('/') + 1) + name, instances);
    }
    int64_t booked = 0;
    for (auto _ : state) booked += cluster->Iterate();
    const int64_t expected = int64_t{kClients} * kCallsPerIteration * kRecordsPerCall;
    // Ten iterations must book exactly 16,000 records; a lost or doubly counted one turns the run
    // into an error.
    if (booked != expected * static_cast<int64_t>(state.iterations())) {
        state.SkipWithError("not every record was booked once");
    }
    state.SetItemsProcessed(booked);
}

// RatioReporter files times under the function name without its argument, so each size needs a
// name of its own.
const char* NameOf(int instances) {
    return instances == 1   ? "BM_Booking_1_instance"
           : instances == 2 ? "BM_Booking_2_instances"
                            : "BM_Booking_4_instances";
}

}  // namespace

int main(int argc, char** argv) {
    if (!InitializeWithShuffledRepetitions(argc, argv, 3)) return 1;
    engine::Log::SetEcho(false);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    {
        ThrowAwayService service("pg-test-cluster.sh");
        if (service.Url().empty()) {
            std::printf("cluster_progress_bench skipped: %s\n", service.Skipped().c_str());
            return 0;
        }
        postgres = &service;
        for (int instances : {1, 2, 4}) {
            benchmark::RegisterBenchmark(NameOf(instances), BM_ProgressBooking)
                ->Arg(instances)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        // Each iteration books the same number of records, so the time ratio is the throughput
        // ratio: 200 ms against 100 ms prints 2.00x.
        reporter.PrintRatio(NameOf(1), NameOf(2), "(throughput of 2 instances against 1)");
        reporter.PrintRatio(NameOf(1), NameOf(4), "(throughput of 4 instances against 1)");
        // The clusters go while PostgreSQL still runs and libcurl is still initialised; left to
        // the global's destructor, they would outlive both.
        clusters.clear();
        postgres = nullptr;
    }
    benchmark::Shutdown();
    curl_global_cleanup();
    return 0;
}
