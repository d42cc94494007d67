#pragma once

#include "server/api/FunctionTable.h"

namespace server {

// The journey functions: lists, entering and leaving, the editor's record
// and saving, playing the map and its quizzes, and the prize. Registered
// after the quiz functions, whose "answerQuestion" it extends.
class JourneyFunctions {
  public:
    static void Register(FunctionTable& table);
};

}  // namespace server
