/*
 * Passes a PIN on to the function linked for its kind, or logs a warning and alerts the player
 * when none is linked.
 */
#include "client/home/PlayEntries.h"

#include <utility>

#include "client/core/Msg.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace {

struct PlayEntriesState {
    PlayEntries::Links links;
};
PlayEntriesState state;

void Enter(const PlayEntries::Entry& entry, const char* kind, const std::string& pin) {
    if (entry) {
        entry(pin);
        return;
    }
    engine::Log::Warning(std::string("PlayEntries: nothing enters a ") + kind + " yet (pin " + pin +
                         ")");
    Msg::Alert("", PlayEntries::NOT_AVAILABLE);
}

}  // namespace

// Replaces both entries at once: a Links with one field filled unlinks the other.
void PlayEntries::Link(Links links) {
    state.links = std::move(links);
}

void PlayEntries::EnterQuiz(const std::string& pin) {
    Enter(state.links.enterQuiz, "quiz", pin);
}

void PlayEntries::EnterJourney(const std::string& pin) {
    Enter(state.links.enterJourney, "journey", pin);
}

void PlayEntries::Reset() {
    state = PlayEntriesState{};
}

}  // namespace vorn
