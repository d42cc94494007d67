/*
 * Builds the server's parts, wires them to each other, runs them on one I/O thread and takes them
 * down in a fixed order. Start fills a Running object in a local pointer and publishes it through
 * running_ only once the thread is up. HTTP requests pass from the listener through the router to
 * a route, and "/app" goes on to the dispatcher; sockets pass through the upgrade handler to the
 * channel, whose room tasks reach the match engine directly or by way of the cluster node. Outside
 * calls that inspect or drive sessions, sockets or rooms post a job to the I/O thread and block
 * until it has run, so they must not be made from that thread.
 */
#include "server/GameServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <algorithm>
#include <chrono>
#include <future>
#include <random>
#include <thread>

#include "engine/platform/Log.h"
#include "server/ClusterNode.h"
#include "server/ServerContext.h"
#include "server/api/ApiDispatcher.h"
#include "server/api/FunctionTable.h"
#include "server/api/InstructionQueue.h"
#include "server/content/Catalog.h"
#include "server/content/QuestionSeed.h"
#include "server/dashboard/DashboardFunctions.h"
#include "server/functions/Functions.h"
#include "server/functions/MailOutbox.h"
#include "server/http/HttpListener.h"
#include "server/http/Router.h"
#include "server/journey/JourneyFunctions.h"
#include "server/match/MatchEngine.h"
#include "server/quiz/QuizFunctions.h"
#include "server/routes/AppRoute.h"
#include "server/routes/LogsRoute.h"
#include "server/routes/QuestionsRoute.h"
#include "server/routes/RedirectRoute.h"
#include "server/routes/ResourcesRoute.h"
#include "server/routes/TermsRoute.h"
#include "server/routes/TestHooksRoute.h"
#include "server/routes/TestIdentityRoute.h"
#include "server/socket/SocketChannel.h"
#include "server/standings/Standings.h"
#include "server/store/Store.h"
#include "server/util/PasswordHasher.h"

namespace server {

namespace asio = boost::asio;

// Everything that exists only between Start and Stop. It sits on the heap and is never moved, so
// handlers may keep raw pointers and references to it and its members. Members are constructed in
// the order they are declared, whatever the initializer list says: context refers to the parts
// above it, and dispatcher to context and functions, so keep that order when adding one.
struct GameServer::Running {
    // The hint of 1 tells Asio that one thread runs the context; posting to it from other threads
    // is still allowed.
    Running(const ServerSettings& settings, const Clock& clock,
            PasswordHasher::KeyDerivation derive)
        : io(std::make_unique<asio::io_context>(1)),
          store(settings.storeUrl, settings.dataDir, clock.NowMs()),
          catalog(Catalog::Load(settings.seedDir / "catalog")),
          hasher(settings.pbkdf2Iterations, std::move(derive)),
          outbox(settings.dataDir / "outbox"),
          hashing(io->get_executor(), std::size_t(settings.hashThreads),
                  std::size_t(settings.hashQueue), std::size_t(settings.hashQueuePerAddress)),
          limits(settings, clock),
          context{settings, store,  clock, hasher, instructions, outbox, catalog,
                  hashing,  limits, "",    {}},
          dispatcher(context, functions) {
        // The dispatcher already holds a reference to this table, so filling it now is enough. It
        // is filled before the I/O thread exists, so no lookup can meet a half-filled table.
        Functions::RegisterAll(functions);
        Standings::Register(functions);
        QuizFunctions::Register(functions);
        DashboardFunctions::Register(functions);
        JourneyFunctions::Register(functions);
    }

    // A pointer, so that Stop can destroy the context while the store, router and routes are still
    // there. It comes first because the hash pool takes its executor during construction.
    std::unique_ptr<asio::io_context> io;
    Store store;
    Catalog catalog;
    PasswordHasher hasher;
    InstructionQueue instructions;
    MailOutbox outbox;
    HashPool hashing;
    SignInLimits limits;
    // Mostly references to the members above; publicUrl and onlineUsers are still empty after
    // construction and are filled in by Start.
    ServerContext context;
    FunctionTable functions;
    ApiDispatcher dispatcher;
    Router router;
    UpgradeHandler upgrade;  // "/ws": the real-time channel

    std::unique_ptr<SocketChannel> channel;
    std::unique_ptr<MatchEngine> matches;
    std::unique_ptr<ClusterNode> cluster;  // with a Redis setting only
    std::unique_ptr<asio::steady_timer> timers;
    // On the server's clock, not the steady timer's.
    int64_t lastSocketSweepMs = 0;

    // The match timers and the sockets' idle sweep (once a second), on the
    // server's clock.
    void RunTimers(const Clock& clock) {
        // One reading serves the rooms, the cluster and the sweep, so they agree on the time
        // within a tick.
        const int64_t now = clock.NowMs();
        matches->Tick(now);
        if (cluster) cluster->Tick(now);
        // With a last sweep at 5000, a tick at 5999 skips and one at 6000 sweeps. The second test
        // is for a clock set back: at 3000 the difference is -2000, and without it no sweep would
        // come until the clock reached 6000 again.
        if (now - lastSocketSweepMs >= 1000 || now < lastSocketSweepMs) {
            channel->Sweep(now);
            lastSocketSweepMs = now;
        }
    }

    // Wakes when the next room timer is due on the server's clock, or after
    // `tickMs` at the latest (the sweep, and an injected clock that steps).
    void ScheduleTimers(const Clock& clock, int tickMs) {
        const int64_t untilDue = matches->NextDueMs() - clock.NowMs();
        // With a tickMs of 20, a room due in 7 ms waits 7, one due in 5000 waits 20, and one
        // overdue by 40 waits 1. The lower bound keeps the wait positive, and std::clamp requires
        // tickMs to be at least 1.
        const int64_t waitMs = std::clamp<int64_t>(untilDue, 1, tickMs);
        timers->expires_after(std::chrono::milliseconds(waitMs));
        // Keeps a reference to the clock, which therefore has to outlive the timer; GameServer's
        // own clock_ does.
        timers->async_wait([this, &clock, tickMs](const boost::system::error_code& ec) {
            // Cancelling the timer arrives here as an error and ends the chain. The second test
            // covers a wait that had already expired when Stop cancelled: its handler still gets a
            // success code, but the rooms may be gone.
            if (ec || !matches) return;
            RunTimers(clock);
            // Armed again only after the work is done, so two ticks never overlap and the next
            // wait takes into account what this one changed.
            ScheduleTimers(clock, tickMs);
        });
    }

    std::unique_ptr<AppRoute> app;
    std::unique_ptr<QuestionsRoute> questions;
    std::unique_ptr<LogsRoute> logs;
    std::unique_ptr<ResourcesRoute> resources;
    std::unique_ptr<RedirectRoute> redirect;
    std::unique_ptr<TermsRoute> terms;
    std::unique_ptr<TestHooksRoute> testHooks;
    std::unique_ptr<TestIdentityRoute> testIdentity;

    std::shared_ptr<HttpListener> listener;
    std::thread thread;
    // This and socketUrl are written before the I/O thread starts and not changed later, so
    // PublicUrl and SocketUrl read them without posting a job.
    std::string publicUrl;
    std::string socketUrl;
};

namespace {

// A literal address is used as it is, with no name lookup. Anything else is resolved synchronously
// on a throwaway context, and only the first result is used, so a name with several addresses is
// bound on one of them. A failed lookup throws, which makes Start fail.
asio::ip::tcp::endpoint ResolveEndpoint(const std::string& host, uint16_t port) {
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(host, ec);
    if (!ec) return {address, port};
    asio::io_context io;
    asio::ip::tcp::resolver resolver(io);
    const auto results = resolver.resolve(host, std::to_string(port));
    return results.begin()->endpoint();
}

std::string HostForUrl(const std::string& host) {
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

// Makes the served bank the shipped one; ids of unchanged questions stay.
void SyncQuestions(QuestionStore& questions, const std::filesystem::path& folder, int64_t nowMs) {
    const auto wanted = QuestionSeed::Load(folder);
    // A missing folder is not fatal: the server starts with the questions it already has.
    if (!wanted) {
        engine::Log::Warning("questions: no folder " + folder.string() +
                             "; the bank stays as stored (" + std::to_string(questions.Count()) +
                             " questions)");
        return;
    }
    const auto counts = questions.Sync(*wanted, nowMs);
    if (counts.Any()) {
        engine::Log::Info("questions: " + std::to_string(counts.added) + " added, " +
                          std::to_string(counts.changed) + " changed, " +
                          std::to_string(counts.retired) + " retired; version " +
                          std::to_string(questions.Version()));
    }
}

// An existing folder is left alone, so permissions set by hand survive a restart. For a new one,
// missing parents are created too, but only the last folder is narrowed to its owner.
void PrepareFolder(const std::filesystem::path& folder) {
    if (std::filesystem::exists(folder)) return;
    std::filesystem::create_directories(folder);
    // The store holds password hashes and session digests.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
}

}  // namespace

// Only keeps the arguments; the disk and the network are first touched in Start. Start hands on
// copies or references and consumes none of them, so the object can be started again after Stop.
GameServer::GameServer(ServerSettings settings, Clock clock, PasswordHasher::KeyDerivation derive)
    : settings_(std::move(settings)), clock_(std::move(clock)), derive_(std::move(derive)) {}

// Destroying a thread that is still joinable would end the process, so the I/O thread has to be
// joined first.
GameServer::~GameServer() {
    Stop();
}

uint16_t GameServer::Start() {
    if (running_) return Port();
    // Comes before Running is built, because its constructor opens the store with this folder.
    PrepareFolder(settings_.dataDir);
    std::filesystem::create_directories(settings_.ContentDir());

    // Held locally until all is set up: if a step below throws before the thread starts, r is
    // unwound and running_ stays empty, so the object still counts as stopped.
    auto r = std::make_unique<Running>(settings_, clock_, derive_);
    SyncQuestions(r->store.Questions(), settings_.seedDir / "questions", clock_.NowMs());

    r->channel = std::make_unique<SocketChannel>(r->context);
    // The user search's "online": signed in on the channel now.
    r->context.onlineUsers = [channel = r->channel.get()] { return channel->SignedInUsers(); };
    // The engine gets functions instead of the channel and the I/O context: one finds a user's
    // sockets, the other queues a job on the I/O thread. The last argument is a fresh random seed
    // for each start.
    r->matches = std::make_unique<MatchEngine>(
        r->context, BotRoster::Load(settings_.seedDir / "bots" / "bots.json"),
        [channel = r->channel.get()](int64_t userId) { return channel->PeersOf(userId); },
        [io = r->io.get()](std::function<void()> job) { asio::post(*io, std::move(job)); },
        std::random_device{}());
    // A cluster's instance may forward a room task to the instance that
    // holds the room (r->cluster is set below, before the first socket).
    r->channel->SetRoomTasks(
        MatchEngine::Tasks(),
        [run = r.get()](const std::shared_ptr<SocketPeer>& peer, const std::string& task,
                        const Json& payload) {
            // True means the cluster node took the task, so the local engine must not handle it
            // too. Without a cluster, each task stays local.
            if (run->cluster && run->cluster->RouteRoomTask(peer, task, payload)) return;
            run->matches->Handle(peer, task, payload);
        },
        [run = r.get()](const std::shared_ptr<SocketPeer>& peer) {
            // A task has one taker, but the end of a peer is told to both sides.
            if (run->cluster) run->cluster->PeerEnded(*peer);
            run->matches->PeerEnded(peer);
        });
    // Set before the listener is constructed with it, so that the listener isn't given an empty
    // function.
    r->upgrade = [channel = r->channel.get()](
                     asio::ip::tcp::socket socket,
                     boost::beast::http::request<boost::beast::http::string_body> request) {
        channel->Upgrade(std::move(socket), std::move(request));
    };
    r->timers = std::make_unique<asio::steady_timer>(*r->io);
    // Starting from now puts the first sweep a second away; left at 0, the very first tick would
    // sweep.
    r->lastSocketSweepMs = clock_.NowMs();

    ConnectionLimits limits;
    limits.maxConnections = settings_.maxConnections;
    // The LL suffix makes the product 64-bit, so a large number of seconds can't overflow an int.
    limits.idleTimeoutMs = settings_.idleTimeoutSeconds * 1000LL;
    limits.requestTimeoutMs = settings_.requestTimeoutSeconds * 1000LL;
    // Built ahead of the URLs and the routes because the real port is known only from the
    // listener: with port 0 in the settings, the system picks one.
    r->listener =
        std::make_shared<HttpListener>(*r->io, ResolveEndpoint(settings_.host, settings_.port),
                                       r->router, r->upgrade, clock_, limits);
    const std::string bound =
        "http://" + HostForUrl(settings_.host) + ":" + std::to_string(r->listener->Port());
    r->publicUrl = settings_.publicUrl.empty() ? bound : settings_.publicUrl;
    r->context.publicUrl = r->publicUrl;
    // Derived from the public URL, not the bound one, so a configured public host carries over to
    // the socket address.
    r->socketUrl = settings_.socketUrl.empty() ? RedirectRoute::SocketUriFor(r->publicUrl)
                                               : settings_.socketUrl;
    if (!settings_.redisUrl.empty()) {
        ClusterConfig config;
        config.redisUrl = settings_.redisUrl;
        config.redisPassword = settings_.redisPassword;
        config.keyPrefix = settings_.redisPrefix;
        // The default name is the host and the bound port, which tells apart several instances on
        // one host.
        config.instance = settings_.instanceName.empty() ? HostForUrl(settings_.host) + ":" +
                                                               std::to_string(r->listener->Port())
                                                         : settings_.instanceName;
        // The other instances reach this one's sockets at its bound address.
        config.address = RedirectRoute::SocketUriFor(bound);
        r->cluster = std::make_unique<ClusterNode>(*r->io, r->context, *r->channel, config);
        // Goes straight to the engine and not through the channel's task callback, which would
        // offer the task to the cluster for routing a second time.
        r->cluster->SetLocalRooms(
            [matches = r->matches.get()](const std::shared_ptr<SocketPeer>& peer,
                                         const std::string& task, const Json& payload) {
                matches->Handle(peer, task, payload);
            });
    }

    r->app = std::make_unique<AppRoute>(r->dispatcher, settings_.compressThreshold);
    r->questions =
        std::make_unique<QuestionsRoute>(r->store.Questions(), settings_.compressThreshold);
    r->logs = std::make_unique<LogsRoute>(r->store.Logs(), clock_, settings_);
    r->resources = std::make_unique<ResourcesRoute>(settings_.ResourceRoots());
    r->redirect = std::make_unique<RedirectRoute>(r->publicUrl, r->socketUrl);
    r->terms = std::make_unique<TermsRoute>(settings_.seedDir / "terms" / "privacidade.html");

    // The handlers capture the object, not the local pointer r: r is moved into running_ below,
    // but the object it owns stays where it is.
    Running& run = *r;
    // The one route that answers through a callback, since a function that waits for a password
    // hash replies after its handler has returned. The other routes return their response
    // directly.
    run.router.AddAsync(
        "POST", "/app",
        [&run](const HttpRequest& q, Router::Respond respond) { run.app->Handle(q, respond); },
        AppRoute::kMaxBodyBytes);
    run.router.Add("POST", "/getQuestions",
                   [&run](const HttpRequest& q) { return run.questions->Handle(q); });
    run.router.Add(
        "POST", "/sendLogs", [&run](const HttpRequest& q) { return run.logs->Handle(q); },
        LogsRoute::MaxBodyBytes(settings_.maxLogBytes));
    run.router.AddPrefix("GET", std::string(ResourcesRoute::kPrefix),
                         [&run](const HttpRequest& q) { return run.resources->Handle(q); });
    run.router.Add("GET", RedirectRoute::kPath,
                   [&run](const HttpRequest& q) { return run.redirect->Handle(q); });
    for (const char* path : {TermsRoute::kPath, TermsRoute::kTermsPath}) {
        run.router.Add("GET", path, [&run](const HttpRequest& q) { return run.terms->Handle(q); });
    }
    run.router.Add("GET", TermsRoute::kDevicePath,
                   [&run](const HttpRequest& q) { return run.terms->Redirect(q); });
    // Without this setting the test paths are not registered at all.
    if (settings_.testHooks) {
        r->testHooks =
            std::make_unique<TestHooksRoute>(r->store.Users(), r->instructions, r->context.clock);
        run.router.Add("POST", TestHooksRoute::kPath,
                       [&run](const HttpRequest& q) { return run.testHooks->Handle(q); });
        run.router.Add("POST", TestHooksRoute::kRevokeTermsPath, [&run](const HttpRequest& q) {
            return run.testHooks->HandleRevokeTerms(q);
        });
        // The stand-in identity provider, and the sign-ins check its tokens.
        r->testIdentity = std::make_unique<TestIdentityRoute>(r->context.clock);
        r->context.identities = r->testIdentity.get();
        run.router.Add("GET", TestIdentityRoute::kAuthorizePath,
                       [&run](const HttpRequest& q) { return run.testIdentity->Authorize(q); });
        run.router.Add("GET", TestIdentityRoute::kConsentPath,
                       [&run](const HttpRequest& q) { return run.testIdentity->Consent(q); });
        run.router.Add(
            "POST", TestIdentityRoute::kTokenPath,
            [&run](const HttpRequest& q) { return run.testIdentity->Token(q); }, 16 * 1024);
        run.router.Add("GET", TestIdentityRoute::kMePath,
                       [&run](const HttpRequest& q) { return run.testIdentity->Me(q); });
        engine::Log::Warning("test hooks are enabled: never run this in production");
    }

    // Handlers run only inside io->run(), so starting the listener and the timer before the thread
    // exists means that none of them can run during set-up. It also gives run() pending work; with
    // none it would return at once and the thread would end.
    r->listener->Start();
    r->ScheduleTimers(clock_, settings_.matchTickMs);
    r->thread = std::thread([io = r->io.get()] {
        // An exception from a handler leaves run(), which may then be called again without a
        // restart, so one failing handler doesn't end the service. A normal return means the
        // context was stopped or ran out of work.
        for (;;) {
            try {
                io->run();
                return;
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("server I/O thread: ") + e.what());
            }
        }
    });
    // Has to come before the log line, because BaseUrl reads the port through running_ and would
    // show 0.
    running_ = std::move(r);
    engine::Log::Info("vorn-server serving on " + BaseUrl() + " (data " +
                      settings_.dataDir.string() + ")");
    return Port();
}

// Works in two halves: what the I/O thread uses is closed on that thread, then the caller joins it
// and destroys the rest. It must therefore be called from another thread.
void GameServer::Stop() {
    if (!running_) return;
    Running& r = *running_;
    asio::post(*r.io, [&r] {
        r.timers->cancel();
        r.listener->Stop();
        // The rooms hold their players' sockets: both go before the I/O
        // context does.
        if (r.cluster) r.cluster->Stop();
        r.channel->Shutdown();
        r.matches.reset();
        // Last in the job: run() returns once this handler ends, and handlers still queued are not
        // run.
        r.io->stop();
    });
    // Past this point no I/O handler can run, so the caller may take r apart. It also keeps r
    // valid for the job above, which captured it by reference.
    if (r.thread.joinable()) r.thread.join();
    // Hashes still running finish; their answers go to a stopped I/O context.
    r.hashing.Stop();
    // Open sessions die with the io_context, before the routes they use; the
    // timer must go before its io_context does.
    r.timers.reset();
    r.cluster.reset();  // its relays' sockets belong to the I/O context
    r.listener.reset();
    r.io.reset();
    // Destroys what is left, store and routes included. From here on the getters give their
    // stopped values and Start may build a new Running.
    running_.reset();
}

uint16_t GameServer::Port() const {
    return running_ ? running_->listener->Port() : 0;
}

// Uses the bound port, not the configured one: a setting of 0 that was bound to 49152 gives
// ":49152". While stopped the port reads 0.
std::string GameServer::BaseUrl() const {
    return "http://" + HostForUrl(settings_.host) + ":" + std::to_string(Port());
}

std::string GameServer::PublicUrl() const {
    return running_ ? running_->publicUrl : "";
}

std::string GameServer::SocketUrl() const {
    return running_ ? running_->socketUrl : "";
}

void GameServer::SweepConnections() {
    if (!running_) return;
    std::promise<void> done;
    // Capturing locals by reference works because the caller waits below until the job has run.
    asio::post(*running_->io, [&] {
        running_->listener->Sweep();
        done.set_value();
    });
    done.get_future().wait();
}

void GameServer::RunTimers() {
    if (!running_) return;
    std::promise<void> done;
    asio::post(*running_->io, [&] {
        // Leaves the scheduled wait untouched, so the I/O thread's own ticks go on as before. The
        // rooms are gone if Stop's job ran first.
        if (running_->matches) running_->RunTimers(clock_);
        done.set_value();
    });
    done.get_future().wait();
}

GameServer::MatchCounts GameServer::Matches() const {
    if (!running_) return {};
    std::promise<MatchCounts> counts;
    // The counts are copied out on the I/O thread, so the caller gets a snapshot and no reference
    // to live rooms.
    asio::post(*running_->io, [&] {
        MatchCounts c;
        if (running_->matches) {
            c.rooms = running_->matches->RoomCount();
            c.roundLatenessMs = running_->matches->RoundLateness();
        }
        c.sockets = running_->channel ? running_->channel->OpenSockets() : 0;
        counts.set_value(std::move(c));
    });
    return counts.get_future().get();
}

GameServer::ConnectionCounts GameServer::Connections() const {
    if (!running_) return {};
    std::promise<ConnectionCounts> counts;
    asio::post(*running_->io, [&] {
        ConnectionCounts c;
        // Counted within one job, so the three numbers belong to the same moment. A session that
        // is neither idle nor reading counts only as open, so idle and reading need not add up to
        // open.
        for (const HttpSession* session : running_->listener->Sessions()) {
            ++c.open;
            if (session->IsIdle()) ++c.idle;
            if (session->IsReading()) ++c.reading;
        }
        counts.set_value(c);
    });
    return counts.get_future().get();
}

int64_t GameServer::AcceptFailures() const {
    return running_ ? running_->listener->AcceptFailures() : 0;
}

std::size_t GameServer::PendingHashes() const {
    return running_ ? running_->hashing.Pending() : 0;
}

// Pushes from the calling thread without a post, as the queue is open to other threads. While the
// server is stopped the instruction is dropped without notice.
void GameServer::QueueInstruction(int64_t userId, Json instruction) {
    if (running_) running_->instructions.Push(userId, std::move(instruction));
}

}  // namespace server
