#include "server/api/ApiDispatcher.h"

#include "engine/platform/Log.h"
#include "server/api/ApiError.h"
#include "server/api/Envelope.h"
#include "server/api/ErrorTypes.h"
#include "server/util/LogText.h"

namespace server {

namespace {
constexpr int64_t kMsPerDay = 24LL * 60 * 60 * 1000;

ApiReply ErrorReply(const ApiError& error) {
    return {error.Status(), error.ToJson()};
}

// Function names come from outside; keep log lines short and printable.
std::string Printable(std::string_view text) {
    return LogText::Printable(text, 64);
}
}  // namespace

ApiReply ApiDispatcher::Handle(const ApiCall& call) {
    std::optional<int64_t> replyUser;
    std::string function;
    ApiReply reply;
    try {
        reply = Run(call, replyUser, function);
    } catch (const ApiError& error) {
        reply = ErrorReply(error);
    } catch (const std::exception& e) {
        engine::Log::Error("app " + call.requestId + " " + Printable(function) +
                           " failed: " + e.what());
        Json body = ApiError(500, ErrorType::kUnpredicted, ApiError::kUnpredictedMessage).ToJson();
        body["requestId"] = call.requestId;
        reply = {500, std::move(body)};
    }

    if (replyUser) {
        std::vector<Json> pending = server_.instructions.Take(*replyUser);
        if (!pending.empty()) {
            Json wrapped = Envelope::WithInstructions(pending, reply.body);
            if (reply.status >= 400) {
                // An error answer stays readable as an error object on its own.
                wrapped["error"] = reply.body.value("error", "");
                wrapped["type"] = reply.body.value("type", "");
            }
            reply.body = std::move(wrapped);
        }
    }
    engine::Log::Info("app " + call.requestId + " " + Printable(function) +
                      " user=" + (replyUser ? std::to_string(*replyUser) : std::string("-")) +
                      " -> " + std::to_string(reply.status));
    return reply;
}

ApiReply ApiDispatcher::Run(const ApiCall& call, std::optional<int64_t>& replyUser,
                            std::string& function) {
    std::optional<int64_t> userId;
    if (!call.token.empty()) {
        userId = server_.store.Sessions().Find(call.token, server_.NowMs(),
                                               server_.settings.sessionDays * kMsPerDay);
    }
    replyUser = userId;

    Envelope envelope = Envelope::Parse(call.body);
    function = envelope.function;
    const FunctionTable::Entry* entry = functions_.Find(envelope.function);
    if (!entry) {
        throw ApiError(404, ErrorType::kUnknownFunction,
                       "Função desconhecida: " + Printable(envelope.function));
    }
    if (entry->access == FunctionTable::Access::User && !userId) {
        throw ApiError(401, ErrorType::kAuth,
                       call.token.empty()
                           ? "É necessário entrar na sua conta para continuar."
                           : "Sua sessão expirou ou é inválida. Entre na sua conta novamente.");
    }

    CallContext context{.server = server_,
                        .fields = envelope.fields,
                        .userId = userId,
                        .sessionToken = userId ? call.token : std::string(),
                        .appVersion = call.version,
                        .deviceId = call.deviceId,
                        .requestId = call.requestId,
                        .signedInUserId = std::nullopt};
    try {
        Json payload = entry->handler(context);
        if (context.signedInUserId) replyUser = context.signedInUserId;
        return {200, std::move(payload)};
    } catch (...) {
        if (context.signedInUserId) replyUser = context.signedInUserId;
        throw;
    }
}

}  // namespace server
