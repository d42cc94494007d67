#include "server/quiz/QuizPlayFunctions.h"

#include <string>
#include <vector>

#include "server/api/ApiError.h"
#include "server/api/ErrorTypes.h"
#include "server/quiz/QuizErrors.h"
#include "server/quiz/QuizStore.h"

namespace server {

namespace {

using Limits = QuizCalls::Limits;

constexpr const char* kUpdatedMessage =
    "O autor fez mudanças nesta sala desde a sua última partida. Vamos jogar a nova versão!";

[[noreturn]] void NoPlay(const std::string& message) {
    throw ApiError(409, QuizErrors::kNoPlay, message);
}

// What a player sees of question `index`: never the right option.
Json QuestionFor(const std::vector<QuizQuestionRow>& questions, std::size_t index) {
    const QuizQuestion& q = questions.at(index).content;
    return {{"current_question", static_cast<int64_t>(index)},
            {"number_questions", static_cast<int64_t>(questions.size())},
            {"question", q.question},
            {"options", q.options}};
}

Json PlayQuiz(CallContext& call, Limits& limits) {
    QuizCalls::CheckFlood(call, limits);
    QuizStore store(call.server.store.Db());
    const QuizRow quiz = QuizCalls::FindQuiz(call, limits, store);
    const std::vector<QuizQuestionRow> questions = store.Questions(quiz.id);
    if (questions.empty()) NoPlay("Esta sala não tem perguntas.");

    const int64_t userId = call.UserId();
    if (quiz.adminId != userId) {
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
    return {{"nextQuestion", QuestionFor(questions, 0)}};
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
    const std::optional<QuizPlayRow> play = store.FindPlay(quiz.id, userId);
    if (!play) NoPlay("Nenhuma partida em andamento nesta sala.");
    const std::vector<QuizQuestionRow> questions = store.Questions(quiz.id);
    if (play->version != quiz.version ||
        play->nextPosition >= static_cast<int64_t>(questions.size())) {
        store.EndPlay(quiz.id, userId);
        NoPlay("Esta sala foi atualizada. Comece de novo.");
    }
    const std::size_t index = static_cast<std::size_t>(play->nextPosition);
    const QuizQuestionRow& question = questions[index];
    if (*answer < 0 || *answer >= static_cast<int64_t>(question.content.options.size())) {
        throw ApiError::BadRequest("Resposta inválida.");
    }
    const bool right = *answer == question.content.correctOption;
    const bool last = index + 1 == questions.size();

    call.server.store.Db().Transaction([&] {
        // The author trying their own quiz is no participant of it.
        if (quiz.adminId != userId) {
            store.RecordAnswer(quiz.id, question.id, userId, *answer, right, call.server.NowMs());
        }
        if (last) {
            store.EndPlay(quiz.id, userId);
        } else {
            store.AdvancePlay(quiz.id, userId, right);
        }
    });

    Json response = {{"correct_option", question.content.correctOption}};
    if (!last) {
        response["nextQuestion"] = QuestionFor(questions, index + 1);
        return response;
    }
    response["nextQuestion"] = false;
    response["result"] = {{"number_hits", play->hits + (right ? 1 : 0)},
                          {"number_questions", static_cast<int64_t>(questions.size())},
                          {"quiz", QuizCalls::Header(quiz, store.Players(quiz.id))}};
    return response;
}

}  // namespace

void QuizPlayFunctions::Register(FunctionTable& table, std::shared_ptr<Limits> limits) {
    table.Add("playQuiz", FunctionTable::Access::User,
              [limits](CallContext& call) { return PlayQuiz(call, *limits); });
    table.Add("answerQuestion", FunctionTable::Access::User,
              [limits](CallContext& call) { return AnswerQuestion(call, *limits); });
}

}  // namespace server
