/*
 * Takes in a log upload through a row of checks before anything is stored: address limit, body
 * size, JSON, device limit, Base64 and expansion. Only then is the text added and the store
 * trimmed. Some refusals are returned as replies and others thrown as ApiError, so the caller has
 * to handle both.
 */
#include "server/routes/LogsRoute.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "server/api/ErrorTypes.h"
#include "server/api/FieldReader.h"
#include "server/api/JsonText.h"
#include "server/util/Base64.h"
#include "server/util/ClientAddress.h"
#include "server/util/Gzip.h"
#include "server/util/LogText.h"

namespace server {

// Settings come in megabytes and minutes and are kept in bytes and milliseconds: 2 megabytes
// become 2,000,000 and 10 minutes 600,000. The LL factors make the products 64 bits wide.
LogsRoute::LogsRoute(LogStore& logs, const Clock& clock, const ServerSettings& settings)
    : logs_(logs),
      clock_(clock),
      maxLogBytes_(settings.maxLogBytes),
      maxStoreBytes_(settings.logStoreMegabytes * 1'000'000LL),
      perDevice_(settings.logUploadsPerDevice, settings.logUploadWindowMinutes * 60'000LL),
      perAddress_(settings.logUploadsPerAddress, settings.logUploadWindowMinutes * 60'000LL) {}

std::size_t LogsRoute::MaxBodyBytes(std::size_t maxLogBytes) {
    // Deflate's stored blocks add 5 bytes per 16 KB, the gzip frame 18 more.
    const std::size_t gzip = maxLogBytes + maxLogBytes / 16'000 * 5 + 64;
    // Base64 writes 4 characters for each started group of 3 bytes, and 4096 leaves room for the
    // JSON. A log of 1,000,000 bytes gives 1,000,374 for the gzip, 1,333,832 as Base64 and
    // 1,337,928 in all.
    return (gzip + 2) / 3 * 4 + 4096;
}

HttpReply LogsRoute::TooMany(RateLimit& limit, const std::string& key, int64_t nowMs,
                             const char* message) const {
    HttpReply reply = HttpReply::Error(ApiError(429, ErrorType::kTooManyRequests, message));
    // Rounds up, so 1,500 ms becomes 2 seconds and the client is not told to return too early; the
    // header is at least 1.
    const int64_t seconds = (limit.RetryAfterMs(key, nowMs) + 999) / 1000;
    reply.SetHeader("Retry-After", std::to_string(seconds > 0 ? seconds : 1));
    return reply;
}

HttpReply LogsRoute::Handle(const HttpRequest& request) {
    const int64_t nowMs = clock_.NowMs();
    // Every try counts, readable or not: each one costs the server its work.
    const std::string address = ClientAddressKey(request.remoteAddress);
    if (!perAddress_.Allow(address, nowMs)) {
        engine::Log::Warning("sendLogs: too many uploads from " + LogText::Printable(address, 64));
        return TooMany(perAddress_, address, nowMs,
                       "Envios de log demais deste endereço; tente mais tarde.");
    }
    if (request.body.size() > MaxBodyBytes(maxLogBytes_)) {
        return HttpReply::Error(ApiError::TooLarge());
    }
    const auto body = JsonText::Parse(request.body);
    if (!body || !body->is_object()) {
        throw ApiError::BadRequest("Requisição inválida: o corpo deve ser um objeto JSON.");
    }
    const FieldReader fields(*body);
    const std::string packed = fields.String("logs", MaxBodyBytes(maxLogBytes_));
    const std::string deviceId = fields.OptionalString("deviceId", "", 200);
    const std::string version = fields.OptionalString("version", "", 64);
    // The device id is inside the body, so this limit can only be checked after parsing. An upload
    // without an id counts against its address alone.
    if (!deviceId.empty() && !perDevice_.Allow(deviceId, nowMs)) {
        engine::Log::Warning("sendLogs: too many uploads from device " +
                             LogText::Printable(deviceId, 64));
        return TooMany(perDevice_, deviceId, nowMs,
                       "Envios de log demais deste aparelho; tente mais tarde.");
    }

    const auto gzip = Base64::Decode(packed);
    if (!gzip) throw ApiError::BadRequest("Requisição inválida: \"logs\" não está em Base64.");
    bool tooLarge = false;
    const auto text = Gzip::Expand(*gzip, maxLogBytes_, &tooLarge);
    // Checked before `text`, so an oversized log is answered as too large and not as a broken
    // gzip.
    if (tooLarge) {
        engine::Log::Warning("sendLogs: a log expanding past " + std::to_string(maxLogBytes_) +
                             " bytes refused");
        throw ApiError::TooLarge();
    }
    if (!text) {
        throw ApiError::BadRequest("Requisição inválida: \"logs\" não é um gzip válido.");
    }
    const int64_t id = logs_.Add(deviceId, version, *text, nowMs);
    // Trimming after the add lets the new log count towards the total.
    const int dropped = logs_.Trim(maxStoreBytes_);
    engine::Log::Info("sendLogs: stored log " + std::to_string(id) + " (" +
                      std::to_string(text->size()) + " bytes)" +
                      (dropped > 0 ? "; " + std::to_string(dropped) + " oldest dropped" : ""));
    return HttpReply::Json(200, Json{{"success", true}, {"id", id}});
}

}  // namespace server
