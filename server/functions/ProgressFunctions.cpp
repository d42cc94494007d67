/*
 * Applies a device's list of progress records and answers with the data it asks for. UserProgress
 * checks the shape of the call first, then parses and applies the records one by one inside a
 * single transaction, and builds the answer after that has ended. A malformed call throws before
 * anything is stored, whereas a bad record is only counted and logged, and the ones after it still
 * get their turn.
 */
#include "server/functions/ProgressFunctions.h"

#include "engine/platform/Log.h"
#include "server/api/ApiError.h"
#include "server/game/MatchLimits.h"
#include "server/progress/ProgressApplier.h"
#include "server/progress/SyncAnswer.h"
#include "server/util/LogText.h"

namespace server {

namespace {

Json UserProgress(CallContext& call) {
    ServerContext& server = call.server;
    const Json* list =
        call.fields.contains("progressList") ? &call.fields["progressList"] : nullptr;
    // An absent or null list is valid and means there is nothing to apply; the call then serves
    // just to fetch data.
    if (list && !list->is_null() && !list->is_array()) throw ApiError::MissingField("progressList");
    // A longer list is refused whole, not cut: the device drops what it sent once a call succeeds,
    // so records past the cut would be lost. Exactly 1000 still pass.
    if (list && list->is_array() && list->size() > ProgressFunctions::kMaxRecords) {
        throw ApiError::BadRequest("Requisição inválida: progresso demais numa chamada.");
    }
    const Json returnInfos = call.fields.value("returnInfos", Json(nullptr));
    SyncAnswer::Check(returnInfos);  // before anything is applied

    int applied = 0, repeated = 0, refused = 0;
    const std::string who = "userProgress: user " + std::to_string(call.UserId());
    server.store.Db().Transaction([&] {
        applied = repeated = refused = 0;  // a transaction may run again (PostgreSQL)
        if (!list || !list->is_array()) return;
        // One applier takes the whole list, and its last argument is worked out per call, not per
        // record. It is made inside the lambda so that a repeated run starts with a new one.
        ProgressApplier applier(server, call.UserId(),
                                server.settings.progressMatchesPerCall * MatchLimits::kMaxPoints);
        for (std::size_t i = 0; i < list->size(); ++i) {
            const auto parsed = ProgressRecord::Parse((*list)[i]);
            // Starts as refused with the parser's reason, and Apply replaces it only when there is
            // a record. An entry that cannot be parsed thus takes the same path below as one Apply
            // refuses.
            ProgressApplier::Result result{ProgressApplier::Outcome::Refused, parsed.refusal};
            if (parsed.record) {
                // An unknown item does not refuse its record: the record still goes to Apply.
                for (const std::string& name : parsed.record->unknownItems) {
                    engine::Log::Warning(who + " record " + std::to_string(i) + ": unknown item '" +
                                         LogText::Printable(name, 40) + "' left out");
                }
                result = applier.Apply(*parsed.record);
            }
            switch (result.outcome) {
                case ProgressApplier::Outcome::Applied:
                    ++applied;
                    break;
                case ProgressApplier::Outcome::Repeated:
                    ++repeated;
                    break;
                case ProgressApplier::Outcome::Refused:
                    ++refused;
                    // The device drops what was sent once the call succeeds, so
                    // a record that can never count must not fail the call.
                    engine::Log::Warning(who + " record " + std::to_string(i) +
                                         " refused: " + result.refusal);
                    break;
            }
        }
    });
    // Logged after the transaction, so the totals appear once even when its body ran twice.
    if (applied + repeated + refused > 0) {
        engine::Log::Info(who + ": " + std::to_string(applied) + " applied, " +
                          std::to_string(repeated) + " repeated, " + std::to_string(refused) +
                          " refused");
    }

    Json answer = SyncAnswer::Build(server, call.UserId(), returnInfos);
    // Of five records, one sent before and one malformed, the device reads 3 applied, 1 repeated
    // and 1 refused.
    answer["progressResult"] = {{"applied", applied}, {"repeated", repeated}, {"refused", refused}};
    return answer;
}

}  // namespace

void ProgressFunctions::Register(FunctionTable& table) {
    table.Add("userProgress", FunctionTable::Access::User, UserProgress);
}

}  // namespace server
