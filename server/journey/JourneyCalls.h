#pragma once

#include <cstdint>
#include <string>

#include "server/api/CallContext.h"
#include "server/api/Json.h"
#include "server/journey/JourneyStore.h"
#include "server/quiz/QuizCalls.h"

namespace server {

// What every journey function shares: the same kinds of limits as the quiz
// functions (a set of their own), the look-ups and the records sent.
class JourneyCalls {
  public:
    static constexpr int64_t kMaxJourneysPerAuthor = 100;
    static constexpr int kMaxListed = 500;

    using Limits = QuizCalls::Limits;

    static void CheckFlood(const CallContext& call, Limits& limits);
    // The journey the field `field` names by PIN. An unknown PIN is NOTFOUND
    // and counts as a miss, as for quizzes.
    static JourneyRow FindJourney(const CallContext& call, Limits& limits, JourneyStore& store);
    // The journey the id text of field `field` names; NOTFOUND otherwise.
    static JourneyRow FindJourneyById(const CallContext& call, JourneyStore& store,
                                      const char* field);
    static void CheckAuthor(const CallContext& call, const JourneyRow& journey);

    // {id (text), pin, name, image, num_players, admin_id, type}.
    static Json Header(const JourneyRow& journey, int64_t players);
    static Json Lists(const CallContext& call, JourneyStore& store, const std::string& search = "");
    // The journey as the map plays it: the header, `prize`, `map_info` and
    // the caller's `quizzes`.
    static Json PlayRecord(const CallContext& call, JourneyStore& store, const JourneyRow& journey);
    // The caller's quiz records of the map, in slot order.
    static Json QuizRecords(const std::vector<JourneySlot>& slots);
};

}  // namespace server
