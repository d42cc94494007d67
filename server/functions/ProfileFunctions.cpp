/*
 * Takes a contact message from a user, checks it and puts it in the outbox for the operators.
 * SendMessage checks the fields first, then counts the account's recent messages, loads the user,
 * sends the mail and last inserts the contact_messages row that later counts read. That row holds
 * the outbox file name, so it can only follow the send. A call refused by one of the checks leaves
 * neither mail nor row.
 */
#include "server/functions/ProfileFunctions.h"

#include <string>

#include "engine/platform/Log.h"
#include "server/api/ApiError.h"
#include "server/api/ErrorTypes.h"
#include "server/functions/EmailAddress.h"

namespace server {

namespace {

constexpr std::size_t kMaxDeviceIdBytes = 128;

// Code points of UTF-8 text (the text is already valid UTF-8: it came
// through the JSON reader).
std::size_t Characters(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "ção" is 5 bytes
        // long but counts as 3.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

// Control characters other than line breaks and tabs are refused.
bool HasControl(const std::string& text, bool allowBreaks) {
    for (const char c : text) {
        // As a signed char, the bytes of accented letters would be negative and pass for control
        // characters below 0x20.
        const auto u = static_cast<unsigned char>(c);
        if (allowBreaks && (u == '\n' || u == '\r' || u == '\t')) continue;
        if (u < 0x20 || u == 0x7F) return true;
    }
    return false;
}

// Cuts ASCII blanks only, unlike the trimming of PersonName. A text of nothing else becomes "",
// which SendMessage then refuses.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The window slides with the call's time, and a message sent exactly at sinceMs is already outside
// it.
int64_t RecentMessages(Database& db, int64_t userId, int64_t sinceMs) {
    Statement q =
        db.Prepare("SELECT COUNT(*) FROM contact_messages WHERE user_id = ? AND sent_at > ?");
    q.Bind(1, userId).Bind(2, sinceMs);
    return q.Step() ? q.Int(0) : 0;
}

Json SendMessage(CallContext& call) {
    ServerContext& server = call.server;
    const FieldReader fields = call.Fields();
    const auto mail = EmailAddress::Parse(fields.String("mail", 1024));
    if (!mail) {
        throw ApiError(400, ErrorType::kInvalidEmail,
                       "Verifique se o campo e-mail está preenchido corretamente.");
    }
    // Room for 2000 characters of four bytes each. This bounds the raw text, blanks around it
    // included; the exact count is taken after trimming.
    const std::string message =
        Trim(fields.String("message", ProfileFunctions::kMaxMessageLength * 4));
    if (message.empty()) throw ApiError::BadRequest("Escreva uma mensagem antes de enviar.");
    if (Characters(message) > ProfileFunctions::kMaxMessageLength || HasControl(message, true)) {
        throw ApiError::BadRequest(
            "Mensagem inválida: use até 2000 letras, sem símbolos de controle.");
    }
    const std::string deviceId = fields.OptionalString("deviceId", "", kMaxDeviceIdBytes);
    // The device id fills one labelled line of the body, so line breaks are refused here though
    // the message may hold them.
    if (HasControl(deviceId, false)) throw ApiError::BadRequest("Requisição inválida: deviceId.");

    const int64_t now = server.NowMs();
    Database& db = server.store.Db();
    // The count leaves out the present message: the fifth in an hour finds 4 and passes, the sixth
    // finds 5 and is refused.
    if (RecentMessages(db, call.UserId(), now - ProfileFunctions::kMessageWindowMs) >=
        ProfileFunctions::kMessagesPerWindow) {
        throw ApiError(429, ErrorType::kTooManyRequests,
                       "Você já enviou várias mensagens. Tente novamente mais tarde.");
    }
    const auto user = server.store.Users().FindById(call.UserId());
    // The name and account address in the body come from this row, not from the call.
    if (!user) throw ApiError(401, ErrorType::kAuth, "Conta não encontrada. Entre novamente.");
    // The typed texts go into the body only: the headers are fixed text.
    const std::string body = "Usuário: " + std::to_string(user->id) + "\nNome: " + user->name +
                             "\nE-mail da conta: " + user->email +
                             "\nE-mail para resposta: " + mail->display +
                             "\nAparelho: " + deviceId + "\n\n" + message;
    const auto file = server.outbox.Send(ProfileFunctions::kOperatorsMailbox,
                                         "Mensagem de contato do app", body, now);
    // Written once Send has returned, so a send that throws does not count towards the limit. The
    // row takes the same time the window was measured from.
    db.Prepare(
          "INSERT INTO contact_messages (user_id, device_id, outbox_file, sent_at) "
          "VALUES (?, ?, ?, ?)")
        .Bind(1, user->id)
        .Bind(2, deviceId)
        .Bind(3, file.filename().string())
        .Bind(4, now)
        .Run();
    engine::Log::Info("sendMessage: message of user " + std::to_string(user->id) + " in " +
                      file.filename().string());
    return Json{{"success", true}};
}

}  // namespace

void ProfileFunctions::Register(FunctionTable& table) {
    table.Add("sendMessage", FunctionTable::Access::User, SendMessage);
}

}  // namespace server
