/*
 * Turns one person's final seat into progress records and into the extras sent back to them. Book
 * first works out the category points, the prize and its items in memory, then writes everything
 * in one transaction, where a win is also recorded and may add the ten-wins bonus. Points go out
 * in two records, one for the match's category and one under category 0 for the prize and bonus.
 * The extras describe only what was booked, so a failed transaction returns an empty object.
 */
#include "server/match/MatchBooking.h"

#include <tuple>

#include "engine/platform/Log.h"
#include "server/match/MatchRules.h"
#include "server/match/PrizeDraw.h"
#include "server/progress/ProgressApplier.h"
#include "server/progress/ProgressRecord.h"

namespace server {

namespace {
// Far above what one match gives: the amounts are the server's own.
constexpr int64_t kBudget = 1'000'000;

ProgressRecord ScoreRecord(int64_t categoryId, int64_t endMs, int64_t score, int64_t corrects,
                           int64_t answers) {
    ProgressRecord record;
    record.type = "score";
    record.datetime = endMs;
    record.dates = {endMs};
    record.categoryId = categoryId;
    record.amounts = {{"score", score}, {"total_corrects", corrects}, {"total_answers", answers}};
    return record;
}

Json ItemsJson(const std::map<std::string, int64_t>& items) {
    Json json = Json::object();
    for (const auto& [name, count] : items) json[name] = count;
    return json;
}
}  // namespace

Json MatchBooking::Book(const Seat& seat, int position, int64_t categoryId, int rounds,
                        bool finished, int64_t endMs) {
    Json extras = Json::object();
    // A player who left still gets this part: a score of 40 books 120 points. Everything inside
    // the finished branch is on top of it.
    int64_t categoryPoints = seat.score * MatchRules::kBookedFactor;
    int64_t totalPoints = 0;
    std::map<std::string, int64_t> items;
    bool won = false;

    if (finished) {
        // Without rounds > 0, a match of no rounds would count as all correct with 0 of 0. Eight
        // right out of eight add 80 points.
        if (rounds > 0 && seat.corrects == rounds) {
            const int64_t bonus = MatchRules::kAllCorrectBonusPerRound * rounds;
            categoryPoints += bonus;
            extras["bonusAllCorrect"] = Json{{"score", bonus}};
        }
        if (seat.corrects >= 1) {
            // The winner draws 3 times, positions 1 and 2 draw twice, and the rest once. Six right
            // answers also give 30 prize points, whatever the position.
            const int draws = position == 0 ? 3 : position <= 2 ? 2 : 1;
            const auto prizeItems = PrizeDraw::Items(draws, random_);
            const int64_t prizePoints = MatchRules::kPrizePointsPerCorrect * seat.corrects;
            extras["prize"] = Json{{"score", prizePoints}, {"items", ItemsJson(prizeItems)}};
            totalPoints += prizePoints;
            for (const auto& [name, count] : prizeItems) items[name] += count;
        }
        won = position == 0;
    }

    const ProgressKey winKey{seat.userId, kWinType, 0};
    try {
        // The prize is drawn before the transaction, so a repeated run books the same items
        // instead of drawing new ones. The snapshot also stops the ten-wins bonus from being added
        // twice.
        const auto before = std::make_tuple(totalPoints, items, extras);
        server_.store.Db().Transaction([&] {
            // A transaction may run again (PostgreSQL): each run starts afresh.
            std::tie(totalPoints, items, extras) = before;
            ProgressApplier applier(server_, seat.userId, kBudget);
            applier.Apply(
                ScoreRecord(categoryId, endMs, categoryPoints, seat.corrects, seat.roundsPlayed));
            if (won) {
                ProgressLedger& ledger = server_.store.Progress();
                // The end time identifies the win: if the ledger already holds this date for the
                // user, the win is neither recorded nor counted towards a bonus again.
                if (ledger.GroupsHolding(winKey, {endMs}).empty()) {
                    ledger.Record(winKey, {endMs}, "{}", server_.NowMs());
                    // Counted after Record, so the current win is included: the 10th and the 20th
                    // win give the bonus, the 11th does not.
                    const int64_t wins = ledger.CountDates(winKey);
                    if (wins % MatchRules::kWinsPerBonus == 0) {
                        const std::map<std::string, int64_t> bonusItems{{"Escudo", 1},
                                                                        {"Dobradinha", 1}};
                        totalPoints += MatchRules::kTenWinsBonusPoints;
                        for (const auto& [name, count] : bonusItems) items[name] += count;
                        extras["bonus10Victories"] =
                            Json{{"score", MatchRules::kTenWinsBonusPoints},
                                 {"items", ItemsJson(bonusItems)}};
                    }
                }
            }
            // Corrects and answers are 0 here because the category record above already carries
            // them; repeating them would count the match's answers twice.
            if (totalPoints > 0) applier.Apply(ScoreRecord(0, endMs, totalPoints, 0, 0));
            if (!items.empty()) {
                ProgressRecord record;
                record.type = "items";
                record.datetime = endMs;
                record.dates = {endMs};
                record.amounts = items;
                applier.Apply(record);
            }
        });
    } catch (const std::exception& e) {
        engine::Log::Error("match: booking user " + std::to_string(seat.userId) +
                           " failed: " + e.what());
        // Returning the extras here would show the person a prize that was not booked.
        return Json::object();
    }
    engine::Log::Info("match: user " + std::to_string(seat.userId) + " booked " +
                      std::to_string(categoryPoints) + " points in category " +
                      std::to_string(categoryId) + (finished ? "" : " (left)"));
    return extras;
}

}  // namespace server
