#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/api/Json.h"
#include "server/quiz/QuizStore.h"

namespace server {

// The steps of a play that a quiz and a journey's quiz share: its
// questions, what the player sees of one, judging and recording an answer
// and the answer's reply. The callers keep the rest (who may play, what a
// finished play adds).
class QuizPlay {
  public:
    // An answer judged against the question on display.
    struct Judged {
        std::vector<QuizQuestionRow> questions;
        std::size_t index = 0;  // of the question answered
        int64_t answer = 0;
        bool right = false;
        bool last = false;
        int64_t hits = 0;  // of the play, this answer included

        const QuizQuestionRow& Question() const { return questions[index]; }
    };

    // Refuses with NOPLAY.
    [[noreturn]] static void NoPlay(const std::string& message);
    // The questions in play order; NOPLAY when there are none.
    static std::vector<QuizQuestionRow> Questions(QuizStore& store, int64_t quizId);
    // What a player sees of question `index`: never the right option.
    static Json QuestionFor(const std::vector<QuizQuestionRow>& questions, std::size_t index);

    // Judges `answer` in `userId`'s play of the quiz. NOPLAY without a play,
    // and for a stale one (started on another `version`, when given, or past
    // the last question), which then ends; BadRequest for an option the
    // question lacks.
    static Judged Judge(QuizStore& store, int64_t quizId, int64_t userId, int64_t answer,
                        std::optional<int64_t> version);
    // Records the answer (for a participant: the author's own tries are not
    // kept) and moves the play on, ending it after the last question. Call it
    // inside the caller's transaction.
    static void Record(QuizStore& store, int64_t quizId, int64_t userId, const Judged& judged,
                       bool participant, int64_t nowMs);
    // {correct_option, nextQuestion}; after the last question nextQuestion is
    // false and result holds number_hits and number_questions.
    static Json Reply(const Judged& judged);
};

}  // namespace server
