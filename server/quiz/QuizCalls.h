#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/api/CallContext.h"
#include "server/api/FunctionTable.h"
#include "server/api/Json.h"
#include "server/quiz/QuizStore.h"
#include "server/util/RateLimit.h"

namespace server {

// What every quiz function shares: the limits on floods and on guessing
// PINs, the look-up by PIN and the header the lists send. The journey
// functions, whose rows have the same header, use them too.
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
    using Handler = Json (*)(CallContext&, Limits&);

    // Registers `handler` for signed-in users, with the domain's one set of
    // limits (shared by the handlers and living as long as the table).
    static void Add(FunctionTable& table, const std::shared_ptr<Limits>& limits, const char* name,
                    Handler handler);

    // Refuses with TOOMANYREQUESTS past the caller's calls per second.
    static void CheckFlood(const CallContext& call, Limits& limits);
    // The quiz the field "pin" names. An unknown PIN is NOTFOUND and counts
    // as a miss; past kPinMisses every look-up is TOOMANYATTEMPTS for a while.
    static QuizRow FindQuiz(const CallContext& call, Limits& limits, QuizStore& store);
    // The same for any row found by PIN: `lookup` takes a normalized PIN
    // and gives an optional row; `notFound` is the NOTFOUND message.
    template <class Lookup>
    static auto FindByPin(const CallContext& call, Limits& limits, const char* notFound,
                          Lookup lookup) {
        const int64_t now = call.server.NowMs();
        const std::optional<std::string> pin = PinOf(call, limits, now);
        decltype(lookup(std::string())) row;
        if (pin) row = lookup(*pin);
        if (!row) MissedPin(call, limits, now, notFound);
        return *row;
    }
    // Refuses with FORBIDDEN unless the caller wrote the quiz.
    static void CheckAuthor(const CallContext& call, const QuizRow& quiz);
    // The same for a row of author `adminId`, with FORBIDDEN's `message`.
    static void CheckAuthor(const CallContext& call, int64_t adminId, const char* message);

    // The lists' field "search", trimmed; "" when absent.
    static std::string Search(const CallContext& call);
    // {id (text), pin, name, image, num_players, admin_id, type} of a quiz's
    // row or of another row with the same header (a journey's).
    template <class Row>
    static Json Header(const Row& row, int64_t players) {
        return {{"id", std::to_string(row.id)},
                {"pin", row.pin},
                {"name", row.name},
                {"image", row.image},
                {"num_players", players},
                {"admin_id", row.adminId},
                {"type", row.type}};
    }
    // The caller's lists, as "getQuizzes" answers them.
    static Json Lists(const CallContext& call, QuizStore& store, const std::string& search = "");
    // The questions as the author's editor reads them, with the right options.
    static Json AuthorQuestions(const std::vector<QuizQuestionRow>& questions);

  private:
    // The field "pin" as looked up, or nullopt when it cannot be a PIN.
    // Refuses with TOOMANYATTEMPTS while the caller's misses are spent.
    static std::optional<std::string> PinOf(const CallContext& call, Limits& limits, int64_t now);
    // Counts a miss and refuses with NOTFOUND.
    [[noreturn]] static void MissedPin(const CallContext& call, Limits& limits, int64_t now,
                                       const char* notFound);
};

}  // namespace server
