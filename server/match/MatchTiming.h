#pragma once

#include <cstddef>
#include <cstdint>

#include "server/match/MatchRules.h"

namespace server {

// The match's durations (MatchRules) scaled by `--match-time-percent`, in
// milliseconds on the server's clock, with the seconds the clients are told.
// Scaled, the clients count down the same shortened phases; tests and
// benchmarks on the real clock use it to play whole matches quickly.
struct MatchTiming {
    explicit MatchTiming(int percent = 100)
        : percent(percent),
          lobbyStepMs(Scale(1000)),
          startMs(Scale(MatchRules::kStartMs)),
          bannerMs(Scale(int64_t(MatchRules::kBannerSeconds * 1000))),
          itemsMs(Scale(int64_t(MatchRules::kItemsSeconds * 1000))),
          itemsGraceMs(Scale(MatchRules::kItemsGraceMs)),
          answerMs(Scale(int64_t(MatchRules::kAnswerSeconds * 1000))),
          answerGraceMs(Scale(MatchRules::kAnswerGraceMs)),
          revealMs(Scale(MatchRules::kRevealMs)),
          itemUseMs(Scale(int64_t(MatchRules::kItemUseSeconds * 1000))),
          usesLeadMs(Scale(MatchRules::kItemUsesLeadMs)),
          usesTailMs(Scale(MatchRules::kItemUsesTailMs)) {}

    int percent;
    int64_t lobbyStepMs;  // one step of the lobby countdown
    int64_t startMs;
    int64_t bannerMs;
    int64_t itemsMs;
    int64_t itemsGraceMs;
    int64_t answerMs;
    int64_t answerGraceMs;
    int64_t revealMs;
    int64_t itemUseMs;  // one item use's slot on the clients' screens
    int64_t usesLeadMs;
    int64_t usesTailMs;

    // How long the clients play `uses` item uses before the options.
    int64_t UsesMs(std::size_t uses) const {
        return uses == 0 ? 0 : usesLeadMs + int64_t(uses) * itemUseMs + usesTailMs;
    }
    int64_t LobbyMs() const { return lobbyStepMs * MatchRules::kLobbySeconds; }
    static double Seconds(int64_t ms) { return double(ms) / 1000; }

    // A right answer: MatchRules::kMinPoints, plus up to kTimePoints more the
    // sooner it came.
    int64_t PointsFor(bool correct, int64_t elapsedMs) const {
        if (!correct) return 0;
        const int64_t left = elapsedMs < 0          ? answerMs
                             : elapsedMs > answerMs ? 0
                                                    : answerMs - elapsedMs;
        return MatchRules::kMinPoints + (MatchRules::kTimePoints * left + answerMs / 2) / answerMs;
    }

  private:
    int64_t Scale(int64_t ms) const { return ms * percent / 100; }
};

}  // namespace server
