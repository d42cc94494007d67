#include "server/routes/LogsRoute.h"

#include "engine/platform/Log.h"
#include "server/api/FieldReader.h"
#include "server/api/JsonText.h"
#include "server/util/Base64.h"
#include "server/util/Gzip.h"

namespace server {

HttpReply LogsRoute::Handle(const HttpRequest& request) {
    if (request.body.size() > kMaxBodyBytes) return HttpReply::Error(ApiError::TooLarge());
    const auto body = JsonText::Parse(request.body);
    if (!body || !body->is_object()) {
        throw ApiError::BadRequest("Requisição inválida: o corpo deve ser um objeto JSON.");
    }
    const FieldReader fields(*body);
    const std::string packed = fields.String("logs", kMaxBodyBytes);
    const std::string deviceId = fields.OptionalString("deviceId", "", 200);
    const std::string version = fields.OptionalString("version", "", 64);

    const auto gzip = Base64::Decode(packed);
    if (!gzip) throw ApiError::BadRequest("Requisição inválida: \"logs\" não está em Base64.");
    const auto text = Gzip::Expand(*gzip, kMaxLogBytes);
    if (!text) {
        throw ApiError::BadRequest("Requisição inválida: \"logs\" não é um gzip válido.");
    }
    const int64_t id = logs_.Add(deviceId, version, *text, clock_.NowMs());
    engine::Log::Info("sendLogs: stored log " + std::to_string(id) + " (" +
                      std::to_string(text->size()) + " bytes)");
    return HttpReply::Json(200, Json{{"success", true}, {"id", id}});
}

}  // namespace server
