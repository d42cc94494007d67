#pragma once

#include <cstdint>
#include <string>

#include "server/api/CallContext.h"
#include "server/api/Json.h"
#include "server/quiz/QuizStore.h"
#include "server/util/RateLimit.h"

namespace server {

// What every quiz function shares: the limits on floods and on guessing
// PINs, the look-up by PIN and the header the lists send.
class QuizCalls {
  public:
    static constexpr int kCallsPerSecond = 20;  // per user, over all quiz functions
    static constexpr int kPinMisses = 20;       // unknown PINs per user ...
    static constexpr int64_t kPinMissWindowMs = 10 * 60 * 1000;  // ... in this window
    static constexpr int kSaves = 30;                            // "setQuiz" per user ...
    static constexpr int64_t kSaveWindowMs = 10 * 60 * 1000;     // ... in this window
    static constexpr int64_t kMaxQuizzesPerAuthor = 200;
    static constexpr int kMaxListed = 500;

    struct Limits {
        RateLimit calls{kCallsPerSecond, 1000};
        RateLimit pinMisses{kPinMisses, kPinMissWindowMs};
        RateLimit saves{kSaves, kSaveWindowMs};
    };

    // Refuses with TOOMANYREQUESTS past the caller's calls per second.
    static void CheckFlood(const CallContext& call, Limits& limits);
    // The quiz the field "pin" names. An unknown PIN is NOTFOUND and counts
    // as a miss; past kPinMisses every look-up is TOOMANYATTEMPTS for a while.
    static QuizRow FindQuiz(const CallContext& call, Limits& limits, QuizStore& store);
    // Refuses with FORBIDDEN unless the caller wrote the quiz.
    static void CheckAuthor(const CallContext& call, const QuizRow& quiz);

    // {id (text), pin, name, image, num_players, admin_id, type}.
    static Json Header(const QuizRow& quiz, int64_t players);
    // The caller's lists, as "getQuizzes" answers them.
    static Json Lists(const CallContext& call, QuizStore& store, const std::string& search = "");
};

}  // namespace server
