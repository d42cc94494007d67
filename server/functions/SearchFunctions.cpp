#include "server/functions/SearchFunctions.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/api/ApiError.h"
#include "server/api/ErrorTypes.h"
#include "server/functions/PersonName.h"
#include "server/util/RateLimit.h"

namespace server {

namespace {

constexpr const char* kOnline = "online";
constexpr std::string_view kNotInLeague = "notInLeague_";
// Bytes of a field as sent, before trimming: past this the call is refused.
constexpr std::size_t kMaxSearchBytes = 1024;
constexpr std::size_t kMaxTypeBytes = 64;

// A LIKE pattern matching `text` literally: the wildcards and the escape
// character itself are escaped with '\'.
std::string LiteralForLike(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// Online players whose name holds `search` (any case for ASCII letters),
// those whose name starts with it first, then the most recently active.
// The ids of the online are bound one to a placeholder (standard SQL on
// every back end); only their count shapes the text.
Json SearchOnline(CallContext& call, const std::string& search, int limit) {
    const auto& onlineUsers = call.server.onlineUsers;
    std::vector<int64_t> online = onlineUsers ? onlineUsers() : std::vector<int64_t>{};
    Json list = Json::array();
    if (online.empty()) return list;
    // Below the bound parameters both engines take in one statement.
    constexpr std::size_t kMaxIds = 30000;
    if (online.size() > kMaxIds) online.resize(kMaxIds);
    std::string ids = "?5";
    for (std::size_t i = 1; i < online.size(); ++i) ids += ", ?" + std::to_string(i + 5);
    const std::string literal = LiteralForLike(search);
    Statement q = call.server.store.Db().Prepare(
        "SELECT u.id, u.name, u.level, u.thumbnail FROM users u "
        "WHERE u.id IN (" +
        ids +
        ") AND u.id <> ?1 "
        "AND u.name LIKE ?2 ESCAPE '\\' "
        "ORDER BY (u.name LIKE ?3 ESCAPE '\\') DESC, "
        "(SELECT MAX(s.last_used_at) FROM sessions s WHERE s.user_id = u.id) DESC, u.name, u.id "
        "LIMIT ?4");
    q.Bind(1, call.UserId()).Bind(2, "%" + literal + "%").Bind(3, literal + "%").Bind(4, limit);
    for (std::size_t i = 0; i < online.size(); ++i) q.Bind(static_cast<int>(i + 5), online[i]);
    while (q.Step()) {
        list.push_back({{"id", std::to_string(q.Int(0))},
                        {"name", q.Text(1)},
                        {"level", q.Int(2)},
                        {"thumbnail", q.Text(3)}});
    }
    return list;
}

// Players who are neither in the league nor invited to it, for its members
// to invite: names starting with `search` first, then by name. Nobody when
// the caller is not the league's administrator or a participant, so a
// stranger learns nothing about it.
Json SearchNotInLeague(CallContext& call, int64_t leagueId, const std::string& search, int limit) {
    const std::string literal = LiteralForLike(search);
    Statement q = call.server.store.Db().Prepare(
        "SELECT u.id, u.name, u.level, u.thumbnail FROM users u "
        "WHERE EXISTS (SELECT 1 FROM league_members c WHERE c.league_id = ? AND c.user_id = ? "
        "AND c.role IN ('admin', 'participant')) "
        "AND u.id <> ? AND u.name LIKE ? ESCAPE '\\' "
        "AND NOT EXISTS (SELECT 1 FROM league_members m WHERE m.league_id = ? "
        "AND m.user_id = u.id) "
        "ORDER BY (u.name LIKE ? ESCAPE '\\') DESC, u.name, u.id LIMIT ?");
    q.Bind(1, leagueId)
        .Bind(2, call.UserId())
        .Bind(3, call.UserId())
        .Bind(4, "%" + literal + "%")
        .Bind(5, leagueId)
        .Bind(6, literal + "%")
        .Bind(7, limit);
    Json list = Json::array();
    while (q.Step()) {
        list.push_back({{"id", std::to_string(q.Int(0))},
                        {"name", q.Text(1)},
                        {"level", q.Int(2)},
                        {"thumbnail", q.Text(3)}});
    }
    return list;
}

// The league id of "notInLeague_" followed by one; nullopt for another type.
std::optional<int64_t> LeagueOfType(std::string_view type) {
    if (!type.starts_with(kNotInLeague)) return std::nullopt;
    const std::string_view id = type.substr(kNotInLeague.size());
    if (id.empty() || id.size() > 18 ||
        !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int64_t n = 0;
    for (char c : id) n = n * 10 + (c - '0');
    return n;
}

// "limitDisplay" within 1..kMaxLimit; kDefaultLimit when absent.
int LimitDisplay(const CallContext& call) {
    // Above the largest signed integer the reader would see a negative one.
    if (call.fields.is_object()) {
        const auto it = call.fields.find("limitDisplay");
        if (it != call.fields.end() && it->is_number_unsigned() &&
            it->get<std::uint64_t>() > static_cast<std::uint64_t>(SearchFunctions::kMaxLimit)) {
            return SearchFunctions::kMaxLimit;
        }
    }
    const int64_t asked =
        call.Fields().OptionalInt("limitDisplay").value_or(SearchFunctions::kDefaultLimit);
    return static_cast<int>(std::clamp<int64_t>(asked, 1, SearchFunctions::kMaxLimit));
}

Json SearchUser(CallContext& call, RateLimit& limits) {
    const std::string key = std::to_string(call.UserId());
    if (!limits.Allow(key, call.server.NowMs())) {
        throw ApiError(429, ErrorType::kTooManyRequests,
                       "Muitas buscas seguidas. Aguarde um instante.");
    }

    const FieldReader fields = call.Fields();
    const std::string raw = fields.OptionalString("searchString", "", kMaxSearchBytes);
    const std::string type = fields.String("searchType", kMaxTypeBytes);
    const int limit = LimitDisplay(call);

    // Trimmed as names are; a text no name can hold finds nobody.
    const PersonName::Result checked =
        PersonName::Check(raw, SearchFunctions::kMaxSearchCharacters);
    std::string search;
    if (checked.problem == PersonName::Problem::NotText) {
        throw ApiError::BadRequest("Requisição inválida: searchString não é texto.");
    }
    const bool findsNobody = checked.problem == PersonName::Problem::TooLong ||
                             checked.problem == PersonName::Problem::ForbiddenCharacter;
    if (!checked.problem) search = checked.name;

    if (type == kOnline) {
        return findsNobody ? Json::array() : SearchOnline(call, search, limit);
    }
    if (const auto league = LeagueOfType(type)) {
        return findsNobody ? Json::array() : SearchNotInLeague(call, *league, search, limit);
    }
    throw ApiError::BadRequest("Requisição inválida: searchType desconhecido.");
}

}  // namespace

void SearchFunctions::Register(FunctionTable& table) {
    // One limit per server: the table lives as long as it.
    auto limits = std::make_shared<RateLimit>(kSearchesPerSecond, 1000);
    table.Add("searchUser", FunctionTable::Access::User,
              [limits](CallContext& call) { return SearchUser(call, *limits); });
}

}  // namespace server
