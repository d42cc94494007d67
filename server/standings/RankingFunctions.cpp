#include "server/standings/RankingFunctions.h"

#include <memory>
#include <optional>
#include <string>

#include "server/api/ApiError.h"
#include "server/api/ErrorTypes.h"
#include "server/standings/IdField.h"
#include "server/standings/LeagueStore.h"
#include "server/standings/StandingsQuery.h"
#include "server/util/RateLimit.h"

namespace server {

namespace {

// "categoryId": 0 (the totals) or a category of the catalog, as a number or
// its text.
int64_t CategoryOf(const CallContext& call) {
    const auto it = call.fields.find("categoryId");
    if (it == call.fields.end()) throw ApiError::MissingField("categoryId");
    if ((it->is_number_integer() && it->get<int64_t>() == 0) ||
        (it->is_string() && it->get_ref<const std::string&>() == "0")) {
        return 0;
    }
    const auto id = IdField::Read(*it);
    if (!id) throw ApiError::MissingField("categoryId");
    if (!call.server.catalog.Categories().contains(std::to_string(*id))) {
        throw ApiError::BadRequest("Categoria desconhecida.");
    }
    return *id;
}

// "leagueId": absent, null or false for the game-wide ranking.
std::optional<int64_t> LeagueOf(const CallContext& call) {
    const auto it = call.fields.find("leagueId");
    if (it == call.fields.end() || it->is_null() || (it->is_boolean() && !it->get<bool>())) {
        return std::nullopt;
    }
    const auto id = IdField::Read(*it);
    if (!id) throw ApiError::MissingField("leagueId");
    return id;
}

Json Answer(const Standing& standing) {
    Json ranking = Json::array();
    for (const StandingEntry& entry : standing.top) {
        ranking.push_back({{"id", std::to_string(entry.userId)},
                           {"name", entry.name},
                           {"level", entry.level},
                           {"thumbnail", entry.thumbnail},
                           {"score", entry.score}});
    }
    Json me = false;
    if (standing.me) me = {{"position", standing.me->position}, {"score", standing.me->score}};
    return {{"ranking", std::move(ranking)}, {"me", std::move(me)}};
}

// The standings' statements, prepared once for the store of the server.
struct Queries {
    std::unique_ptr<StandingsQuery> query;
    StandingsQuery& For(Database& db) {
        if (!query || !query->Reads(db)) query = std::make_unique<StandingsQuery>(db);
        return *query;
    }
};

Json Ranking(CallContext& call, RateLimit& limits, Queries& queries) {
    if (!limits.Allow(std::to_string(call.UserId()), call.server.NowMs())) {
        throw ApiError(429, ErrorType::kTooManyRequests,
                       "Muitas consultas seguidas. Aguarde um instante.");
    }
    const int64_t categoryId = CategoryOf(call);
    const std::optional<int64_t> leagueId = LeagueOf(call);
    Database& db = call.server.store.Db();
    if (!leagueId) {
        return Answer(
            queries.For(db).GameWide(categoryId, call.UserId(), RankingFunctions::kLength));
    }
    // Only its administrator and participants see a league's standings.
    const auto league = LeagueStore(db).Find(*leagueId, call.UserId());
    if (!league || league->role == LeagueStore::kInvite) {
        throw ApiError(404, ErrorType::kNotFound, "Liga não encontrada.");
    }
    return Answer(
        queries.For(db).OfLeague(*leagueId, categoryId, call.UserId(), RankingFunctions::kLength));
}

}  // namespace

void RankingFunctions::Register(FunctionTable& table) {
    // One limit and one set of statements per server: the table lives as
    // long as it, and ends before its store.
    auto limits = std::make_shared<RateLimit>(kCallsPerSecond, 1000);
    auto queries = std::make_shared<Queries>();
    table.Add("ranking", FunctionTable::Access::User,
              [limits, queries](CallContext& call) { return Ranking(call, *limits, *queries); });
}

}  // namespace server
