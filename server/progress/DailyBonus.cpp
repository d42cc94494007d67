/*
 * Grants a user's daily bonus at most once per calendar day and works out its worth. Grant wraps
 * GrantToday in a transaction; GrantToday looks for today in the ledger, derives the streak from
 * yesterday's entry, sizes the prize with ItemsFor and ExtraFor, credits it and books it. The
 * booked entry is what carries the streak from one day to the next.
 */
#include "server/progress/DailyBonus.h"

#include <algorithm>
#include <vector>

#include "server/api/JsonText.h"
#include "server/game/ItemNames.h"
#include "server/progress/ProgressApplier.h"
#include "server/store/ProgressLedger.h"

namespace server {

namespace {
constexpr int64_t kDayMs = 24 * 60 * 60 * 1000;
constexpr const char* kType = "dailyBonus";

// C++ division truncates toward zero, so a negative dividend with a remainder needs one less: -1 /
// kDayMs is 0, but this gives -1.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}
}  // namespace

int64_t DailyBonus::DayOf(int64_t nowMs, int utcOffsetMinutes) {
    return FloorDiv(nowMs + int64_t(utcOffsetMinutes) * 60 * 1000, kDayMs);
}

std::map<std::string, int64_t> DailyBonus::ItemsFor(int64_t day) {
    // One everyday item each day, and a rarer one on the middle and last
    // days of a cycle.
    static constexpr std::array<const char*, kDaysRequired> kDaily = {
        "Cola", "Menos tempo", "Confuso", "Deu Branco", "Congelar", "Metadinha", "Dobradinha"};
    // The day must not be negative, since a negative remainder would index outside kDaily. Day 9
    // gives 2, "Confuso".
    const int64_t inCycle = day % kDaysRequired;
    std::map<std::string, int64_t> items{{kDaily[static_cast<std::size_t>(inCycle)], 1}};
    if (inCycle == 3) items["Escudo"] += 1;
    if (inCycle == kDaysRequired - 1) items["Resposta certa"] += 1;
    return items;
}

int64_t DailyBonus::ExtraFor(int64_t day) {
    if (day % kDaysRequired != kDaysRequired - 1) return 0;
    // Day 6 is cycle 0 and gives 2000; day 34 is cycle 4, held at index 3, and gives 5000.
    const auto cycle = static_cast<std::size_t>(
        std::min<int64_t>(day / kDaysRequired, int64_t(kCycleRewards.size()) - 1));
    return kCycleRewards[cycle];
}

Json DailyBonus::Grant(ServerContext& server, int64_t userId) {
    Json granted;
    // The credit and its ledger entry together, or neither.
    server.store.Db().Transaction([&] { granted = GrantToday(server, userId); });
    return granted;
}

Json DailyBonus::GrantToday(ServerContext& server, int64_t userId) {
    const int64_t today = DayOf(server.NowMs(), server.settings.dailyBonusUtcOffsetMinutes);
    const ProgressKey key{userId, kType, 0};
    ProgressLedger& ledger = server.store.Progress();
    if (!ledger.GroupsHolding(key, {today}).empty()) return nullptr;

    int64_t streak = 0;
    // No entry for yesterday leaves the streak at 0, so a missed day restarts both the cycle and
    // the climb through kCycleRewards.
    for (const ProgressGroup& group : ledger.GroupsHolding(key, {today - 1})) {
        const auto added = JsonText::Parse(group.added);
        if (added && added->is_object() && (*added)["day"].is_number_integer()) {
            streak = (*added)["day"].get<int64_t>() + 1;
        }
    }
    const std::map<std::string, int64_t> items = ItemsFor(streak);
    const int64_t extra = ExtraFor(streak);
    for (const auto& [name, count] : items) {
        server.store.Users().AddItem(userId, name, count, 0, ItemNames::kMaxItems);
    }
    if (extra > 0) {
        server.store.Scores().Add(userId, {0, extra, 0, 0});
        // The points may reach a level, whose bonus is granted as for a match.
        ProgressApplier(server, userId, 0).RaiseLevelByScore();
    }

    Json itemsJson = Json::object();
    for (const auto& [name, count] : items) itemsJson[name] = count;
    Json booked = {{"day", streak}, {"score", extra}, {"items", itemsJson}};
    // Booked under the calendar day but holding the streak day, which tomorrow's grant reads to
    // continue the count.
    ledger.Record(key, {today}, JsonText::Dump(booked), server.NowMs());

    Json prize = {{"items", itemsJson}};
    if (extra > 0) prize["score"] = extra;
    return {{"day", streak}, {"prize", prize}};
}

}  // namespace server
