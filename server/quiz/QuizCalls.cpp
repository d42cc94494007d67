#include "server/quiz/QuizCalls.h"

#include "server/api/ApiError.h"
#include "server/api/ErrorTypes.h"
#include "server/quiz/QuizErrors.h"
#include "server/quiz/QuizPin.h"

namespace server {

namespace {
// More than a PIN can be; the look-up refuses it as unknown.
constexpr std::size_t kMaxPinBytes = 64;
}  // namespace

void QuizCalls::CheckFlood(const CallContext& call, Limits& limits) {
    if (!limits.calls.Allow(std::to_string(call.UserId()), call.server.NowMs())) {
        throw ApiError(429, ErrorType::kTooManyRequests,
                       "Muitas requisições seguidas. Aguarde um instante.");
    }
}

QuizRow QuizCalls::FindQuiz(const CallContext& call, Limits& limits, QuizStore& store) {
    const std::string key = std::to_string(call.UserId());
    const int64_t now = call.server.NowMs();
    if (limits.pinMisses.RetryAfterMs(key, now) > 0) {
        throw ApiError(429, ErrorType::kTooManyAttempts,
                       "Muitas tentativas de PIN. Tente de novo em alguns minutos.");
    }
    const std::string pin = call.Fields().String("pin", kMaxPinBytes);
    std::optional<QuizRow> quiz;
    if (pin.size() == QuizPin::kLength) quiz = store.FindByPin(QuizPin::Normalize(pin));
    if (!quiz) {
        limits.pinMisses.Allow(key, now);
        throw ApiError(404, ErrorType::kNotFound, "Sala não encontrada");
    }
    return *quiz;
}

void QuizCalls::CheckAuthor(const CallContext& call, const QuizRow& quiz) {
    if (quiz.adminId != call.UserId()) {
        throw ApiError(403, QuizErrors::kForbidden, "Apenas o autor pode alterar esta sala.");
    }
}

Json QuizCalls::Header(const QuizRow& quiz, int64_t players) {
    return {{"id", std::to_string(quiz.id)},
            {"pin", quiz.pin},
            {"name", quiz.name},
            {"image", quiz.image},
            {"num_players", players},
            {"admin_id", quiz.adminId},
            {"type", quiz.type}};
}

Json QuizCalls::Lists(const CallContext& call, QuizStore& store, const std::string& search) {
    Json list = Json::array();
    for (const QuizListRow& row : store.Lists(call.UserId(), search, kMaxListed)) {
        list.push_back(Header(row.quiz, row.players));
    }
    return list;
}

}  // namespace server
