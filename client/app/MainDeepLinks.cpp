// Main: deep links — a shared quiz or journey opened from outside the app.

#include <exception>
#include <sstream>

#include "client/app/DeepLinkTargets.h"
#include "client/app/Main.h"
#include "client/app/MainStartupState.h"
#include "client/core/DeepLink.h"
#include "client/core/Msg.h"
#include "client/net/Server.h"
#include "client/ui/ScreenUI.h"
#include "engine/loop/Time.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace {

// Holds one link between its arrival and the moment it can be opened. Instance_LinkActivated fills
// type and pin together, and CheckDeepLink empties both before it opens anything, so a link is
// acted on at most once. The time outlives them: it is still needed to recognise a repeat after
// the link is used up.
struct DeepLinkState {
    std::optional<std::string> deepLinkType;
    std::optional<std::string> deepLinkPin;
    std::optional<double> lastTimeDeepLink;
};
DeepLinkState links;

// Log lines carry the link; a long one is cut.
std::string ForLog(const std::string& link) {
    constexpr std::size_t kMax = 200;
    return link.size() <= kMax ? link : link.substr(0, kMax) + "...";
}

// An empty name, given without a root or a current screen, fails AllowsDeepLink like any other
// unlisted name.
std::string CurrentRootScreenName() {
    ScreenUI* top = ScreenUI::root().Get();
    if (!top || !top->currentScreen) return "";
    return top->currentScreen->GetName();
}

}  // namespace

const std::optional<std::string>& Main::deepLinkType() {
    return links.deepLinkType;
}
const std::optional<std::string>& Main::deepLinkPin() {
    return links.deepLinkPin;
}
std::optional<double> Main::lastTimeDeepLink() {
    return links.lastTimeDeepLink;
}

bool Main::AllowsDeepLink(const std::string& name) {
    return name == "Home" || name == "Ranking" || name == "Menu" || name == "Tutorial";
}

// A link that arrives during start-up stays pending here; the end of RunStartChain calls
// CheckDeepLink again and picks it up. A later accepted link replaces one still waiting.
void Main::Instance_LinkActivated(const std::string& linkActivation) {
    const double now = engine::Time::GetUnscaledTime();
    std::ostringstream start;
    start << "DEEPLINKING START Instance_LinkActivated " << ForLog(linkActivation) << " "
          << links.lastTimeDeepLink.value_or(0) << " " << now;
    engine::Log::Info(start.str());
    try {
        const std::optional<DeepLink> link = DeepLink::Parse(linkActivation);
        if (!link) {
            engine::Log::Warning("Invalid deeplink");
            Msg::Alert("", INVALID_LINK_MESSAGE);
            return;
        }
        // The same link heard twice (the handler may be registered more
        // than once). No link accepted yet is not "accepted at time 0": a
        // link given at start arrives in the first tenth of a second.
        if (links.lastTimeDeepLink && now - *links.lastTimeDeepLink < DEEPLINK_REPEAT_TIME) return;
        // A repeat returns before this line, so the waiting time runs from the last accepted link
        // and is not prolonged by repeats. Stamping ahead of the type check keeps a doubled
        // unknown link from raising its alert twice.
        links.lastTimeDeepLink = now;
        if (!link->IsKnownType()) {
            engine::Log::Warning("Unknown deeplink type " + ForLog(link->type));
            Msg::Alert("", UNKNOWN_LINK_MESSAGE);
            return;
        }
        links.deepLinkType = link->type;
        links.deepLinkPin = link->pin;
        CheckDeepLink();
    } catch (const std::exception& e) {
        // Exceptions thrown by the target's opener end here too; clearing both halves keeps a
        // failing link from being tried again by the next CheckDeepLink.
        engine::Log::Error(std::string("ERROR ON DEEPLINK : ") + e.what());
        links.deepLinkType.reset();
        links.deepLinkPin.reset();
    }
}

void Main::CheckDeepLink() {
    // Leaving here keeps the link pending, unlike the returns further down.
    if (!links.deepLinkType || !links.deepLinkPin ||
        !startup.isFullyLoadedAndLoggedAndShowedAllStartMessages)
        return;
    const std::string current = CurrentRootScreenName();
    const std::string type = *links.deepLinkType;
    const std::string pin = *links.deepLinkPin;
    engine::Log::Info("CheckDeepLink " + type + " " + pin + " currentScreenName=" + current);
    // Emptied before the screen and offline checks: a link refused by either is gone, not kept for
    // later. The copies above carry the values on.
    links.deepLinkType.reset();
    links.deepLinkPin.reset();
    if (!AllowsDeepLink(current)) {
        engine::Log::Warning("CheckDeepLink: dropped on the screen " + current);
        return;
    }
    if (Server::CheckOffline()) return;
    if (current != "Home") {
        try {
            ScreenUI::OpenRootScreen("Home");
        } catch (const std::exception& e) {
            // Called from the start-up chain too: a failure ends here.
            engine::Log::Error(std::string("ERROR ON DEEPLINK : ") + e.what());
            return;
        }
    }
    if (type == DeepLink::TYPE_JOURNEY) {
        DeepLinkTargets::openJourney()(pin);
    } else if (type == DeepLink::TYPE_QUIZ) {
        DeepLinkTargets::openQuiz()(pin);
    }
}

// Forgetting the time as well means the next link cannot be taken for a repeat.
void Main::ResetDeepLinks() {
    links = DeepLinkState{};
}

}  // namespace vorn
