/*
 * Answers the four dashboard calls, and lets a caller read figures only of what they wrote. Each
 * handler first counts the call against a limit, then finds the row that names the author,
 * compares that author with the caller, and only then reads the figures or answers. A refusal at
 * any step is a thrown ApiError, so later steps can rely on the earlier ones having passed. The
 * handlers keep no state between calls apart from the one RateLimit that Register shares among
 * them.
 */
#include "server/dashboard/DashboardFunctions.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/api/ApiError.h"
#include "server/api/ErrorTypes.h"
#include "server/api/IdText.h"
#include "server/dashboard/DashboardReport.h"
#include "server/dashboard/DashboardStore.h"
#include "server/util/RateLimit.h"

namespace server {

namespace {

// Shared with the quiz functions: clients branch on it.
constexpr const char* kForbidden = "FORBIDDEN";
constexpr const char* kNotAuthor = "Apenas o autor pode ver o dashboard desta sala.";
constexpr const char* kNotJourneyAuthor = "Apenas o autor pode ver o dashboard desta jornada.";

// Runs first in each handler, so a call over the limit is refused before it costs a query. The key
// is the user id, so one busy user does not use up another's allowance.
void CheckFlood(const CallContext& call, RateLimit& calls) {
    if (!calls.Allow(std::to_string(call.UserId()), call.server.NowMs())) {
        throw ApiError(429, ErrorType::kTooManyRequests,
                       "Muitas requisições seguidas. Aguarde um instante.");
    }
}

// Needs the row already found, since adminId comes from it; that is why a missing row gives 404
// before authorship is considered. The default text speaks of a quiz, so the journey handler
// passes its own.
void CheckAuthor(const CallContext& call, int64_t adminId, const char* refusal = kNotAuthor) {
    if (adminId != call.UserId()) throw ApiError(403, kForbidden, refusal);
}

// Being [[noreturn]], this and its two siblings let a handler dereference the optional right after
// the check, with no else branch.
[[noreturn]] void QuizNotFound() {
    throw ApiError(404, ErrorType::kNotFound, "Sala não encontrada");
}

[[noreturn]] void JourneyNotFound() {
    throw ApiError(404, ErrorType::kNotFound, "Jornada não encontrada");
}

[[noreturn]] void QuestionNotFound() {
    throw ApiError(404, ErrorType::kNotFound, "Pergunta não encontrada");
}

// An id as the lists send it: text of decimal digits. Anything else is 0,
// which names no row, so it ends in the same NOTFOUND.
int64_t TextId(const CallContext& call, const char* field) {
    return IdText::Parse(call.Fields().String(field, 64)).value_or(0);
}

// An id sent as a JSON integer; a boolean, text or fraction is refused.
std::optional<int64_t> IdValue(const Json& value) {
    // Tested before the signed case because is_number_integer() is also true for unsigned values,
    // and a huge one would skip the range check below.
    if (value.is_number_unsigned()) {
        const uint64_t id = value.get<uint64_t>();
        // 9223372036854775808 is one above INT64_MAX; without this line the cast would turn it
        // into a negative id.
        if (id > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<int64_t>(id);
    }
    // Negative numbers from parsed JSON arrive here and are passed on as they are; 5.0 is stored
    // as a float and falls through to the refusal.
    if (value.is_number_integer()) return value.get<int64_t>();
    return std::nullopt;
}

// An absent field, a null and a value of the wrong type all end in the same MissingField error.
int64_t IdField(const CallContext& call, const char* name) {
    const auto it = call.fields.find(name);
    if (it == call.fields.end()) throw ApiError::MissingField(name);
    const std::optional<int64_t> id = IdValue(*it);
    if (!id) throw ApiError::MissingField(name);
    return *id;
}

Json GetQuizDashboard(CallContext& call, RateLimit& calls) {
    CheckFlood(call, calls);
    DashboardStore store(call.server.store.Db());
    const std::optional<DashboardQuiz> quiz = store.FindQuiz(TextId(call, "quiz_id"));
    if (!quiz) QuizNotFound();
    CheckAuthor(call, quiz->adminId);
    return DashboardReport::Quiz(call.server.store.Db(), *quiz);
}

Json GetJourneyDashboard(CallContext& call, RateLimit& calls) {
    CheckFlood(call, calls);
    DashboardStore store(call.server.store.Db());
    const std::optional<DashboardJourney> journey = store.FindJourney(TextId(call, "journey_id"));
    if (!journey) JourneyNotFound();
    CheckAuthor(call, journey->adminId, kNotJourneyAuthor);
    return DashboardReport::Journey(call.server.store.Db(), *journey);
}

Json GetQuestionDashboardData(CallContext& call, RateLimit& calls) {
    CheckFlood(call, calls);
    DashboardStore store(call.server.store.Db());
    const std::optional<DashboardQuestion> question =
        store.FindQuestion(IdField(call, "question_id"));
    if (!question) QuestionNotFound();
    CheckAuthor(call, question->adminId);
    return DashboardReport::Question(store, *question);
}

// user_id is the participant whose choices are wanted, while the caller is checked as author of
// the questions.
Json GetParticipantAnswers(CallContext& call, RateLimit& calls) {
    CheckFlood(call, calls);
    const int64_t userId = IdField(call, "user_id");
    const auto list = call.fields.find("question_ids");
    if (list == call.fields.end() || !list->is_array()) {
        throw ApiError::MissingField("question_ids");
    }
    // Checked before any look-up because each id costs two queries, one for its author and one for
    // the choice: 108 ids make up to 216.
    if (list->size() > DashboardFunctions::kMaxQuestionIds) {
        throw ApiError::BadRequest("Perguntas demais de uma vez.");
    }
    std::vector<int64_t> ids;
    for (const Json& value : *list) {
        const std::optional<int64_t> id = IdValue(value);
        if (!id) throw ApiError::MissingField("question_ids");
        ids.push_back(*id);
    }
    // Every question asked about must be one of the caller's.
    DashboardStore store(call.server.store.Db());
    // Finishes for the whole list before any answer is read, so one unknown or foreign id refuses
    // the request instead of yielding a partial result.
    for (int64_t id : ids) {
        const std::optional<DashboardQuestion> question = store.FindQuestion(id);
        if (!question) QuestionNotFound();
        CheckAuthor(call, question->adminId);
    }
    const std::map<int64_t, int64_t> chosen = store.ChosenOptions(userId, ids);
    Json answers = Json::object();
    // For ids 7 and 9 with only 7 answered, by option 2, the result is {"7": 2, "9": null}. Option
    // 0 is a real choice and stays distinct from null. An id sent twice just sets the same key
    // again.
    for (int64_t id : ids) {
        const auto it = chosen.find(id);
        // Unanswered questions are null, so every id asked for has an entry.
        answers[std::to_string(id)] = it == chosen.end() ? Json(nullptr) : Json(it->second);
    }
    return answers;
}

}  // namespace

void DashboardFunctions::Register(FunctionTable& table) {
    // Each lambda holds a copy of the pointer, so the limiter lives as long as any of them. A
    // limiter per function would let a user make 80 calls a second instead of 20.
    auto calls = std::make_shared<RateLimit>(kCallsPerSecond, 1000);
    table.Add("getQuizDashboard", FunctionTable::Access::User,
              [calls](CallContext& call) { return GetQuizDashboard(call, *calls); });
    table.Add("getJourneyDashboard", FunctionTable::Access::User,
              [calls](CallContext& call) { return GetJourneyDashboard(call, *calls); });
    table.Add("getQuestionDashboardData", FunctionTable::Access::User,
              [calls](CallContext& call) { return GetQuestionDashboardData(call, *calls); });
    table.Add("getParticipantAnswers", FunctionTable::Access::User,
              [calls](CallContext& call) { return GetParticipantAnswers(call, *calls); });
}

}  // namespace server
