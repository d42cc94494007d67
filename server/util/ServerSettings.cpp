/*
 * Turns environment variables and command-line arguments into a ServerSettings. One option table
 * drives the lookup of variables, the check of flag names and the usage text, while Apply holds
 * the accepted ranges and writes the fields. Parse starts from the defaults, applies the
 * environment and then the arguments, so a later value overwrites an earlier one, and it stops at
 * the first error. An option needs both a row in the table and a branch or row in Apply: with only
 * the table row it is listed in the usage text but refused as unknown.
 */
#include "server/util/ServerSettings.h"

#include <charconv>
#include <cstdlib>
#include <limits>

namespace server {

namespace {

struct Option {
    const char* flag;  // without the leading "--"
    // Decides only whether the command line takes the next argument as the value and whether the
    // usage text prints VALUE. `--flag=value` is accepted either way.
    bool takesValue;
    const char* help;
};

// The order of the rows is the order of the usage text and of the environment lookup, so with two
// bad variables the one listed first here is reported.
constexpr Option kOptions[] = {
    {"port", true, "TCP port (0 = pick a free one), default 8765"},
    {"host", true, "bind address, default 127.0.0.1"},
    {"data", true, "data folder (SQLite store, uploaded logs, mail outbox)"},
    {"content", true, "folder served under /resources, default <data>/content"},
    {"seed", true, "shipped content (questions, catalog, pictures, terms)"},
    {"sprites", true, "the game's pictures, served under /resources after the content folder"},
    {"public-url", true, "public HTTP base written to the redirect file"},
    {"socket-url", true, "WebSocket address written to the redirect file"},
    {"test-hooks", false, "enable the test-only routes (never in production)"},
    {"pbkdf2-iterations", true, "PBKDF2 iteration count for new password hashes"},
    {"compress-threshold", true, "gzip POST answers of at least this many bytes"},
    {"session-days", true, "days after which an unused session expires"},
    {"reset-code-minutes", true, "minutes a password reset code stays valid, default 15"},
    {"sign-in-failures", true, "failed sign-ins per account before a delay, default 5"},
    {"sign-in-failures-per-address", true,
     "failed sign-ins per address before a delay, default 20"},
    {"sign-in-window-minutes", true,
     "minutes after the last failure that failures count, default 15"},
    {"sign-in-delay-ms", true, "first delay after the free failures, doubling, default 1000"},
    {"sign-in-max-delay-minutes", true, "longest delay between failed sign-ins, default 15"},
    {"reset-requests", true, "reset codes per account in the reset window, default 3"},
    {"reset-requests-per-address", true, "reset codes per address in the reset window, default 10"},
    {"reset-window-minutes", true, "window of the reset code limits, default 60"},
    {"reset-code-tries", true, "wrong reset codes per account until its code expires, default 5"},
    {"reset-code-tries-per-address", true,
     "wrong reset codes per address in the window, default 20"},
    {"hash-threads", true, "password hashing threads, default 2"},
    {"hash-queue", true, "password hashes that may wait before sign-ins get BUSY, default 64"},
    {"hash-queue-per-address", true, "password hashes one address may have waiting, default 4"},
    {"max-connections", true, "open HTTP connections at most; more wait to be accepted"},
    {"idle-timeout-seconds", true, "close a connection idle between requests this long"},
    {"request-timeout-seconds", true, "answer 408 to a request not read in this many seconds"},
    {"max-log-bytes", true, "an uploaded log's expanded size at most"},
    {"log-uploads-per-device", true, "log uploads one device may make per window"},
    {"log-uploads-per-address", true, "log uploads one client address may make per window"},
    {"log-upload-window-minutes", true, "the window of the two log upload limits"},
    {"log-store-megabytes", true, "the stored logs together at most; the oldest are dropped"},
    {"progress-matches-per-call", true, "matches' worth of points one userProgress call may add"},
    {"daily-bonus-utc-offset-minutes", true,
     "the server's time zone for the daily bonus's days, minutes east of UTC"},
    {"socket-max-frame-bytes", true, "largest WebSocket frame a client may send, default 16384"},
    {"socket-messages-per-second", true, "frames one socket may send per second, default 20"},
    {"sockets-per-address", true, "open WebSockets of one client address, default 8"},
    {"max-sockets", true, "open WebSockets at most, default 10000"},
    {"socket-send-queue", true,
     "frames waiting for a slow client before it is dropped, default 64"},
    {"socket-idle-timeout-seconds", true, "close a WebSocket silent this long, default 60"},
    {"match-tick-ms", true, "how often match timers are checked, in milliseconds, default 20"},
    {"match-time-percent", true, "every match phase lasts this percent of its time, default 100"},
    {"match-bot-items-percent", true,
     "a bot's chance of throwing an item in a round, in percent, default 35"},
};

// Derives the variable's name from the flag, so the two can't drift apart: '-' becomes '_' and the
// letters a to z move down 32 places in ASCII to upper case. "public-url" gives
// VORN_SERVER_PUBLIC_URL; digits stay as they are.
std::string EnvName(const char* flag) {
    std::string name = "VORN_SERVER_";
    for (const char* p = flag; *p; ++p) {
        name += *p == '-' ? '_' : static_cast<char>(*p >= 'a' && *p <= 'z' ? *p - 32 : *p);
    }
    return name;
}

// Parses the whole text as a decimal number within inclusive bounds. It reads into a long long
// first, so 65536 for a uint16_t fails the range check instead of wrapping to 0. `out` is written
// only on success, so a refused value leaves the setting as it was.
template <typename Int>
bool ParseInt(const std::string& text, Int minValue, Int maxValue, Int& out) {
    long long value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // std::from_chars stops without an error at the first character that doesn't fit, so the end
    // pointer is checked too: "80x" would otherwise pass as 80. Leading spaces and a leading '+'
    // are refused as well.
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return false;
    if (value < static_cast<long long>(minValue) || value > static_cast<long long>(maxValue)) {
        return false;
    }
    out = static_cast<Int>(value);
    return true;
}

// Empty text counts as true, which is what lets a bare `--test-hooks` switch the option on. The
// words are matched exactly, so "TRUE" is refused.
bool ParseBool(const std::string& text, bool& out) {
    if (text == "1" || text == "true" || text == "yes" || text == "on" || text.empty()) {
        out = true;
    } else if (text == "0" || text == "false" || text == "no" || text == "off") {
        out = false;
    } else {
        return false;
    }
    return true;
}

// Applies one option; returns an error text or "".
std::string Apply(ServerSettings& s, const std::string& flag, const std::string& value) {
    const std::string bad = "invalid value for --" + flag + ": '" + value + "'";
    if (flag == "port") return ParseInt<uint16_t>(value, 0, 65535, s.port) ? "" : bad;
    if (flag == "host") {
        if (value.empty()) return bad;
        s.host = value;
        return "";
    }
    if (flag == "data") {
        if (value.empty()) return bad;
        s.dataDir = value;
        return "";
    }
    // Empty text is accepted here, unlike for the data folder: it restores the default below the
    // data folder, so a flag can undo an environment variable.
    if (flag == "content") {
        s.contentDir = value;
        return "";
    }
    if (flag == "seed") {
        if (value.empty()) return bad;
        s.seedDir = value;
        return "";
    }
    if (flag == "sprites") {
        s.spritesDir = value;
        return "";
    }
    if (flag == "public-url") {
        s.publicUrl = value;
        while (!s.publicUrl.empty() && s.publicUrl.back() == '/') s.publicUrl.pop_back();
        return "";
    }
    if (flag == "socket-url") {
        s.socketUrl = value;
        return "";
    }
    if (flag == "test-hooks") return ParseBool(value, s.testHooks) ? "" : bad;
    if (flag == "pbkdf2-iterations") {
        return ParseInt<int>(value, 1, 10'000'000, s.pbkdf2Iterations) ? "" : bad;
    }
    if (flag == "compress-threshold") {
        // The upper bound has to fit a long long, because ParseInt converts it to one. With a
        // 64-bit std::size_t, that type's own maximum would turn into -1 there and every value
        // would be refused.
        return ParseInt<std::size_t>(value, 0, std::numeric_limits<uint32_t>::max(),
                                     s.compressThreshold)
                   ? ""
                   : bad;
    }
    if (flag == "session-days") return ParseInt<int>(value, 1, 36500, s.sessionDays) ? "" : bad;
    if (flag == "reset-code-minutes") {
        // The upper bound is one week, 10080 minutes.
        return ParseInt<int>(value, 1, 7 * 24 * 60, s.resetCodeMinutes) ? "" : bad;
    }
    // Describes an int setting by its flag, its field and its inclusive range, so that adding one
    // takes a row instead of a branch. The pointer to member fits int fields only; an int64_t or
    // std::size_t setting needs a branch of its own.
    struct Count {
        const char* flag;
        int ServerSettings::*member;
        int minValue, maxValue;
    };
    // A minimum of 1 means that 0 can't be used to switch that limit off. The UTC offset is the
    // one row that accepts negative numbers, from -720 to 840 minutes.
    static constexpr Count kCounts[] = {
        {"sign-in-failures", &ServerSettings::signInFailures, 1, 1000},
        {"sign-in-failures-per-address", &ServerSettings::signInFailuresPerAddress, 1, 100000},
        {"sign-in-window-minutes", &ServerSettings::signInWindowMinutes, 1, 7 * 24 * 60},
        {"sign-in-max-delay-minutes", &ServerSettings::signInMaxDelayMinutes, 1, 24 * 60},
        {"reset-requests", &ServerSettings::resetRequests, 1, 1000},
        {"reset-requests-per-address", &ServerSettings::resetRequestsPerAddress, 1, 100000},
        {"reset-window-minutes", &ServerSettings::resetWindowMinutes, 1, 7 * 24 * 60},
        {"reset-code-tries", &ServerSettings::resetCodeTries, 1, 100},
        {"reset-code-tries-per-address", &ServerSettings::resetCodeTriesPerAddress, 1, 100000},
        {"hash-threads", &ServerSettings::hashThreads, 1, 64},
        {"hash-queue", &ServerSettings::hashQueue, 1, 100000},
        {"hash-queue-per-address", &ServerSettings::hashQueuePerAddress, 1, 100000},
        {"max-connections", &ServerSettings::maxConnections, 1, 1'000'000},
        {"idle-timeout-seconds", &ServerSettings::idleTimeoutSeconds, 1, 86'400},
        {"request-timeout-seconds", &ServerSettings::requestTimeoutSeconds, 1, 86'400},
        {"log-uploads-per-device", &ServerSettings::logUploadsPerDevice, 1, 1'000'000},
        {"log-uploads-per-address", &ServerSettings::logUploadsPerAddress, 1, 1'000'000},
        {"log-upload-window-minutes", &ServerSettings::logUploadWindowMinutes, 1, 7 * 24 * 60},
        {"log-store-megabytes", &ServerSettings::logStoreMegabytes, 1, 1'000'000},
        {"progress-matches-per-call", &ServerSettings::progressMatchesPerCall, 1, 1'000'000},
        {"daily-bonus-utc-offset-minutes", &ServerSettings::dailyBonusUtcOffsetMinutes, -12 * 60,
         14 * 60},
        {"socket-max-frame-bytes", &ServerSettings::socketMaxFrameBytes, 256, 16 << 20},
        {"socket-messages-per-second", &ServerSettings::socketMessagesPerSecond, 1, 100'000},
        {"sockets-per-address", &ServerSettings::socketsPerAddress, 1, 1'000'000},
        {"max-sockets", &ServerSettings::maxSockets, 1, 10'000'000},
        {"socket-send-queue", &ServerSettings::socketSendQueue, 4, 1'000'000},
        {"socket-idle-timeout-seconds", &ServerSettings::socketIdleTimeoutSeconds, 1, 86'400},
        {"match-tick-ms", &ServerSettings::matchTickMs, 1, 1000},
        {"match-time-percent", &ServerSettings::matchTimePercent, 1, 1000},
        {"match-bot-items-percent", &ServerSettings::matchBotItemsPercent, 0, 100},
    };
    for (const Count& count : kCounts) {
        if (flag == count.flag) {
            // `count.member` binds before `.*`, so this passes the field of `s` that the matching
            // row points at, and ParseInt writes straight into it.
            return ParseInt<int>(value, count.minValue, count.maxValue, s.*count.member) ? "" : bad;
        }
    }
    if (flag == "sign-in-delay-ms") {
        // At most one hour, 3,600,000 milliseconds.
        return ParseInt<int64_t>(value, 1, 60 * 60 * 1000, s.signInDelayMs) ? "" : bad;
    }
    if (flag == "max-log-bytes") {
        // The largest accepted value is 64 << 20, which is 67,108,864 bytes.
        return ParseInt<std::size_t>(value, 1, 64 << 20, s.maxLogBytes) ? "" : bad;
    }
    // Parse hands over only names found in kOptions, so this is reached when a row there has no
    // counterpart in this function.
    return "unknown option --" + flag;
}

// Returns a pointer into the static table, which stays valid for the whole run, or null for a name
// that isn't listed. The name must match in full and in case.
const Option* FindOption(const std::string& flag) {
    for (const Option& option : kOptions) {
        if (flag == option.flag) return &option;
    }
    return nullptr;
}

}  // namespace

// Worked out on each call instead of being stored while parsing, so the default follows dataDir
// whichever of the two options was applied first.
std::filesystem::path ServerSettings::ContentDir() const {
    return contentDir.empty() ? dataDir / "content" : contentDir;
}

std::vector<std::filesystem::path> ServerSettings::ResourceRoots() const {
    // The first two roots are present in every result, whether or not the folders exist; only the
    // sprites folder can be left out.
    std::vector<std::filesystem::path> roots{ContentDir(), seedDir / "content"};
    if (!spritesDir.empty()) roots.push_back(spritesDir);
    return roots;
}

std::filesystem::path ServerSettings::DefaultSeedDir() {
    return VORN_SERVER_SEED_DIR;
}

std::filesystem::path ServerSettings::DefaultSpritesDir() {
    return VORN_SERVER_SPRITES_DIR;
}

// Fills the settings in place, so after an error they hold whatever was applied before it. Callers
// have to look at `error` before using them.
SettingsParseResult ServerSettings::Parse(const std::vector<std::string>& args,
                                          const EnvLookup& env) {
    SettingsParseResult result;
    for (const Option& option : kOptions) {
        // An empty std::function means that no environment is consulted; calling it would throw
        // std::bad_function_call.
        if (!env) break;
        if (auto value = env(EnvName(option.flag))) {
            std::string error = Apply(result.settings, option.flag, *value);
            if (!error.empty()) {
                // Apply words its errors with the flag's name, so the variable is put in front to
                // show where the value came from, as in "VORN_SERVER_PORT: invalid value for
                // --port: 'x'".
                result.error = EnvName(option.flag) + ": " + error;
                return result;
            }
        }
    }
    // Arguments are applied from left to right, so the last of two equal flags wins.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after a help flag, so a later bad argument is still reported and
            // both `helpRequested` and `error` can be set.
            result.helpRequested = true;
            continue;
        }
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (arg.rfind("--", 0) != 0) {
            result.error = "unexpected argument '" + arg + "'";
            return result;
        }
        std::string flag = arg.substr(2);
        std::string value;
        bool hasValue = false;
        if (auto eq = flag.find('='); eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag.resize(eq);
            hasValue = true;
        }
        const Option* option = FindOption(flag);
        if (!option) {
            result.error = "unknown option --" + flag;
            return result;
        }
        // The next argument is taken as it stands, so `--daily-bonus-utc-offset-minutes -180`
        // works although the number starts with a dash. A flag without a value takes nothing: in
        // `--test-hooks false` the second word is refused as unexpected, while
        // `--test-hooks=false` is accepted.
        if (option->takesValue && !hasValue) {
            if (i + 1 >= args.size()) {
                result.error = "--" + flag + " needs a value";
                return result;
            }
            value = args[++i];
        }
        std::string error = Apply(result.settings, flag, value);
        if (!error.empty()) {
            result.error = error;
            return result;
        }
    }
    return result;
}

// Tells an unset variable, which gives nullopt and leaves the default, from one set to empty text,
// which Parse applies as a value. The text is copied because a later change of the environment may
// invalidate the pointer from getenv.
ServerSettings::EnvLookup ServerSettings::ProcessEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

std::string ServerSettings::Usage() {
    std::string text = "usage: vorn-server [options]\n";
    for (const Option& option : kOptions) {
        std::string left = std::string("  --") + option.flag + (option.takesValue ? " VALUE" : "");
        // Pads to a column of 32, so "  --port VALUE" with its 14 characters gets 18 spaces. The
        // size is checked first because resize would cut longer text.
        if (left.size() < 32) left.resize(32, ' ');
        text += left + option.help + "  [" + EnvName(option.flag) + "]\n";
    }
    return text;
}

}  // namespace server
