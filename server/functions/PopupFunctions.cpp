/*
 * Answers "getPromotions" by asking the catalog with the server's own clock; a null from it means
 * no promotion holds now and becomes a 404 with a text for the user.
 */
#include "server/functions/PopupFunctions.h"

#include "server/api/ApiError.h"
#include "server/api/ErrorTypes.h"

namespace server {

namespace {

Json GetPromotions(CallContext& call) {
    Json promotion = call.server.catalog.Promotion(call.server.NowMs());
    if (promotion.is_null()) {
        throw ApiError(404, ErrorType::kNotFound, "Nenhuma promoção no momento. Volte em breve!");
    }
    return promotion;
}

}  // namespace

void PopupFunctions::Register(FunctionTable& table) {
    table.Add("getPromotions", FunctionTable::Access::User, GetPromotions);
}

}  // namespace server
