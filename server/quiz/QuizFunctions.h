#pragma once

#include "server/api/FunctionTable.h"

namespace server {

// The quiz functions: the lists ("getQuizzes"), entering, leaving and
// deleting by PIN, the author's editing ("getQuizData", "setQuiz") and play
// (QuizPlayFunctions). Registered from GameServer beside Functions::RegisterAll.
class QuizFunctions {
  public:
    static void Register(FunctionTable& table);
};

}  // namespace server
