#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "server/ServerContext.h"
#include "server/api/Json.h"

namespace server {

// The daily bonus: granted by the server on the user's first synchronisation
// of a calendar day (in the time zone of the settings), counted over the
// days played in a row, and booked in the progress ledger under the type
// "dailyBonus" with the day as its date, so a day is granted exactly once.
class DailyBonus {
  public:
    static constexpr int64_t kDaysRequired = 7;
    // The extra points of a completed cycle; past the last, the last.
    static constexpr std::array<int64_t, 4> kCycleRewards = {2000, 3000, 4000, 5000};

    // The calendar day (days since 1970-01-01 in that zone) of `nowMs`.
    static int64_t DayOf(int64_t nowMs, int utcOffsetMinutes);
    // The items of streak day `day` (from 0).
    static std::map<std::string, int64_t> ItemsFor(int64_t day);
    // The extra points of streak day `day`: a cycle's reward on its last day.
    static int64_t ExtraFor(int64_t day);

    // Today's bonus for `userId`, granted and booked now: {"day", "prize":
    // {"items", "score" when a cycle completes}}; null when today's was
    // granted already.
    static Json Grant(ServerContext& server, int64_t userId);

  private:
    static Json GrantToday(ServerContext& server, int64_t userId);
};

}  // namespace server
