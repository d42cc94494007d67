/*
 * Runs a user's play of a quiz over two calls that meet only in the stored play: playQuiz creates
 * or resets it at question 0, and answerQuestion judges against it and moves it on. Both pass the
 * flood check before they touch the store. The quiz version ties the calls together: it is saved
 * with the play at the start and handed to Judge with an answer, so an edit in between makes the
 * play stale.
 */
#include "server/quiz/QuizPlayFunctions.h"

#include <string>
#include <vector>

#include "server/api/ApiError.h"
#include "server/api/ErrorTypes.h"
#include "server/quiz/QuizPlay.h"
#include "server/quiz/QuizStore.h"

namespace server {

namespace {

using Limits = QuizCalls::Limits;

constexpr const char* kUpdatedMessage =
    "O autor fez mudanças nesta sala desde a sua última partida. Vamos jogar a nova versão!";

Json PlayQuiz(CallContext& call, Limits& limits) {
    QuizCalls::CheckFlood(call, limits);
    QuizStore store(call.server.store.Db());
    const QuizRow quiz = QuizCalls::FindQuiz(call, limits, store);
    const std::vector<QuizQuestionRow> questions = QuizPlay::Questions(store, quiz.id);

    const int64_t userId = call.UserId();
    if (quiz.adminId != userId) {
        // Null means the user never joined and 0 that no version was started yet; neither brings
        // the alert. With 2 seen and version 3 the alert goes out once, because 3 is stored before
        // the check and the next call goes on to StartPlay.
        const std::optional<int64_t> seen = store.SeenVersion(quiz.id, userId);
        if (!seen) store.Join(quiz.id, userId, call.server.NowMs());
        store.SetSeenVersion(quiz.id, userId, quiz.version);
        // Played before the author changed it: say so once, then play anew.
        if (seen && *seen > 0 && *seen < quiz.version) {
            store.EndPlay(quiz.id, userId);
            return {{"updateAlert", {{"message", kUpdatedMessage}}}};
        }
    }
    store.StartPlay(quiz.id, userId, quiz.version, call.server.NowMs());
    return {{"nextQuestion", QuizPlay::QuestionFor(questions, 0)}};
}

Json AnswerQuestion(CallContext& call, Limits& limits) {
    QuizCalls::CheckFlood(call, limits);
    const FieldReader fields = call.Fields();
    // Journeys are not kept by this server yet.
    if (!fields.OptionalString("journeyId", "", 64).empty() ||
        !fields.OptionalString("quizIdforJourney", "", 64).empty()) {
        throw ApiError(404, ErrorType::kNotFound, "Trilha não encontrada");
    }
    const std::optional<int64_t> answer = fields.OptionalInt("answer");
    if (!answer) throw ApiError::MissingField("answer");

    QuizStore store(call.server.store.Db());
    const QuizRow quiz = QuizCalls::FindQuiz(call, limits, store);
    const int64_t userId = call.UserId();
    const QuizPlay::Judged judged = QuizPlay::Judge(store, quiz.id, userId, *answer, quiz.version);
    // The answer and the progress of the play commit together, so a failure cannot keep one
    // without the other.
    call.server.store.Db().Transaction([&] {
        // The author trying their own quiz is no participant of it.
        QuizPlay::Record(store, quiz.id, userId, judged, quiz.adminId != userId,
                         call.server.NowMs());
    });

    Json response = QuizPlay::Reply(judged);
    // Reply makes a result object only after the last question, so the header is added only then.
    if (judged.last) response["result"]["quiz"] = QuizCalls::Header(quiz, store.Players(quiz.id));
    return response;
}

}  // namespace

void QuizPlayFunctions::Register(FunctionTable& table, std::shared_ptr<Limits> limits) {
    QuizCalls::Add(table, limits, "playQuiz", PlayQuiz);
    QuizCalls::Add(table, limits, "answerQuestion", AnswerQuestion);
}

}  // namespace server
