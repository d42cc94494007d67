/*
 * Takes an answer through one step of a play. Judge compares it with the stored play and
 * questions, Record then stores the outcome and advances or ends the play, and Reply builds the
 * response from the same Judged. Judge must come first, as the other two rely on its `last` and
 * `right` or `hits`.
 */
#include "server/quiz/QuizPlay.h"

#include "server/api/ApiError.h"
#include "server/quiz/QuizErrors.h"

namespace server {

void QuizPlay::NoPlay(const std::string& message) {
    throw ApiError(409, QuizErrors::kNoPlay, message);
}

std::vector<QuizQuestionRow> QuizPlay::Questions(QuizStore& store, int64_t quizId) {
    std::vector<QuizQuestionRow> questions = store.Questions(quizId);
    if (questions.empty()) NoPlay("Esta sala não tem perguntas.");
    return questions;
}

// The right option is left out, since this goes to the player before answering.
Json QuizPlay::QuestionFor(const std::vector<QuizQuestionRow>& questions, std::size_t index) {
    const QuizQuestion& q = questions.at(index).content;
    return {{"current_question", static_cast<int64_t>(index)},
            {"number_questions", static_cast<int64_t>(questions.size())},
            {"question", q.question},
            {"options", q.options}};
}

QuizPlay::Judged QuizPlay::Judge(QuizStore& store, int64_t quizId, int64_t userId, int64_t answer,
                                 std::optional<int64_t> version) {
    const std::optional<QuizPlayRow> play = store.FindPlay(quizId, userId);
    if (!play) NoPlay("Nenhuma partida em andamento nesta sala.");
    Judged judged;
    judged.questions = store.Questions(quizId);
    // A play fits the quiz no longer if a given version differs or its position is past the end,
    // such as position 4 of 3 questions. It is ended before the refusal, so it can't be answered
    // again.
    if ((version && play->version != *version) ||
        play->nextPosition >= static_cast<int64_t>(judged.questions.size())) {
        store.EndPlay(quizId, userId);
        NoPlay("Esta sala foi atualizada. Comece de novo.");
    }
    judged.index = static_cast<std::size_t>(play->nextPosition);
    const QuizQuestion& question = judged.Question().content;
    // Refused without touching the play, so the same question can still be answered.
    if (answer < 0 || answer >= static_cast<int64_t>(question.options.size())) {
        throw ApiError::BadRequest("Resposta inválida.");
    }
    judged.answer = answer;
    judged.right = answer == question.correctOption;
    judged.last = judged.index + 1 == judged.questions.size();
    // The stored hits don't include this answer yet: 3 stored and a right answer give 4.
    judged.hits = play->hits + (judged.right ? 1 : 0);
    return judged;
}

void QuizPlay::Record(QuizStore& store, int64_t quizId, int64_t userId, const Judged& judged,
                      bool participant, int64_t nowMs) {
    // Without `participant` the play still moves on, but the answer isn't recorded.
    if (participant) {
        store.RecordAnswer(quizId, judged.Question().id, userId, judged.answer, judged.right,
                           nowMs);
    }
    if (judged.last) {
        store.EndPlay(quizId, userId);
    } else {
        store.AdvancePlay(quizId, userId, judged.right);
    }
}

Json QuizPlay::Reply(const Judged& judged) {
    Json reply = {{"correct_option", judged.Question().content.correctOption}};
    if (!judged.last) {
        reply["nextQuestion"] = QuestionFor(judged.questions, judged.index + 1);
        return reply;
    }
    // False in place of a question tells the client that the play is over.
    reply["nextQuestion"] = false;
    reply["result"] = {{"number_hits", judged.hits},
                       {"number_questions", static_cast<int64_t>(judged.questions.size())}};
    return reply;
}

}  // namespace server
