#pragma once

#include <memory>

#include "server/api/FunctionTable.h"
#include "server/quiz/QuizCalls.h"

namespace server {

// Playing a quiz: "playQuiz" starts a play and hands out the first question;
// "answerQuestion" judges the answer to the question on display, counts the
// hit, records the participant's answer and hands out the next question, or
// the result after the last one. The right option leaves the server only
// with the judgement of an answer.
class QuizPlayFunctions {
  public:
    static void Register(FunctionTable& table, std::shared_ptr<QuizCalls::Limits> limits);
};

}  // namespace server
