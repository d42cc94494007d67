#include "server/functions/AuthFunctions.h"

#include "engine/platform/Log.h"
#include "server/api/ApiError.h"
#include "server/api/ErrorTypes.h"
#include "server/functions/EmailAddress.h"
#include "server/records/UserRecord.h"
#include "server/store/StoreError.h"

namespace server {

namespace {

constexpr std::size_t kMaxDeviceIdBytes = 200;

// Characters, not bytes: "ção" is three.
std::size_t CountCharacters(const std::string& text) {
    std::size_t count = 0;
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

EmailAddress RequireEmail(const FieldReader& fields, const char* name) {
    auto email = EmailAddress::Parse(fields.String(name, 1024));
    if (!email) throw ApiError(400, ErrorType::kInvalidEmail, "E-mail inválido.");
    return *email;
}

UserRow RequireUser(ServerContext& server, const EmailAddress& email) {
    auto user = server.store.Users().FindByEmailKey(email.key);
    if (!user) throw ApiError(404, ErrorType::kUnknownEmail, "E-mail não cadastrado.");
    return *user;
}

void CheckNewPassword(const std::string& password) {
    const std::size_t length = CountCharacters(password);
    if (length < AuthFunctions::kMinPasswordLength) {
        throw ApiError(400, ErrorType::kShortPassword,
                       "A senha deve ter pelo menos " +
                           std::to_string(AuthFunctions::kMinPasswordLength) + " caracteres.");
    }
    if (length > AuthFunctions::kMaxPasswordLength) {
        throw ApiError(400, ErrorType::kLongPassword,
                       "A senha deve ter no máximo " +
                           std::to_string(AuthFunctions::kMaxPasswordLength) + " caracteres.");
    }
}

Json Login(CallContext& call) {
    const FieldReader fields = call.Fields();
    const EmailAddress email = RequireEmail(fields, "login");
    const std::string password = fields.String("password", 4 * AuthFunctions::kMaxPasswordLength);
    const std::string deviceId = fields.OptionalString("deviceId", "", kMaxDeviceIdBytes);

    const UserRow user = RequireUser(call.server, email);
    if (!user.passwordHash) {
        throw ApiError(400, ErrorType::kNoPassword,
                       "Esta conta entra com Google, Facebook ou Apple. Use o mesmo botão ou "
                       "recupere a senha.");
    }
    if (!PasswordHasher::Verify(password, *user.passwordHash)) {
        throw ApiError(401, ErrorType::kWrongPassword, "Senha incorreta.");
    }
    const std::string token =
        call.server.store.Sessions().Create(user.id, deviceId, call.server.NowMs());
    call.signedInUserId = user.id;
    return Json{
        {"id", user.id}, {"token", token}, {"user", UserRecord::Build(call.server.store, user)}};
}

Json RegisterUser(CallContext& call) {
    const FieldReader fields = call.Fields();
    const EmailAddress email = RequireEmail(fields, "email");
    const std::string name = Trim(fields.String("name", 1024));
    if (name.empty() || CountCharacters(name) > AuthFunctions::kMaxNameLength) {
        throw ApiError(400, ErrorType::kInvalidName,
                       "Informe o seu nome (até " + std::to_string(AuthFunctions::kMaxNameLength) +
                           " caracteres).");
    }
    const std::string password = fields.String("password", 4 * AuthFunctions::kMaxPasswordLength);
    CheckNewPassword(password);
    if (fields.OptionalInt("agree_terms_conditions").value_or(0) != 1) {
        throw ApiError(400, ErrorType::kTerms,
                       "É necessário aceitar a política de privacidade e termos de uso para "
                       "continuar");
    }

    const ApiError taken(409, ErrorType::kEmailTaken, "Este e-mail já está cadastrado.");
    if (call.server.store.Users().FindByEmailKey(email.key)) throw taken;
    NewUser user{email.display, email.key, name, call.server.hasher.Hash(password), 1};
    int64_t id = 0;
    try {
        id = call.server.store.Users().Create(user, call.server.NowMs());
    } catch (const StoreConstraintError&) {
        throw taken;  // lost a race with another registration of the same address
    }
    engine::Log::Info("register: new user " + std::to_string(id));
    return Json{{"id", id}};
}

Json RecoverPassword(CallContext& call) {
    ServerContext& server = call.server;
    const EmailAddress email = RequireEmail(call.Fields(), "login");
    const UserRow user = RequireUser(server, email);
    const int64_t lifetimeMs = int64_t(server.settings.resetCodeMinutes) * 60 * 1000;
    const std::string code =
        server.store.PasswordResets().Issue(user.id, server.NowMs(), lifetimeMs);
    const auto file = server.outbox.Send(
        user.email, "Vorn: recuperação de senha",
        "Olá, " + user.name +
            "!\n\nRecebemos um pedido para trocar a senha da sua conta Vorn.\n"
            "Seu código de recuperação é: " +
            code + "\nEle vale por " + std::to_string(server.settings.resetCodeMinutes) +
            " minutos e só pode ser usado uma vez.\n\n"
            "Se você não fez este pedido, ignore esta mensagem.",
        server.NowMs());
    engine::Log::Info("recoverPassword: reset code for user " + std::to_string(user.id) +
                      " written to " + file.string());
    return Json{{"sent", true}};
}

Json ResetPassword(CallContext& call) {
    ServerContext& server = call.server;
    const FieldReader fields = call.Fields();
    const EmailAddress email = RequireEmail(fields, "login");
    const std::string code = fields.String("code", 32);
    const std::string password = fields.String("password", 4 * AuthFunctions::kMaxPasswordLength);
    CheckNewPassword(password);
    const UserRow user = RequireUser(server, email);
    if (server.store.PasswordResets().Consume(user.id, Trim(code), server.NowMs()) !=
        PasswordResetStore::Outcome::Accepted) {
        throw ApiError(400, ErrorType::kInvalidCode,
                       "Código de recuperação inválido ou expirado. Peça um novo código.");
    }
    server.store.Db().Transaction([&] {
        server.store.Users().SetPasswordHash(user.id, server.hasher.Hash(password), server.NowMs());
        // Whoever knew the old password loses the sessions it opened.
        server.store.Sessions().RevokeAllForUser(user.id);
    });
    engine::Log::Info("resetPassword: password changed for user " + std::to_string(user.id));
    return Json{{"success", true}};
}

Json ChangePassword(CallContext& call) {
    ServerContext& server = call.server;
    const FieldReader fields = call.Fields();
    const std::string oldPassword =
        fields.String("oldPassword", 4 * AuthFunctions::kMaxPasswordLength);
    const std::string newPassword =
        fields.String("newPassword", 4 * AuthFunctions::kMaxPasswordLength);
    const auto user = server.store.Users().FindById(call.UserId());
    if (!user) throw ApiError(401, ErrorType::kAuth, "Conta não encontrada. Entre novamente.");
    if (!user->passwordHash || !PasswordHasher::Verify(oldPassword, *user->passwordHash)) {
        throw ApiError(401, ErrorType::kWrongPassword, "Senha atual incorreta.");
    }
    CheckNewPassword(newPassword);
    server.store.Db().Transaction([&] {
        server.store.Users().SetPasswordHash(user->id, server.hasher.Hash(newPassword),
                                             server.NowMs());
        // Other devices signed in with the old password must sign in again.
        server.store.Sessions().RevokeOthers(user->id, call.sessionToken);
    });
    engine::Log::Info("changePassword: password changed for user " + std::to_string(user->id));
    return Json{{"success", true}};
}

}  // namespace

void AuthFunctions::Register(FunctionTable& table) {
    using Access = FunctionTable::Access;
    table.Add("login", Access::Public, Login);
    table.Add("register", Access::Public, RegisterUser);
    table.Add("recoverPassword", Access::Public, RecoverPassword);
    table.Add("resetPassword", Access::Public, ResetPassword);
    table.Add("changePassword", Access::User, ChangePassword);
}

}  // namespace server
