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
    if ((it->is_number_integer() && it->get<int64_t>() == 0) || (it->is_string() && *it == "0")) {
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

Json Ranking(CallContext& call, RateLimit& limits) {
    if (!limits.Allow(std::to_string(call.UserId()), call.server.NowMs())) {
        throw ApiError(429, ErrorType::kTooManyRequests,
                       "Muitas consultas seguidas. Aguarde um instante.");
    }
    const int64_t categoryId = CategoryOf(call);
    const std::optional<int64_t> leagueId = LeagueOf(call);
    Database& db = call.server.store.Db();
    if (!leagueId) {
        return Answer(
            StandingsQuery::GameWide(db, categoryId, call.UserId(), RankingFunctions::kLength));
    }
    // Only its administrator and participants see a league's standings.
    const auto league = LeagueStore(db).Find(*leagueId, call.UserId());
    if (!league || league->role == LeagueStore::kInvite) {
        throw ApiError(404, ErrorType::kNotFound, "Liga não encontrada.");
    }
    return Answer(StandingsQuery::OfLeague(db, *leagueId, categoryId, call.UserId(),
                                           RankingFunctions::kLength));
}

}  // namespace

void RankingFunctions::Register(FunctionTable& table) {
    auto limits = std::make_shared<RateLimit>(kCallsPerSecond, 1000);
    table.Add("ranking", FunctionTable::Access::User,
              [limits](CallContext& call) { return Ranking(call, *limits); });
}

}  // namespace server
