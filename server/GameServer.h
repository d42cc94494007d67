#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/api/Json.h"
#include "server/util/Clock.h"
#include "server/util/PasswordHasher.h"
#include "server/util/ServerSettings.h"

namespace server {

// The whole reference server in one object: store, functions, routes and the
// HTTP listener, run by one I/O thread of its own. `vorn-server` wraps it;
// tests start it in-process on port 0.
class GameServer {
  public:
    // `derive` replaces PBKDF2 in tests (e.g. one that waits for the test).
    explicit GameServer(ServerSettings settings, Clock clock = Clock(),
                        PasswordHasher::KeyDerivation derive = {});
    ~GameServer();  // stops
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Opens (and migrates) the store, loads the shipped catalog, brings the
    // stored question bank in line with the shipped one, binds and starts
    // serving. Returns the bound port. Throws when the store cannot be
    // opened, the shipped content is malformed (SeedError) or the address
    // cannot be bound.
    uint16_t Start();
    // Stops accepting, drops open connections and joins the I/O thread. Safe
    // to call twice.
    void Stop();

    uint16_t Port() const;
    const std::string& Host() const { return settings_.host; }
    // "http://host:port" as bound.
    std::string BaseUrl() const;
    // What the redirect file announces.
    std::string PublicUrl() const;
    std::string SocketUrl() const;
    const ServerSettings& Settings() const { return settings_; }

    // Applies the connections' time-outs now, as the once-a-second sweep
    // does, on the server's clock (tests step it, then sweep). Safe from any
    // thread but the server's own.
    void SweepConnections();
    // The open HTTP connections: how many, how many wait for a request, how
    // many are in the middle of one. Safe from any thread but the server's.
    struct ConnectionCounts {
        std::size_t open = 0;
        std::size_t idle = 0;
        std::size_t reading = 0;
    };
    ConnectionCounts Connections() const;
    // Accepts that failed since the start; safe from any thread.
    int64_t AcceptFailures() const;
    // Password hashes admitted and not yet answered; safe from any thread.
    std::size_t PendingHashes() const;

    // Runs the match timers that are due and the sockets' idle sweep now, on
    // the server's clock, as the I/O thread's own tick does (tests step the
    // clock, then call this). Safe from any thread but the server's.
    void RunTimers();
    // The real-time side: open sockets, rooms, and how late each round
    // began (milliseconds past its due time). Safe from any thread but the
    // server's.
    struct MatchCounts {
        std::size_t sockets = 0;
        std::size_t rooms = 0;
        std::vector<int64_t> roundLatenessMs;
    };
    MatchCounts Matches() const;

    // Puts an instruction in front of the user's next "/app" response. Safe
    // from any thread.
    void QueueInstruction(int64_t userId, Json instruction);

  private:
    struct Running;

    ServerSettings settings_;
    Clock clock_;
    PasswordHasher::KeyDerivation derive_;
    std::unique_ptr<Running> running_;
};

}  // namespace server
