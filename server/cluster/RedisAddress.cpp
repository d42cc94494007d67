#include "server/cluster/RedisConnection.h"

#include <charconv>

namespace server {

namespace {
bool ParseNumber(std::string_view text, int minValue, int maxValue, int& out) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "6379" passes, "6379x" and "" do not, and out stays
    // untouched on failure.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
    if (value < minValue || value > maxValue) return false;
    out = value;
    return true;
}
}  // namespace

RedisAddress RedisAddress::Parse(const std::string& url) {
    constexpr std::string_view kScheme = "redis://";
    const ClusterError bad("invalid Redis address (redis://host:port/db)");
    if (url.rfind(kScheme, 0) != 0) throw bad;
    std::string_view rest = std::string_view(url).substr(kScheme.size());
    RedisAddress address;
    // The last @ ends the credentials, and they are cut off first because a password may itself
    // contain @, / or a colon: u:a/b@h:6380/2 gives password a/b, then database 2, port 6380 and
    // host h.
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) {
        std::string_view user = rest.substr(0, at);
        if (const auto colon = user.find(':'); colon != std::string_view::npos) {
            address.password = std::string(user.substr(colon + 1));
        }
        rest = rest.substr(at + 1);
    }
    if (const auto slash = rest.find('/'); slash != std::string_view::npos) {
        if (!ParseNumber(rest.substr(slash + 1), 0, 1 << 16, address.database)) throw bad;
        rest = rest.substr(0, slash);
    }
    if (const auto colon = rest.rfind(':'); colon != std::string_view::npos) {
        if (!ParseNumber(rest.substr(colon + 1), 1, 65535, address.port)) throw bad;
        rest = rest.substr(0, colon);
    }
    if (rest.empty()) throw bad;
    address.host = std::string(rest);
    return address;
}

}  // namespace server
