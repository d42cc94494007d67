/*
 * Holds one opener for quiz PINs and one for journey PINs, and swaps an empty one for a default
 * that logs and alerts.
 */
#include "client/app/DeepLinkTargets.h"

#include <utility>

#include "client/core/Msg.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace {

// The closure keeps the pointer, not the text, so the text must outlive it; every call here passes
// a string literal.
DeepLinkTargets::Open NotYet(const char* what) {
    return [what](const std::string& pin) {
        engine::Log::Warning(std::string("DeepLinkTargets: no ") + what + " screen yet for " + pin);
        Msg::Alert("", DeepLinkTargets::NOT_YET_MESSAGE);
    };
}

struct TargetsState {
    DeepLinkTargets::Open openQuiz = NotYet("quiz");
    DeepLinkTargets::Open openJourney = NotYet("journey");
};
TargetsState state;

}  // namespace

const DeepLinkTargets::Open& DeepLinkTargets::openQuiz() {
    return state.openQuiz;
}
void DeepLinkTargets::SetOpenQuiz(Open open) {
    // An empty function counts as clearing the opener, so callers of openQuiz need no null check.
    state.openQuiz = open ? std::move(open) : NotYet("quiz");
}
const DeepLinkTargets::Open& DeepLinkTargets::openJourney() {
    return state.openJourney;
}
void DeepLinkTargets::SetOpenJourney(Open open) {
    state.openJourney = open ? std::move(open) : NotYet("journey");
}

void DeepLinkTargets::Reset() {
    state = TargetsState{};
}

}  // namespace vorn
