#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace server {

struct SettingsParseResult;

// Everything the server can be told at start. Command-line flags win over
// environment variables (VORN_SERVER_ + the flag name in upper case with
// dashes as underscores), which win over the defaults below.
struct ServerSettings {
    std::string host = "127.0.0.1";
    uint16_t port = 8765;  // 0 = any free port
    std::filesystem::path dataDir = "vorn-server-data";
    std::filesystem::path contentDir;  // empty = dataDir / "content"
    // Shipped content: questions/, catalog/, content/ (catalog pictures), terms/.
    std::filesystem::path seedDir = DefaultSeedDir();
    // The game's own pictures (category icons, items, levels), served under
    // /resources after the content folder and the seed pictures; empty = none.
    std::filesystem::path spritesDir = DefaultSpritesDir();
    std::string publicUrl;  // empty = "http://host:port" as bound
    std::string socketUrl;  // empty = the public URL's ws:// twin + "/ws"
    bool testHooks = false;
    int pbkdf2Iterations = 600'000;
    std::size_t compressThreshold = 4096;  // POST answers of this many bytes or more are gzipped
    int sessionDays = 90;                  // a session unused this long expires
    int resetCodeMinutes = 15;

    // Guessing limits (server/limits/SignInLimits.h). Failed sign-ins and
    // wrong current passwords: free ones per account and per address, then a
    // delay from signInDelayMs doubling up to signInMaxDelayMinutes; counts
    // are forgotten signInWindowMinutes after the last failure.
    int signInFailures = 5;
    int signInFailuresPerAddress = 20;
    int signInWindowMinutes = 15;
    int64_t signInDelayMs = 1000;
    int signInMaxDelayMinutes = 15;
    // Reset codes asked for, per account and per address, in resetWindowMinutes.
    int resetRequests = 3;
    int resetRequestsPerAddress = 10;
    int resetWindowMinutes = 60;
    // Wrong reset codes per account, across new codes, until its last code
    // expires; and per address in resetWindowMinutes.
    int resetCodeTries = 5;
    int resetCodeTriesPerAddress = 20;
    // Password hashing off the I/O thread: worker threads, how many hashes
    // may wait before sign-ins are answered BUSY, and how many of them one
    // client address may have.
    int hashThreads = 2;
    int hashQueue = 64;
    int hashQueuePerAddress = 4;

    // Limits on what one client may ask of the server.
    int maxConnections = 200;           // open HTTP connections; more wait to be accepted
    int idleTimeoutSeconds = 15;        // a connection with no request under way is closed
    int requestTimeoutSeconds = 30;     // a request not read (or an answer not taken) by then: 408
    std::size_t maxLogBytes = 1 << 20;  // an uploaded log, expanded (the client's is 1,000,000)
    int logUploadsPerDevice = 6;        // per window
    int logUploadsPerAddress = 30;      // per window, over all devices behind one address
    int logUploadWindowMinutes = 60;
    int logStoreMegabytes = 256;       // the stored logs together; the oldest go first
    int progressMatchesPerCall = 100;  // "userProgress" adds at most this many matches' points
    // The daily bonus's calendar days begin at midnight in this time zone,
    // minutes east of UTC (Brasília, -03:00, by default).
    int dailyBonusUtcOffsetMinutes = -180;

    // The WebSocket channel ("/ws"), per socket unless said otherwise.
    int socketMaxFrameBytes = 16 << 10;  // a larger frame closes the socket (1009)
    int socketMessagesPerSecond = 20;    // past it frames get "error"; past 3 times it, closed
    int socketsPerAddress = 8;           // open sockets of one client address (IPv6 by /64)
    int maxSockets = 10'000;             // open sockets at most, over all addresses
    int socketSendQueue = 64;  // frames waiting to go out; a client this far behind is dropped
    int socketIdleTimeoutSeconds = 60;  // no frame from the client this long: closed
    int matchTickMs = 20;               // the match timers wake at least this often (steady time)
    int matchTimePercent =
        100;  // every match phase lasts this percent of its time (tests, benchmarks)
    int matchBotItemsPercent = 35;  // a bot's chance of throwing an item in a round; 0: never

    std::filesystem::path ContentDir() const;
    // Where "/resources/<path>" is looked up, first match wins: the content
    // folder, the seed pictures, then the sprites folder.
    std::vector<std::filesystem::path> ResourceRoots() const;

    // The source tree's server/seed and assets/sprites, fixed at build time.
    static std::filesystem::path DefaultSeedDir();
    static std::filesystem::path DefaultSpritesDir();

    using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

    // `args` excludes the program name.
    static SettingsParseResult Parse(const std::vector<std::string>& args, const EnvLookup& env);
    static EnvLookup ProcessEnvironment();
    static std::string Usage();
};

struct SettingsParseResult {
    ServerSettings settings;
    bool helpRequested = false;
    std::string error;  // non-empty when the arguments were refused
};

}  // namespace server
