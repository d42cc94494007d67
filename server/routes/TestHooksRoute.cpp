/*
 * Two JSON endpoints that act on one user, found by id or e-mail. Both parse the body, look the
 * user up and only then change anything: one resets the terms agreement in the user store, the
 * other queues instructions. Refusals are thrown as ApiError, so neither writes after a failed
 * check.
 */
#include "server/routes/TestHooksRoute.h"

#include "server/api/FieldReader.h"
#include "server/api/JsonText.h"
#include "server/functions/EmailAddress.h"

namespace server {

namespace {

Json ParseBody(const HttpRequest& request) {
    auto body = JsonText::Parse(request.body);
    if (!body || !body->is_object()) {
        throw ApiError::BadRequest("Requisição inválida: o corpo deve ser um objeto JSON.");
    }
    return std::move(*body);
}

}  // namespace

UserRow TestHooksRoute::FindUser(const Json& body) {
    const FieldReader fields(body);
    std::optional<UserRow> user;
    // A userId wins over an e-mail: the e-mail is read only when no id was given, and an id that
    // matches nobody does not fall back to it.
    if (auto id = fields.OptionalInt("userId")) {
        user = users_.FindById(*id);
    } else if (auto email = EmailAddress::Parse(fields.String("email"))) {
        user = users_.FindByEmailKey(email->key);
    }
    if (!user) throw ApiError::NotFound();
    return *user;
}

HttpReply TestHooksRoute::HandleRevokeTerms(const HttpRequest& request) {
    const UserRow user = FindUser(ParseBody(request));
    UserUpdate update;
    update.agreeTermsConditions = 0;
    users_.Update(user.id, update, clock_.NowMs());
    return HttpReply::Json(200, Json{{"userId", user.id}, {"agree_terms_conditions", 0}});
}

HttpReply TestHooksRoute::Handle(const HttpRequest& request) {
    const Json parsed = ParseBody(request);
    const Json* body = &parsed;
    const std::optional<UserRow> user = FindUser(parsed);

    const auto list = body->find("instructions");
    if (list == body->end() || !list->is_array()) throw ApiError::MissingField("instructions");
    // Checks the whole list before queueing, so one bad item leaves the queue untouched.
    for (const Json& item : *list) {
        if (!item.is_object() || !item.contains("instruction") ||
            !item["instruction"].is_string()) {
            throw ApiError::MissingField("instructions[].instruction");
        }
    }
    for (const Json& item : *list) instructions_.Push(user->id, item);
    return HttpReply::Json(200, Json{{"queued", list->size()}, {"userId", user->id}});
}

}  // namespace server
