#pragma once

#include <memory>

#include "server/api/FunctionTable.h"
#include "server/journey/JourneyCalls.h"

namespace server {

// Playing a journey: the map ("playJourney"), its quizzes ("playJourneyQuiz"
// and the journey answers of "answerQuestion") and the prize
// ("getPrizeJourney").
class JourneyPlayFunctions {
  public:
    static constexpr int64_t kPrizeScore = 100;

    static void Register(FunctionTable& table, std::shared_ptr<JourneyCalls::Limits> limits);
};

}  // namespace server
