/*
 * Shared steps around the quiz handlers: wrapping them with a common Limits, refusing floods,
 * turning a PIN into a row and building the JSON for lists and the editor. The limits used here
 * are keyed by the user id as text. A look-up by PIN runs PinOf, then the caller's own look-up,
 * then MissedPin when there is no row, with one `now` for the whole path.
 */
#include "server/quiz/QuizCalls.h"

#include "server/api/ApiError.h"
#include "server/api/ErrorTypes.h"
#include "server/quiz/QuizErrors.h"
#include "server/quiz/QuizPin.h"
#include "server/quiz/QuizText.h"

namespace server {

namespace {
// More than a PIN can be; the look-up refuses it as unknown.
constexpr std::size_t kMaxPinBytes = 64;
constexpr std::size_t kMaxSearchBytes = 256;
}  // namespace

void QuizCalls::Add(FunctionTable& table, const std::shared_ptr<Limits>& limits, const char* name,
                    Handler handler) {
    // The lambda holds its own share of the Limits, so they live as long as a registered function
    // does.
    table.Add(name, FunctionTable::Access::User,
              [limits, handler](CallContext& call) { return handler(call, *limits); });
}

void QuizCalls::CheckFlood(const CallContext& call, Limits& limits) {
    if (!limits.calls.Allow(std::to_string(call.UserId()), call.server.NowMs())) {
        throw ApiError(429, ErrorType::kTooManyRequests,
                       "Muitas requisições seguidas. Aguarde um instante.");
    }
}

std::optional<std::string> QuizCalls::PinOf(const CallContext& call, Limits& limits, int64_t now) {
    // Tested before the field is read: once the misses are spent, even a right PIN is refused.
    if (limits.pinMisses.RetryAfterMs(std::to_string(call.UserId()), now) > 0) {
        throw ApiError(429, ErrorType::kTooManyAttempts,
                       "Muitas tentativas de PIN. Tente de novo em alguns minutos.");
    }
    const std::string pin = call.Fields().String("pin", kMaxPinBytes);
    // A wrong length skips the store but still costs a miss, since FindByPin treats nullopt like
    // an unknown PIN.
    if (pin.size() != QuizPin::kLength) return std::nullopt;
    return QuizPin::Normalize(pin);
}

void QuizCalls::MissedPin(const CallContext& call, Limits& limits, int64_t now,
                          const char* notFound) {
    // The result is ignored because this call just counts the miss; PinOf does the refusing at the
    // next look-up.
    limits.pinMisses.Allow(std::to_string(call.UserId()), now);
    throw ApiError(404, ErrorType::kNotFound, notFound);
}

QuizRow QuizCalls::FindQuiz(const CallContext& call, Limits& limits, QuizStore& store) {
    return FindByPin(call, limits, "Sala não encontrada",
                     [&](const std::string& pin) { return store.FindByPin(pin); });
}

void QuizCalls::CheckAuthor(const CallContext& call, const QuizRow& quiz) {
    CheckAuthor(call, quiz.adminId, "Apenas o autor pode alterar esta sala.");
}

void QuizCalls::CheckAuthor(const CallContext& call, int64_t adminId, const char* message) {
    if (adminId != call.UserId()) throw ApiError(403, QuizErrors::kForbidden, message);
}

std::string QuizCalls::Search(const CallContext& call) {
    return std::string(QuizText::Trim(call.Fields().OptionalString("search", "", kMaxSearchBytes)));
}

Json QuizCalls::Lists(const CallContext& call, QuizStore& store, const std::string& search) {
    Json list = Json::array();
    for (const QuizListRow& row : store.Lists(call.UserId(), search, kMaxListed)) {
        list.push_back(Header(row.quiz, row.players));
    }
    return list;
}

// `correct_option` is a zero-based index into `options`.
Json QuizCalls::AuthorQuestions(const std::vector<QuizQuestionRow>& questions) {
    Json list = Json::array();
    for (const QuizQuestionRow& row : questions) {
        list.push_back({{"question", row.content.question},
                        {"correct_option", row.content.correctOption},
                        {"options", row.content.options}});
    }
    return list;
}

}  // namespace server
