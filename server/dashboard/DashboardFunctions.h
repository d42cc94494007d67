#pragma once

#include "server/api/FunctionTable.h"

namespace server {

// The author's dashboard of a quiz or a journey: their figures
// ("getQuizDashboard", "getJourneyDashboard"), who chose which option of a
// question ("getQuestionDashboardData") and what one participant chose
// ("getParticipantAnswers"). Only the author may read them.
// Registered from GameServer beside the quiz functions.
class DashboardFunctions {
  public:
    static constexpr int kCallsPerSecond = 20;  // per user, over all dashboard functions
    // The most question ids one "getParticipantAnswers" asks for: a journey
    // of 18 phases of 6 questions.
    static constexpr std::size_t kMaxQuestionIds = 108;

    static void Register(FunctionTable& table);
};

}  // namespace server
