/*
 * Collects the prize of a completed journey and then shows the end screen. BtTreasure decides
 * whether a tap may collect, CollectPrize asks the server, marks the journey record and
 * synchronises, and the chest screen's callback leads to ShowEndResult. The collecting flag in the
 * shared state covers the time until the prize request is answered. Callbacks hold the map weakly,
 * since the player may have left it meanwhile.
 */
#include <stdexcept>

#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/journey/CreateJourney.h"
#include "client/journey/JourneyMap.h"
#include "client/journey/JourneyMapState.h"
#include "client/net/Server.h"
#include "client/net/ServerFunctions.h"
#include "client/quiz/QuizParts.h"
#include "client/ui/ChestScreen.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

// The journey's chest and its end screen.
namespace vorn {

namespace {
constexpr const char* kWho = "JourneyMap";

void OpenHome() {
    try {
        ScreenUI::OpenRootScreen("Home");
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("JourneyMap: ") + e.what());
    }
}
}  // namespace

void JourneyMap::BtTreasure() {
    JourneyMapState& state = JourneyMapState::Get();
    // Taps are ignored without a sound while the journey is unfinished or a request is under way,
    // which keeps a double tap from sending two requests.
    if (!state.journeyCompleted || state.collecting) return;
    Global::Sound("click");
    if (state.journey["prize"].AsBool()) {
        Msg::Alert("", "Já coletou o prêmio!");
        return;
    }
    CollectPrize();
}

void JourneyMap::CollectPrize() {
    JourneyMapState& state = JourneyMapState::Get();
    // Set before the call and cleared first in both callbacks, so a failed request can be tried
    // again.
    state.collecting = true;
    Global::LoadScreen(true);
    // Remembered because another journey may be loaded before the answer arrives; the comparison
    // below then leaves that journey's prize unmarked.
    const std::string journeyId = state.journey["id"].Str();
    engine::WeakRef<JourneyMap> self(this);
    Server::Call(
        Fn::getPrizeJourney, JSON::Rec({{"pin", state.pin}}),
        [self, journeyId](JSON response) {
            JourneyMapState& s = JourneyMapState::Get();
            s.collecting = false;
            // The server granted and booked it; marked here too, so that the
            // chest never asks again before the next "playJourney".
            if (s.journey["id"].Str() == journeyId) s.journey.Set("prize", true);
            // Redraws at once, so the chest appears open without waiting for the synchronisation.
            if (JourneyMap* map = self.Get()) map->UpdateMap();
            const JSON prize = response["prize"];
            // The server books the prize itself: the synchronisation only
            // brings the new user and scores records back.
            Server::SyncWithServer(JSON::Rec({{"user", 1}, {"scores", 1}}), [self, prize](bool ok) {
                // The loading screen raised before the prize request stays up through both server
                // calls.
                Global::LoadScreen(false);
                if (!ok) {
                    Msg::Alert("Falha de conexão", "Não foi possivel processar a requisição");
                    return;
                }
                ChestScreen::OpenChest("Prêmio da jornada", true, prize, [self] {
                    if (JourneyMap* map = self.Get()) map->ShowEndResult();
                });
            });
        },
        [](JSON error) {
            JourneyMapState::Get().collecting = false;
            Global::LoadScreen(false);
            Msg::Error(error);
        });
}

// Reuses the "QuizEnd" screen, switching its parts on or off explicitly to suit the end of a
// journey.
void JourneyMap::ShowEndResult() {
    ScreenUI* screen = nullptr;
    try {
        screen = ScreenUI::OpenRootScreen("QuizEnd");
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("JourneyMap: ") + e.what());
    }
    engine::GameObject* end = screen ? screen->GetGameObject() : nullptr;
    if (!end) return;
    for (const char* part :
         {"line", "boxRight", "boxWrong", "area_quase", "area_pode_melhorar", "btRetry"}) {
        QuizParts::Show(end, part, false, kWho);
    }
    QuizParts::Show(end, "area_parabens", true, kWho);
    const JSON journey = JourneyMapState::Get().journey;
    // Only a journey whose "type" is empty or false can be shared; for others the button is hidden
    // and gets no handler.
    const bool shareable = !journey["type"].AsBool();
    QuizParts::Show(end, "btShare", shareable, kWho);
    if (shareable) {
        QuizParts::SetText(end, "btShare/Text", "COMPARTILHE ESTA JORNADA", kWho);
        // The handler keeps this record instead of reading the state on the tap, when another
        // journey may be loaded.
        QuizParts::Bind(
            end, "btShare", [journey] { CreateJourney::ShareJourney(journey); }, kWho);
    }
    QuizParts::Bind(end, "btMenuEnd", OpenHome, kWho);
    QuizParts::Show(end, "btBack", true, kWho);
    QuizParts::Bind(end, "btBack", OpenHome, kWho);
}

}  // namespace vorn
