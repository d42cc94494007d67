// Home: the list screen of one public journey group, whose entries are
// journeys and quizzes entered by PIN.

#include <stdexcept>
#include <string>

#include "client/core/Fhelper.h"
#include "client/core/Global.h"
#include "client/home/Home.h"
#include "client/home/PlayEntries.h"
#include "client/net/Server.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/ScrollUI.h"
#include "client/ui/StackerUI.h"
#include "engine/assets/SceneLoader.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

// Runs at the tap, which can come long after the list was opened, so the connection is checked
// again here.
void Enter(const JSON& entry) {
    if (Server::CheckOffline()) return;
    const std::string type = entry["type"].Str();
    const std::string pin = entry["pin"].Str();
    if (type == "journey") {
        PlayEntries::EnterJourney(pin);
    } else if (type == "quiz") {
        PlayEntries::EnterQuiz(pin);
    } else {
        engine::Log::Warning("OpenSelectPublicJourney: an entry of unknown type \"" + type + "\"");
    }
}

}  // namespace

// Opens the list screen, fills its title and rows from the group, and leaves the layout for the
// next frame. The title, list and row parts are optional: one that is not found is skipped and the
// rest still goes on.
void Home::OpenSelectPublicJourney(const JSON& journeyGroup) {
    if (Server::CheckOffline()) return;
    Global::log("OpenSelectPublicJourney ", journeyGroup.ToString());
    Global::Sound("click");
    ScreenUI* screen = nullptr;
    try {
        screen = ScreenUI::OpenRootScreen(PUBLIC_JOURNEY_SCREEN);
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("OpenSelectPublicJourney: ") + e.what());
        return;
    }
    engine::GameObject* object = screen ? screen->GetGameObject() : nullptr;
    if (!object) return;
    if (engine::GameObject* title = Fhelper::f("title", object).Get(0)) {
        if (auto* text = title->GetComponent<engine::Text>()) {
            text->SetText(journeyGroup["title"].Str());
        }
    }
    engine::GameObject* list = Fhelper::f("Scroll/ScrollContent", object).Get(0);
    Home* home = instance();
    if (list) {
        for (engine::GameObject* child : list->GetChildren()) {
            engine::Object::DestroyImmediate(child);
        }
        const JSON items = journeyGroup["items"];
        // Without the row template or a proper item list the screen stays open with no rows, but
        // its title and back button are still set up.
        if (home && home->btPublicJourney_ && items.IsList()) {
            for (std::size_t i = 0; i < items.Count(); ++i) {
                const JSON entry = items[i];
                engine::GameObject* row =
                    engine::SceneLoader::Instantiate(home->btPublicJourney_, list);
                if (!row) continue;
                // The number is the entry's index in the group, so an entry whose row could not be
                // made leaves a gap in the names.
                row->SetName("btPublicJourney_" + std::to_string(i));
                if (engine::GameObject* name = Fhelper::f("pjName", row).Get(0)) {
                    if (auto* text = name->GetComponent<engine::Text>()) {
                        text->SetText(entry["name"].Str());
                    }
                }
                if (auto* bt = row->GetComponent<ButtonUI>()) {
                    // The entry is captured by value because the tap comes after this loop, and
                    // perhaps the caller's journeyGroup, has ended.
                    bt->SetClick([entry] { Enter(entry); });
                }
            }
        }
    }
    engine::WeakRef<ScreenUI> weak = screen;
    // The layout is updated a frame after the rows are made. The weak reference covers a screen
    // destroyed in between, and the stack goes before the scroll view so that the latter works
    // with content already arranged.
    Global::WaitFrame([weak] {
        ScreenUI* s = weak.Get();
        if (!s || !s->GetGameObject()) return;
        if (engine::GameObject* content =
                Fhelper::f("Scroll/ScrollContent", s->GetGameObject()).Get(0)) {
            if (auto* stack = content->GetComponent<StackerUI>()) stack->UpdateUI(true);
        }
        if (engine::GameObject* view = Fhelper::f("Scroll", s->GetGameObject()).Get(0)) {
            if (auto* scroll = view->GetComponent<ScrollUI>()) scroll->UpdateUI(true);
        }
    });
    // A failure to reach btBack is logged here and does not undo the list already built; the
    // button is then left without this action.
    try {
        screen->C<ButtonUI>("btBack")->SetClick([] {
            Global::Sound("click");
            ScreenUI::OpenRootScreen("Home");
        });
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("OpenSelectPublicJourney: ") + e.what());
    }
}

}  // namespace vorn
