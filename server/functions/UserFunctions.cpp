/*
 * Handles the "updateUser" call by collecting the request's fields in one UserUpdate and saving
 * them with a single store write. Each row of kFields pairs a field name with the reader that
 * checks it and fills its member; ProfileFields::Read then adds the profile's own. These readers
 * run before the picture is stored and the row is written, so a value they refuse by throwing
 * leaves both untouched. The reply is built from the user read back after the write.
 */
#include "server/functions/UserFunctions.h"

#include "engine/platform/Log.h"
#include "server/api/ApiError.h"
#include "server/api/ErrorTypes.h"
#include "server/functions/PersonName.h"
#include "server/functions/ProfileFields.h"
#include "server/functions/ProfilePicture.h"
#include "server/records/UserRecord.h"

namespace server {

namespace {

using Reader = void (*)(const FieldReader& fields, const char* name, UserUpdate& update);

// A switch: 0 or 1 (true and false are taken too).
template <std::optional<int64_t> UserUpdate::*Member>
void Switch(const FieldReader& fields, const char* name, UserUpdate& update) {
    const auto value = fields.OptionalInt(name);
    // An absent field leaves the member unset, which is different from 0: unset means no change, 0
    // switches off.
    if (!value) return;
    if (*value != 0 && *value != 1) {
        throw ApiError::BadRequest(std::string("Requisição inválida: ") + name +
                                   " deve ser 0 ou 1.");
    }
    update.*Member = *value;
}

// The name, checked as at registration.
void Name(const FieldReader& fields, const char* name, UserUpdate& update) {
    if (fields.Has(name)) update.name = PersonName::Require(fields.String(name, 1024));
}

// The fields "updateUser" takes, each with its reader. A new profile field
// adds a member to UserUpdate, its column to UserStore::Update and a line here.
struct Field {
    const char* name;
    Reader read;
};
constexpr Field kFields[] = {
    {"agree_terms_conditions", Switch<&UserUpdate::agreeTermsConditions>},
    {"allow_push", Switch<&UserUpdate::allowPush>},
    {"name", Name},
};

Json UpdateUser(CallContext& call) {
    ServerContext& server = call.server;
    const FieldReader fields = call.Fields();
    UserUpdate update;
    for (const Field& field : kFields) field.read(fields, field.name, update);
    ProfileFields::Read(fields, server.NowMs(), update);

    UserStore& users = server.store.Users();
    if (fields.Has("thumbnail")) {
        const auto before = users.FindById(call.UserId());
        const std::string current = before ? before->thumbnail : "";
        if (const auto jpeg = ProfileFields::NewPicture(fields, current)) {
            // Counted before the file is stored, so a throw from the count leaves no new picture
            // behind.
            ProfilePicture::CountUpload(server.store.Db(), call.UserId(), server.NowMs());
            update.thumbnail =
                ProfilePicture::Store(server.settings.ContentDir(), call.UserId(), *jpeg, current);
        }
    }
    if (!update.Empty()) users.Update(call.UserId(), update, server.NowMs());
    // A missing account shows up here at the latest, and gives a 401 instead of a record.
    const auto user = users.FindById(call.UserId());
    if (!user) throw ApiError(401, ErrorType::kAuth, "Conta não encontrada. Entre novamente.");
    // Tests whether the field was sent; the dereference below reads its value, so a 0 is logged as
    // "withdrawn".
    if (update.agreeTermsConditions) {
        engine::Log::Info("updateUser: user " + std::to_string(user->id) + " terms of use " +
                          (*update.agreeTermsConditions ? "accepted" : "withdrawn"));
    }
    return UserRecord::Build(server.store, *user);
}

}  // namespace

void UserFunctions::Register(FunctionTable& table) {
    table.Add("updateUser", FunctionTable::Access::User, UpdateUser);
}

}  // namespace server
