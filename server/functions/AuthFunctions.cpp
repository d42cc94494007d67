/*
 * Handles sign-in, registration and password calls, plus sign-in through a social provider.
 * Handlers first read and check their fields, then the limits in ServerContext, then the stored
 * user. Those that need a password hash pass it to the hash pool through Hash and finish in a
 * callback, which looks again at whatever may have changed meanwhile; the others return their Json
 * directly. Failed passwords in Login and ChangePassword count against the same account and
 * address limits, and refused identity tokens against the address one. A code issued by
 * RecoverPassword is spent by ResetPassword before the new hash is made.
 */
#include "server/functions/AuthFunctions.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "server/api/ApiError.h"
#include "server/api/ErrorTypes.h"
#include "server/functions/EmailAddress.h"
#include "server/functions/PersonName.h"
#include "server/functions/SocialAccounts.h"
#include "server/records/UserRecord.h"
#include "server/store/StoreError.h"
#include "server/util/ClientAddress.h"

namespace server {

namespace {

using Complete = FunctionTable::Complete;

constexpr std::size_t kMaxDeviceIdBytes = 200;
// UTF-8 needs at most 4 bytes per character, so this limit of 4 * 128 = 512 bytes leaves room for
// the longest allowed password in any script. The exact limit, in characters, is checked by
// NewPasswordProblem.
constexpr std::size_t kMaxPasswordBytes = 4 * AuthFunctions::kMaxPasswordLength;

const char* const kTooManySignIns = "Muitas tentativas de entrar com senha errada.";
const char* const kTooManyCodeRequests = "Muitos pedidos de código de recuperação.";
const char* const kTooManyWrongCodes = "Muitas tentativas com código de recuperação errado.";

// Characters, not bytes: "ção" is three.
std::size_t CountCharacters(const std::string& text) {
    // Counts the bytes that do not have the form 10xxxxxx, which in UTF-8 only continuation bytes
    // have. "ção" is C3 A7 C3 A3 6F: five bytes, two of them continuations, so three characters.
    // The text is not checked for being valid UTF-8.
    std::size_t count = 0;
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// Blank text gives an empty string. For " 1234 " first is 1 and last is 4, so substr(1, 4) keeps
// the four digits.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The 1024 bytes leave room for surrounding blanks, which Parse removes before it applies its own
// limit of 254.
EmailAddress RequireEmail(const FieldReader& fields, const char* name) {
    auto email = EmailAddress::Parse(fields.String(name, 1024));
    if (!email) throw ApiError(400, ErrorType::kInvalidEmail, "E-mail inválido.");
    return *email;
}

// Returned rather than thrown, so that Login and RequireUser can each throw the same answer at
// their own point.
ApiError UnknownEmail() {
    return ApiError(404, ErrorType::kUnknownEmail, "E-mail não cadastrado.");
}

UserRow RequireUser(ServerContext& server, const EmailAddress& email) {
    auto user = server.store.Users().FindByEmailKey(email.key);
    if (!user) throw UnknownEmail();
    return *user;
}

// Returns the error instead of throwing it, because ChangePassword needs the verdict before
// hashing but must report it only after the old password has been proved. CheckNewPassword is the
// throwing form. Both bounds are inclusive: 6 and 128 characters pass, 5 and 129 do not.
std::optional<ApiError> NewPasswordProblem(const std::string& password) {
    const std::size_t length = CountCharacters(password);
    if (length < AuthFunctions::kMinPasswordLength) {
        return ApiError(400, ErrorType::kShortPassword,
                        "A senha deve ter pelo menos " +
                            std::to_string(AuthFunctions::kMinPasswordLength) + " caracteres.");
    }
    if (length > AuthFunctions::kMaxPasswordLength) {
        return ApiError(400, ErrorType::kLongPassword,
                        "A senha deve ter no máximo " +
                            std::to_string(AuthFunctions::kMaxPasswordLength) + " caracteres.");
    }
    return std::nullopt;
}

void CheckNewPassword(const std::string& password) {
    if (auto problem = NewPasswordProblem(password)) throw *problem;
}

// The key of an account in the limits: its case-folded e-mail.
std::string AccountKey(const std::string& email) {
    // Gives the same key that Login takes from the typed address, so wrong passwords in
    // ChangePassword and in Login add up on one account. Text that does not parse is used as it
    // stands, so there is still a key to count under.
    const auto parsed = EmailAddress::Parse(email);
    return parsed ? parsed->key : email;
}

ApiError Busy() {
    return ApiError(503, ErrorType::kBusy,
                    "O servidor está ocupado. Tente novamente em instantes.");
}

// Returns only for Accepted. A full key is the caller's own share and answers 429; a full queue
// concerns the whole server, so it answers 503 and is logged.
void RefuseUnless(HashPool::Admission admission) {
    switch (admission) {
        case HashPool::Admission::Accepted:
            return;
        case HashPool::Admission::KeyFull:
            throw ApiError(429, ErrorType::kTooManyAttempts,
                           "Muitos pedidos ao mesmo tempo. Aguarde a resposta dos anteriores.");
        case HashPool::Admission::QueueFull:
            engine::Log::Warning("auth: password hash queue full; call refused");
            throw Busy();
    }
}

// Hands `work` (a hash) to the pool; `done` gets its result on the I/O
// thread. A full queue refuses the call instead of making it wait minutes,
// and so does one address that already has its share of the queue.
template <typename Work, typename Done>
void Hash(CallContext& call, Work work, Done done) {
    // Keyed by client address, the same key that ResetPassword passes to Admits. A refusal throws
    // here, while the handler is still running. Otherwise the handler returns before `done` runs,
    // so callbacks must hold copies of its locals; they keep `call` by reference, which therefore
    // has to live until the answer is complete.
    RefuseUnless(call.server.hashing.Run(ClientAddressKey(call.clientAddress), std::move(work),
                                         std::move(done)));
}

// Runs in two halves: the limits and the user lookup before the hash, the verdict and the new
// session after it. Errors of the second half are thrown inside the callable given to `complete`,
// so that they become part of the answer's path.
void Login(CallContext& call, Complete complete) {
    ServerContext& server = call.server;
    const FieldReader fields = call.Fields();
    const EmailAddress email = RequireEmail(fields, "login");
    const std::string password = fields.String("password", kMaxPasswordBytes);
    const std::string deviceId = fields.OptionalString("deviceId", "", kMaxDeviceIdBytes);
    const std::string address = ClientAddressKey(call.clientAddress);
    SignInLimits& limits = server.limits;
    // The longer of the two waits decides: with 0 ms for the account and 3000 ms for the address,
    // the call is judged on 3000. Checking before the hash keeps a waiting caller from using the
    // pool.
    SignInLimits::RefuseIfWaiting(std::max(limits.failedSignInsByAccount.WaitMs(email.key),
                                           limits.failedSignInsByAddress.WaitMs(address)),
                                  kTooManySignIns);

    const std::optional<UserRow> user = server.store.Users().FindByEmailKey(email.key);
    // An unknown address and an account without a password cost the same
    // hash as a wrong password, so the time of the answer tells nothing.
    const std::string stored =
        user && user->passwordHash ? *user->passwordHash : server.hasher.Decoy();
    Hash(
        call,
        [&hasher = server.hasher, password, stored] { return hasher.Verify(password, stored); },
        [&call, complete, user, email, deviceId, address](HashPool::Result<bool> result) {
            complete([&]() -> Json {
                const bool matches = result.Get();
                // Judged only after the hash has run, to keep the timing equal. The failure is
                // recorded under the typed address even though no account has it.
                if (!user) {
                    call.server.limits.failedSignInsByAddress.Record(address);
                    call.server.limits.failedSignInsByAccount.Record(email.key);
                    throw UnknownEmail();
                }
                // Comes before the look at `matches`, which here only compares against the decoy.
                // No failure is recorded, since the account has no password to get wrong.
                if (!user->passwordHash) {
                    throw ApiError(400, ErrorType::kNoPassword,
                                   "Esta conta entra com Google, Facebook ou Apple. Use o mesmo "
                                   "botão ou recupere a senha.");
                }
                // The password may have changed while the hash ran.
                const auto current = call.server.store.Users().FindById(user->id);
                // `user` is the row as it was before the hash, `current` the row now. If a reset
                // replaced the hash in between, the old password still gives matches == true, but
                // the two hashes differ and the sign-in is refused. A row that is gone by now is
                // refused too.
                if (!matches || !current || current->passwordHash != user->passwordHash) {
                    call.server.limits.failedSignInsByAddress.Record(address);
                    call.server.limits.failedSignInsByAccount.Record(email.key);
                    throw ApiError(401, ErrorType::kWrongPassword, "Senha incorreta.");
                }
                // Clears the account's failures but not the address's, so signing in to one
                // account does not wipe out failures made from the same address on others.
                call.server.limits.failedSignInsByAccount.Forget(email.key);
                const std::string token =
                    call.server.store.Sessions().Create(current->id, deviceId, call.server.NowMs());
                call.signedInUserId = current->id;
                return Json{{"id", current->id},
                            {"token", token},
                            {"user", UserRecord::Build(call.server.store, *current)}};
            });
        });
}

// All fields are checked before the hash is queued, so bad input costs no hashing. Unlike Login,
// this creates no session: the answer holds only the new id.
void RegisterUser(CallContext& call, Complete complete) {
    ServerContext& server = call.server;
    const FieldReader fields = call.Fields();
    const EmailAddress email = RequireEmail(fields, "email");
    const std::string name = PersonName::Require(fields.String("name", 1024));
    const std::string password = fields.String("password", kMaxPasswordBytes);
    CheckNewPassword(password);
    fields.OptionalString("deviceId", "", kMaxDeviceIdBytes);  // checked as the sign-in does
    // A missing field counts as 0, and any value other than 1 is refused as well.
    if (fields.OptionalInt("agree_terms_conditions").value_or(0) != 1) {
        throw ApiError(400, ErrorType::kTerms,
                       "É necessário aceitar a política de privacidade e termos de uso para "
                       "continuar");
    }

    // Built once because it can be thrown at two moments: by the early lookup below, which spares
    // a useless hash, and by the insert after the hash. The insert's constraint is what decides,
    // since two calls can both pass the lookup while neither has inserted yet.
    const ApiError taken(409, ErrorType::kEmailTaken, "Este e-mail já está cadastrado.");
    if (server.store.Users().FindByEmailKey(email.key)) throw taken;
    Hash(
        call, [&hasher = server.hasher, password] { return hasher.Hash(password); },
        [&call, complete, email, name, taken](HashPool::Result<std::string> hash) {
            complete([&]() -> Json {
                NewUser user{email.display, email.key, name, hash.Get(), 1};
                int64_t id = 0;
                try {
                    id = call.server.store.Users().Create(user, call.server.NowMs());
                } catch (const StoreConstraintError&) {
                    throw taken;  // lost a race with another registration of the same address
                }
                engine::Log::Info("register: new user " + std::to_string(id));
                return Json{{"id", id}};
            });
        });
}

// Needs no hash, so it answers directly. The address limit is checked and charged before the user
// lookup, the account limit only once the account is known to exist.
Json RecoverPassword(CallContext& call) {
    ServerContext& server = call.server;
    const EmailAddress email = RequireEmail(call.Fields(), "login");
    const std::string address = ClientAddressKey(call.clientAddress);
    SignInLimits& limits = server.limits;
    SignInLimits::RefuseIfWaiting(limits.resetRequestsByAddress.WaitMs(address),
                                  kTooManyCodeRequests);
    limits.resetRequestsByAddress.Record(address);  // unknown addresses count too
    const UserRow user = RequireUser(server, email);
    SignInLimits::RefuseIfWaiting(limits.resetRequestsByAccount.WaitMs(email.key),
                                  kTooManyCodeRequests);

    // Widened to 64 bits before multiplying, so the product is not computed in int. A setting of
    // 15 minutes gives 15 * 60 * 1000 = 900000 ms.
    const int64_t lifetimeMs = int64_t(server.settings.resetCodeMinutes) * 60 * 1000;
    const auto code = server.store.PasswordResets().Issue(user.id, server.NowMs(), lifetimeMs,
                                                          server.settings.resetCodeTries);
    // No code means the account is locked after too many wrong ones, hence the same message as the
    // Locked outcome in ResetPassword.
    if (!code) {
        throw ApiError(429, ErrorType::kTooManyAttempts,
                       std::string(kTooManyWrongCodes) + " Tente novamente mais tarde.");
    }
    // Recorded once a code exists but before the message is written, so a request whose Send
    // throws still counts.
    limits.resetRequestsByAccount.Record(email.key);
    const auto file = server.outbox.Send(
        user.email, "Vorn: recuperação de senha",
        "Olá, " + user.name +
            "!\n\nRecebemos um pedido para trocar a senha da sua conta Vorn.\n"
            "Seu código de recuperação é: " +
            *code + "\nEle vale por " + std::to_string(server.settings.resetCodeMinutes) +
            " minutos e só pode ser usado uma vez.\n\n"
            "Se você não fez este pedido, ignore esta mensagem.",
        server.NowMs());
    // Logs the path of the message, not the code inside it.
    engine::Log::Info("recoverPassword: reset code for user " + std::to_string(user.id) +
                      " written to " + file.string());
    return Json{{"sent", true}};
}

// The order matters because checking a code can spend it. The new password, the address limit, the
// user and room in the hash pool are all checked first, so a password of 5 characters, for
// instance, is refused with the code still usable.
void ResetPassword(CallContext& call, Complete complete) {
    ServerContext& server = call.server;
    const FieldReader fields = call.Fields();
    const EmailAddress email = RequireEmail(fields, "login");
    const std::string code = fields.String("code", 32);
    const std::string password = fields.String("password", kMaxPasswordBytes);
    CheckNewPassword(password);
    const std::string address = ClientAddressKey(call.clientAddress);
    SignInLimits::RefuseIfWaiting(server.limits.wrongCodesByAddress.WaitMs(address),
                                  kTooManyWrongCodes);
    const UserRow user = RequireUser(server, email);
    // A code once accepted is spent: make sure its new password can be hashed.
    RefuseUnless(server.hashing.Admits(address));
    // The code is trimmed so that blanks copied along with it do not turn a right code into a
    // wrong try.
    switch (server.store.PasswordResets().Consume(user.id, Trim(code), server.NowMs(),
                                                  server.settings.resetCodeTries)) {
        case PasswordResetStore::Outcome::Accepted:
            break;
        case PasswordResetStore::Outcome::Locked:
            throw ApiError(429, ErrorType::kTooManyAttempts,
                           std::string(kTooManyWrongCodes) + " Tente novamente mais tarde.");
        // Only a wrong code counts against the address. It then falls through to the answer shared
        // with Expired and None, so the caller cannot tell from the reply which of the three it
        // was.
        case PasswordResetStore::Outcome::Wrong:
            server.limits.wrongCodesByAddress.Record(address);
            [[fallthrough]];
        case PasswordResetStore::Outcome::Expired:
        case PasswordResetStore::Outcome::None:
            throw ApiError(400, ErrorType::kInvalidCode,
                           "Código de recuperação inválido ou expirado. Peça um novo código.");
    }
    Hash(
        call, [&hasher = server.hasher, password] { return hasher.Hash(password); },
        [&call, complete, userId = user.id](HashPool::Result<std::string> hash) {
            complete([&]() -> Json {
                // Taken out before the transaction starts, so that the transaction holds nothing
                // but the two writes. These belong together: a new password with the old sessions
                // still open would defeat the reset.
                const std::string newHash = hash.Get();
                call.server.store.Db().Transaction([&] {
                    call.server.store.Users().SetPasswordHash(userId, newHash, call.server.NowMs());
                    // Whoever knew the old password loses the sessions it opened.
                    call.server.store.Sessions().RevokeAllForUser(userId);
                });
                engine::Log::Info("resetPassword: password changed for user " +
                                  std::to_string(userId));
                return Json{{"success", true}};
            });
        });
}

// Verifies the old password under the same limits as Login, then stores the new one and keeps the
// calling session. It relies on being registered with Access::User, because it takes the account
// from call.UserId().
void ChangePassword(CallContext& call, Complete complete) {
    ServerContext& server = call.server;
    const FieldReader fields = call.Fields();
    const std::string oldPassword = fields.String("oldPassword", kMaxPasswordBytes);
    const std::string newPassword = fields.String("newPassword", kMaxPasswordBytes);
    const auto user = server.store.Users().FindById(call.UserId());
    // The session can name an account that no longer exists; the caller is then told to sign in
    // again.
    if (!user) throw ApiError(401, ErrorType::kAuth, "Conta não encontrada. Entre novamente.");
    const std::string account = AccountKey(user->email);
    const std::string address = ClientAddressKey(call.clientAddress);
    SignInLimits& limits = server.limits;
    SignInLimits::RefuseIfWaiting(std::max(limits.failedSignInsByAccount.WaitMs(account),
                                           limits.failedSignInsByAddress.WaitMs(address)),
                                  kTooManySignIns);

    // Carries both results out of one pool job, so verifying the old password and hashing the new
    // one need a single place in the queue.
    struct Outcome {
        bool matches = false;
        std::string newHash;  // made only when the old password matches and the new one is fine
    };
    // An account without a password is verified against the decoy, and the callback refuses it
    // whatever the result.
    const std::string stored = user->passwordHash ? *user->passwordHash : server.hasher.Decoy();
    // Only noted here. Throwing now would complain about the new password before the old one had
    // been proved.
    const bool newIsFine = !NewPasswordProblem(newPassword);
    Hash(
        call,
        [&hasher = server.hasher, oldPassword, newPassword, stored, newIsFine] {
            Outcome outcome;
            outcome.matches = hasher.Verify(oldPassword, stored);
            // The second hash is skipped when its result could not be used.
            if (outcome.matches && newIsFine) outcome.newHash = hasher.Hash(newPassword);
            return outcome;
        },
        [&call, complete, user, account, address, newPassword](HashPool::Result<Outcome> result) {
            complete([&]() -> Json {
                const Outcome outcome = result.Get();
                // Both cases give the same answer and count as a failed sign-in, so this call
                // offers no extra guesses beyond those Login allows.
                if (!user->passwordHash || !outcome.matches) {
                    call.server.limits.failedSignInsByAddress.Record(address);
                    call.server.limits.failedSignInsByAccount.Record(account);
                    throw ApiError(401, ErrorType::kWrongPassword, "Senha atual incorreta.");
                }
                call.server.limits.failedSignInsByAccount.Forget(account);
                // Throws the problem that newIsFine noted earlier. With a correct old password and
                // "abc" as the new one, newHash is empty and this line stops the call before the
                // empty hash could be stored. Past this line newHash is always filled.
                CheckNewPassword(newPassword);
                call.server.store.Db().Transaction([&] {
                    call.server.store.Users().SetPasswordHash(user->id, outcome.newHash,
                                                              call.server.NowMs());
                    // Other devices signed in with the old password must sign in again.
                    call.server.store.Sessions().RevokeOthers(user->id, call.sessionToken);
                });
                engine::Log::Info("changePassword: password changed for user " +
                                  std::to_string(user->id));
                return Json{{"success", true}};
            });
        });
}

// ---- Social sign-in: the provider's token says who the user is.

constexpr std::size_t kMaxIdentityTokenBytes = 8192;
constexpr std::size_t kMaxSubjectBytes = 256;

// What differs between the providers. The Login functions below fill it by position, so the order
// of the fields matters.
struct SocialFields {
    const char* provider;  // "google", "facebook", "apple"
    const char* label;     // for the user
    const char* idField;
    const char* tokenField;
};

ApiError IdentityRefused(const SocialFields& social) {
    return ApiError(401, ErrorType::kAuth,
                    std::string("Não foi possível confirmar sua conta ") + social.label +
                        ". Tente entrar novamente.");
}

// The verified identity's account: the one tied to the provider's user id,
// else the account of the same (provider-confirmed) e-mail, now tied to it,
// else a new account without a password.
Json SocialLogin(CallContext& call, const SocialFields& social) {
    ServerContext& server = call.server;
    const FieldReader fields = call.Fields();
    const std::string subject = fields.String(social.idField, kMaxSubjectBytes);
    const std::string token = fields.String(social.tokenField, kMaxIdentityTokenBytes);
    const std::string deviceId = fields.OptionalString("deviceId", "", kMaxDeviceIdBytes);
    // Without a verifier no token can be confirmed, so the call is refused before any limit is
    // touched.
    if (!server.identities) {
        throw ApiError(
            400, ErrorType::kBadRequest,
            std::string("Entrar com ") + social.label + " não está disponível neste servidor.");
    }
    const std::string address = ClientAddressKey(call.clientAddress);
    SignInLimits& limits = server.limits;
    // Only the address limit applies, as no account is known until the token has been verified.
    SignInLimits::RefuseIfWaiting(limits.failedSignInsByAddress.WaitMs(address), kTooManySignIns);
    const std::optional<VerifiedIdentity> identity =
        server.identities->Verify(social.provider, token);
    // The token must also belong to the user id the client sent: a valid token for another subject
    // is refused and counted like an invalid one.
    if (!identity || identity->subject != subject) {
        limits.failedSignInsByAddress.Record(address);
        engine::Log::Warning(std::string("login ") + social.provider + ": identity token refused");
        throw IdentityRefused(social);
    }
    // The provider's e-mail when it gave one; the client's (a placeholder for
    // Facebook profiles without one) otherwise.
    const EmailAddress email = [&] {
        if (auto verified = EmailAddress::Parse(identity->email)) return *verified;
        return RequireEmail(fields, "email");
    }();
    std::string name = fields.OptionalString("name", "", 1024);
    // The client's name wins; the provider's only fills a gap. Either is used just for a new
    // account, where PersonName::Require checks it.
    if (name.empty()) name = identity->name;

    SocialAccounts accounts(server.store.Db());
    int64_t userId = 0;
    server.store.Db().Transaction([&] {
        // A tied account is found by the provider's user id alone, so it is still found after the
        // e-mail at the provider has changed.
        if (auto tied = accounts.FindUser(social.provider, identity->subject)) {
            userId = *tied;
        } else if (auto same = server.store.Users().FindByEmailKey(email.key);
                   same && !identity->email.empty()) {
            userId = same->id;
            accounts.Link(userId, social.provider, identity->subject, server.NowMs());
        } else if (same) {
            // An unconfirmed e-mail must not take over someone's account.
            throw ApiError(409, ErrorType::kEmailTaken, "Este e-mail já está cadastrado.");
        } else {
            userId = accounts.Create(email.display, email.key, PersonName::Require(name),
                                     social.provider, identity->subject, server.NowMs());
            engine::Log::Info(std::string("login ") + social.provider + ": new user " +
                              std::to_string(userId));
        }
    });
    // Read back after the transaction, so the answer is built from the stored row whichever branch
    // chose userId.
    const auto user = server.store.Users().FindById(userId);
    if (!user) throw ApiError(401, ErrorType::kAuth, "Conta não encontrada. Entre novamente.");
    const std::string session = server.store.Sessions().Create(user->id, deviceId, server.NowMs());
    call.signedInUserId = user->id;
    return Json{
        {"id", user->id}, {"token", session}, {"user", UserRecord::Build(server.store, *user)}};
}

Json LoginGoogle(CallContext& call) {
    return SocialLogin(call, {"google", "Google", "google_id", "google_token"});
}
Json LoginFacebook(CallContext& call) {
    return SocialLogin(call, {"facebook", "Facebook", "facebook_id", "facebook_token"});
}
Json LoginApple(CallContext& call) {
    return SocialLogin(call, {"apple", "Apple", "apple_id", "apple_token"});
}

}  // namespace

// AddAsync is for the functions that wait for the hash pool and answer through `complete`; Add is
// for those that return their Json. Only "changePassword" needs a signed-in user, the rest being
// ways to get in.
void AuthFunctions::Register(FunctionTable& table) {
    using Access = FunctionTable::Access;
    table.AddAsync("login", Access::Public, Login);
    table.Add("loginGoogle", Access::Public, LoginGoogle);
    table.Add("loginFacebook", Access::Public, LoginFacebook);
    table.Add("loginApple", Access::Public, LoginApple);
    table.AddAsync("register", Access::Public, RegisterUser);
    table.Add("recoverPassword", Access::Public, RecoverPassword);
    table.AddAsync("resetPassword", Access::Public, ResetPassword);
    table.AddAsync("changePassword", Access::User, ChangePassword);
}

}  // namespace server
