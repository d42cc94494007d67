// Many versus rooms at once: 500 rooms of six, scripted WebSocket players on
// the loopback (486 rooms of six, 14 of three with three bots) against an
// in-process vorn-server on the real clock, the
// match phases at 20 % of their length so the run stays short. Reports how
// late the rounds began after they were due (p50, p99, max; the timer wakes
// when the next room is due) and the memory each room adds: the
// process's resident size with every room playing, less the same with every
// player signed in but in no room, per room (both sides of each socket live
// in this process, so it is an upper bound of the server's share).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Log.h"
#include "server/GameServer.h"
#include "server/match/MatchRules.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using server::Json;
using tcp = asio::ip::tcp;

// Accounts are first registered and logged in over HTTP, then each token is handed to a Player
// that talks to the server over its own WebSocket. All players run on one client thread, while the
// benchmark thread posts work to them and follows progress through two shared atomic counters,
// signedIn and ended. The order matters: everyone must be signed in before the idle memory is
// read, and that reading must come before anyone is told to enter. The benchmark thread then polls
// the server's match counts until every player has ended, and turns the recorded lateness and
// memory into counters.
constexpr int kRooms = 500;
constexpr int kCategories = 14;
constexpr int kSeats = server::MatchRules::kSeats;
// In each category one room is left half empty, so its lobby counts down and
// bots take three seats; the others fill with six players at once.
constexpr int kBotRooms = kCategories;
// With six seats this is 486 * 6 + 14 * 6 / 2 = 2916 + 42 = 2958 players.
constexpr int kPlayers = (kRooms - kBotRooms) * kSeats + kBotRooms * kSeats / 2;

// The category of each player, so that every category holds whole rooms and
// one half room.
std::vector<int> Categories() {
    std::vector<int> categories;
    const int fullRooms = kRooms - kBotRooms;
    for (int c = 0; c < kCategories; ++c) {
        // The remainder goes to the first categories: 486 / 14 is 34 with 10 left over, so
        // categories 1 to 10 get 35 full rooms (213 players with the half room) and 11 to 14 get
        // 34 (207 players). The total, 2130 + 828 = 2958, must equal kPlayers because the result
        // is indexed by player.
        const int rooms = fullRooms / kCategories + (c < fullRooms % kCategories ? 1 : 0);
        categories.insert(categories.end(), std::size_t(rooms * kSeats + kSeats / 2), c + 1);
    }
    return categories;
}
constexpr int kBatch = 100;

// The kernel reports VmRSS in kB. stoll skips the padding after the six-character label and stops
// at the unit; without such a line the result is 0.
int64_t ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6));
    }
    return 0;
}

// Blocking, with a new connection for each call. A reply that isn't valid JSON comes back as a
// discarded value instead of throwing from the parser.
Json Post(uint16_t port, const Json& body, const std::string& token = "") {
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    http::request<http::string_body> request(http::verb::post, "/app", 11);
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::content_type, "application/json");
    request.set("_version", "17.1");
    if (!token.empty()) request.set("_token", token);
    request.body() = body.dump();
    // Has to follow the body assignment, since it derives the Content-Length from it.
    request.prepare_payload();
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    return Json::parse(response.body(), nullptr, false);
}

// One scripted player: signs in, enters a room when told, sends no item,
// answers each question at once with a random option, leaves at the end.
class Player : public std::enable_shared_from_this<Player> {
  public:
    // The counters are held by reference and must outlive the player's handlers. They are atomic
    // because the benchmark thread reads them; the other members are touched only on the io thread
    // once Start is posted, so they need no lock.
    Player(asio::io_context& io, std::string token, int category, std::atomic<int>& signedIn,
           std::atomic<int>& ended)
        : ws_(io),
          token_(std::move(token)),
          category_(category),
          signedIn_(signedIn),
          ended_(ended),
          random_(std::random_device{}()) {}

    // Each handler captures a shared pointer, which keeps the player alive while an operation is
    // pending and requires it to be owned by a shared_ptr already. An error simply ends the chain:
    // that player is never counted, and the benchmark's wait runs into its time limit.
    void Start(const tcp::endpoint& endpoint) {
        ws_.next_layer().async_connect(endpoint, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return;
            beast::error_code ignored;
            // Turns off Nagle's algorithm, so small frames aren't held back waiting to be merged.
            self->ws_.next_layer().set_option(tcp::no_delay(true), ignored);
            self->ws_.async_handshake("127.0.0.1", "/ws", [self](beast::error_code ec2) {
                if (ec2) return;
                self->Send("SetUser", self->token_);
                self->Read();
            });
        });
    }

    // Touches the send queue, so it has to run on the io thread; the benchmark posts it there.
    void Enter() { Send("EnterRoom", Json{{"categoryId", category_}, {"inviteId", nullptr}}); }

  private:
    void Send(const std::string& task, const Json& payload) {
        Json frame = Json::object();
        frame[task] = payload;
        out_.push_back(frame.dump());
        // A WebSocket stream allows one pending write at a time. The frame being written stays at
        // the front, so a size of 1 means nothing was in flight; with 2 or more, the running
        // write's handler sends the next one.
        if (out_.size() == 1) Write();
    }
    void Write() {
        // The buffer only points at the front string, so the string is popped in the handler and
        // not before. Frames pushed meanwhile don't move it, as a deque's push_back keeps
        // references valid.
        ws_.async_write(asio::buffer(out_.front()),
                        [self = shared_from_this()](beast::error_code ec, std::size_t) {
                            if (ec) return;
                            self->out_.pop_front();
                            if (!self->out_.empty()) self->Write();
                        });
    }
    void Read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            const Json frame =
                Json::parse(beast::buffers_to_string(self->buffer_.data()), nullptr, false);
            // Without this the next message would be appended to the one just parsed.
            self->buffer_.consume(self->buffer_.size());
            self->On(frame);
            self->Read();
        });
    }
    void On(const Json& frame) {
        if (!frame.is_object()) return;
        // The checks are independent, so one frame may carry several tasks. The counters count
        // frames, so the waits rely on one UserInfo and one EndGame per player.
        if (frame.contains("UserInfo")) ++signedIn_;
        if (frame.contains("NewRound"))
            Send("SendItem", Json{{"item", nullptr}, {"target", nullptr}});
        if (frame.contains("ShowOptions")) {
            Send("SelectOption", Json{{"numOpc", std::uniform_int_distribution<int>(0, 2)(random_)},
                                      {"timeToAnswer", 0.5}});
        }
        if (frame.contains("EndGame")) ++ended_;
    }

    websocket::stream<tcp::socket> ws_;
    beast::flat_buffer buffer_;
    std::deque<std::string> out_;
    std::string token_;
    int category_;
    std::atomic<int>& signedIn_;
    std::atomic<int>& ended_;
    std::mt19937 random_;
};

// Polls about every 20 ms and returns false once the limit has passed. The condition is called at
// least once and may do work of its own, as the memory sampling below does.
template <typename Done>
bool WaitUntil(Done done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void BM_FiveHundredRooms(benchmark::State& state) {
    const auto root =
        std::filesystem::temp_directory_path() / ("vorn-match-bench-" + std::to_string(::getpid()));
    engine::Log::SetEcho(false);
    server::ServerSettings settings;
    // Port 0 lets the system pick a free port; clients use the one Start returns.
    settings.port = 0;
    settings.dataDir = root / "data";
    // PBKDF2's cost grows with its iteration count, and thousands of accounts are hashed during
    // setup.
    settings.pbkdf2Iterations = 1000;
    settings.socketsPerAddress = kPlayers + 100;
    settings.matchTimePercent = 20;
    settings.hashQueuePerAddress = 64;
    server::GameServer gameServer(settings);
    const uint16_t port = gameServer.Start();

    std::vector<std::string> tokens(kPlayers);
    {
        std::vector<std::thread> workers;
        std::atomic<int> next{0};
        for (int w = 0; w < 4; ++w) {
            workers.emplace_back([&] {
                // The atomic counter gives each index to exactly one worker, and each worker
                // writes only that token's slot in a vector that never resizes, so no lock is
                // needed.
                for (int i = next++; i < kPlayers; i = next++) {
                    const std::string email = "p" + std::to_string(i) + "@example.com";
                    Post(port, Json{{"register",
                                     {{"email", email},
                                      {"name", "Jogador " + std::to_string(i)},
                                      {"password", "segredo1"},
                                      {"agree_terms_conditions", 1}}}});
                    // A reply without a token leaves an empty string, which the error message
                    // below counts.
                    tokens[std::size_t(i)] =
                        Post(port, Json{{"login", {{"login", email}, {"password", "segredo1"}}}})
                            .value("token", "");
                }
            });
        }
        for (auto& w : workers) w.join();
    }

    for (auto _ : state) {
        asio::io_context io;
        // Keeps io.run() from returning while no operation is pending yet.
        auto work = asio::make_work_guard(io);
        std::thread clientThread([&io] { io.run(); });
        std::atomic<int> signedIn{0}, ended{0};
        std::vector<std::shared_ptr<Player>> players;
        const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
        bool allIn = true;
        const std::vector<int> categories = Categories();
        for (int i = 0; i < kPlayers && allIn; ++i) {
            players.push_back(std::make_shared<Player>(
                io, tokens[std::size_t(i)], categories[std::size_t(i)], signedIn, ended));
            asio::post(io, [p = players.back(), endpoint] { p->Start(endpoint); });
            // In batches below --max-connections: a connection waits as an
            // HTTP one until its upgrade is read.
            if ((i + 1) % kBatch == 0 || i + 1 == kPlayers) {
                // Waits for the running total, not the batch: 100, 200, and so on, then 2958 after
                // a last batch of 58. A timeout ends the loop through allIn.
                allIn = WaitUntil([&] { return signedIn == i + 1; }, std::chrono::seconds(30));
            }
        }
        if (!allIn) {
            const auto missing = std::count(tokens.begin(), tokens.end(), std::string());
            state.SkipWithError(("signed in " + std::to_string(signedIn.load()) + " of " +
                                 std::to_string(kPlayers) + ", " + std::to_string(missing) +
                                 " without a token")
                                    .c_str());
            work.reset();
            // The client thread must be stopped and joined before io, the counters and the thread
            // object leave scope. Breaking out afterwards still reaches the server's shutdown and
            // the directory removal.
            io.stop();
            clientThread.join();
            break;
        }
        const int64_t idleKb = ResidentKb();
        const auto started = std::chrono::steady_clock::now();
        for (auto& p : players) asio::post(io, [p] { p->Enter(); });
        int64_t peakKb = idleKb;
        std::size_t peakRooms = 0;
        const bool finished = WaitUntil(
            [&] {
                const auto counts = gameServer.Matches();
                // Using >= keeps sampling while the count stays at its peak, so memory that grows
                // during play is caught. For counts of 499, 500, 500, 480 the first three are
                // sampled and the last, with rooms closing, is not.
                if (counts.rooms >= peakRooms) {
                    peakRooms = counts.rooms;
                    peakKb = std::max(peakKb, ResidentKb());
                }
                return ended == kPlayers;
            },
            std::chrono::seconds(120));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        auto lateness = gameServer.Matches().roundLatenessMs;
        std::sort(lateness.begin(), lateness.end());
        // Takes the sorted sample at the rounded-down position. With 11 samples, 0.5 gives index 5
        // and 0.99 gives index 9 (from 9.9).
        auto at = [&](double q) {
            return lateness.empty()
                       ? 0.0
                       : double(lateness[std::size_t(q * double(lateness.size() - 1))]);
        };
        state.counters["rooms_at_once"] = double(peakRooms);
        state.counters["players_done"] = double(ended.load());
        state.counters["rounds"] = double(lateness.size());
        state.counters["late_p50_ms"] = at(0.5);
        state.counters["late_p99_ms"] = at(0.99);
        state.counters["late_max_ms"] = lateness.empty() ? 0.0 : double(lateness.back());
        // Divides by the planned 500 rooms, so the figure should be read together with
        // rooms_at_once. A growth of 50000 kB gives 100.
        state.counters["kb_per_room"] = double(peakKb - idleKb) / kRooms;
        state.counters["match_s"] = seconds;
        if (!finished) state.SkipWithError("not every match ended in time");
        work.reset();
        io.stop();
        clientThread.join();
    }
    gameServer.Stop();
    std::error_code ec;
    // Runs after Stop, once the server is done with its data directory; the error_code overload
    // keeps a failed removal from throwing.
    std::filesystem::remove_all(root, ec);
}
// One iteration already plays every room through. Real time is used because the work happens on
// other threads while this one mostly sleeps; it includes signing in, which match_s leaves out.
BENCHMARK(BM_FiveHundredRooms)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
