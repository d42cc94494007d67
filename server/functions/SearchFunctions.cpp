#include "server/functions/SearchFunctions.h"

#include <algorithm>
#include <cstdint>
#include <memory>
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
// The ids of the online go in as one JSON list bound to the query.
Json SearchOnline(CallContext& call, const std::string& search, int limit) {
    const auto& onlineUsers = call.server.onlineUsers;
    const std::vector<int64_t> online = onlineUsers ? onlineUsers() : std::vector<int64_t>{};
    Json list = Json::array();
    if (online.empty()) return list;
    const std::string literal = LiteralForLike(search);
    Statement q = call.server.store.Db().Prepare(
        "SELECT u.id, u.name, u.level, u.thumbnail FROM users u "
        "WHERE u.id IN (SELECT value FROM json_each(?1)) AND u.id <> ?2 "
        "AND u.name LIKE ?3 ESCAPE '\\' "
        "ORDER BY (u.name LIKE ?4 ESCAPE '\\') DESC, "
        "(SELECT MAX(s.last_used_at) FROM sessions s WHERE s.user_id = u.id) DESC, u.name, u.id "
        "LIMIT ?5");
    q.Bind(1, Json(online).dump())
        .Bind(2, call.UserId())
        .Bind(3, "%" + literal + "%")
        .Bind(4, literal + "%")
        .Bind(5, limit);
    while (q.Step()) {
        list.push_back({{"id", std::to_string(q.Int(0))},
                        {"name", q.Text(1)},
                        {"level", q.Int(2)},
                        {"thumbnail", q.Text(3)}});
    }
    return list;
}

// "notInLeague_" followed by a league id.
bool IsLeagueType(std::string_view type) {
    if (!type.starts_with(kNotInLeague)) return false;
    const std::string_view id = type.substr(kNotInLeague.size());
    return !id.empty() && id.size() <= 18 &&
           std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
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
    // Leagues are not kept by this server yet: nobody is outside one.
    if (IsLeagueType(type)) return Json::array();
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
