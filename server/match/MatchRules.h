#pragma once

#include <cstdint>

namespace server {

// The timings and the scoring of a versus match. Times in milliseconds on the
// server's clock unless they say seconds (those go to the clients as they are).
struct MatchRules {
    static constexpr int kSeats = 6;
    static constexpr int kRounds = 8;

    static constexpr int kLobbySeconds = 10;   // the lobby countdown; then bots fill the seats
    static constexpr int64_t kStartMs = 2000;  // "StartRoom" to the first round: the opening
    static constexpr double kBannerSeconds = 1.5;
    static constexpr double kItemsSeconds = 5;
    static constexpr double kAnswerSeconds = 15;
    // The answer window stays open this much past the answer time, for the
    // options' own animation and the trip back; the points use the server's
    // time from "ShowOptions", never the client's report.
    static constexpr int64_t kAnswerGraceMs = 1500;
    static constexpr int64_t kItemsGraceMs = 500;  // a late "SendItem" after the item countdown
    static constexpr int64_t kRevealMs = 3000;     // the answers shown, before the next round
    // A person silent for this many rounds in a row (no item, no answer, not
    // even the device's own time-over) is taken out of the match.
    static constexpr int kIdleRoundsOut = 2;

    // A right answer: kMinPoints, plus up to kTimePoints more the sooner it
    // came (MatchTiming::PointsFor).
    static constexpr int64_t kMinPoints = 5;
    static constexpr int64_t kTimePoints = 5;
    // The result screen shows a versus score times 3: that is what is booked.
    static constexpr int64_t kBookedFactor = 3;
    static constexpr int64_t kAllCorrectBonusPerRound = 10;
    static constexpr int64_t kPrizePointsPerCorrect = 5;
    static constexpr int kWinsPerBonus = 10;  // every tenth win
    static constexpr int64_t kTenWinsBonusPoints = 100;

    // Each item use of a round has this long on the clients' screens; the
    // options follow the last one after the lead-in and the fade-out.
    static constexpr double kItemUseSeconds = 1.0;
    static constexpr int64_t kItemUsesLeadMs = 300;
    static constexpr int64_t kItemUsesTailMs = 700;
    // A bot throws one of its items in a round with this chance.
    static constexpr double kBotItemChance = 0.35;
    static constexpr int kBotItemsEach = 2;  // the items a bot brings to a match
};

}  // namespace server
