// Categories: the steps after the grid (mode choice, number of questions,
// Enem), the stack of steps the back buttons return through, and the start
// of a match.

#include <stdexcept>
#include <string>
#include <utility>

#include "client/core/Fhelper.h"
#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/home/Categories.h"
#include "client/home/Home.h"
#include "client/home/PlayEntries.h"
#include "client/net/Server.h"
#include "client/rooms/RoomOffline.h"
#include "client/rooms/RoomOnline.h"
#include "client/ui/ButtonUI.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

// The state behind the accessors of the same names.
struct CategoriesState {
    // Set by EnableUI, so instance() gives null until the page has been enabled, and again after
    // Reset.
    engine::WeakRef<Categories> instance;
    // Starts as a JSON null, which BackScreenCategory reads as "nothing chosen yet".
    JSON selectedCategory = JSON::Null();
    // The back of the vector is the top. Names are pushed unchecked, but only the STEP_ constants
    // lead anywhere when popped.
    std::vector<std::string> backScreenCategoryStack;
};
CategoriesState state;

// The catalogue's ids are texts; the rooms take numbers.
int CategoryId(const JSON& category) {
    // A text id "11" becomes 11. std::stoi reads leading digits only, so "12a" would give 12; a
    // text with no leading number, or one beyond int, throws and gives 0. An id that is not a text
    // goes to AsInt below.
    const JSON id = category["id"];
    if (auto text = id.AsString()) {
        try {
            return std::stoi(*text);
        } catch (const std::exception&) {
            return 0;
        }
    }
    return id.AsInt();
}

void Bind(ScreenUI* screen, const std::string& path, std::function<void()> action) {
    // Step returns null when a screen cannot be opened, so the callers bind without checking
    // first.
    if (!screen) return;
    try {
        // Caught per button: one that is missing from the scene is logged and the others still get
        // their actions.
        screen->C<ButtonUI>(path)->SetClick(std::move(action));
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Categories: ") + e.what());
    }
}

// The mode choice names the category it is for.
void ShowCategory(ScreenUI* screen, const JSON& category) {
    if (!screen || !screen->GetGameObject()) return;
    const std::string id = category["id"].Str();
    if (engine::GameObject* title = Fhelper::f("box/title", screen->GetGameObject()).Get(0)) {
        if (auto* text = title->GetComponent<engine::Text>()) text->SetText(category["name"].Str());
    }
    if (engine::GameObject* icon = Fhelper::f("box/icon", screen->GetGameObject()).Get(0)) {
        auto* image = icon->GetComponent<engine::Image>();
        const auto sprite = GameStaticData::categorySprites().find(id);
        // With no sprite for the id the icon is left alone, so it keeps showing whatever it had
        // before.
        if (image && sprite != GameStaticData::categorySprites().end() && sprite->second) {
            image->SetSprite(sprite->second);
        }
    }
}

}  // namespace

Categories* Categories::instance() {
    return state.instance.Get();
}

const JSON& Categories::selectedCategory() {
    // A reference to the live state, not a snapshot: a later OpenCategory or Reset changes what
    // the holder reads. Copy it to keep a record.
    return state.selectedCategory;
}

void Categories::SetSelectedCategory(const JSON& category) {
    state.selectedCategory = category;
}

const std::vector<std::string>& Categories::backScreenCategoryStack() {
    return state.backScreenCategoryStack;
}

void Categories::PushScreenCategory(const std::string& step) {
    state.backScreenCategoryStack.push_back(step);
}

void Categories::ClearScreenCategoryStack() {
    state.backScreenCategoryStack.clear();
}

void Categories::Reset() {
    state = CategoriesState{};
}

void Categories::EnableUI() {
    ScreenUI::EnableUI();
    state.instance = this;
}

ScreenUI* Categories::Step(const char* name, bool open) {
    Home* home = Home::instance();
    if (!home) {
        engine::Log::Error(std::string("Categories: no home screen for ") + name);
        return nullptr;
    }
    try {
        // An out_of_range from either call ends as a log line and null, so no button handler has
        // to catch it.
        return open ? home->OpenScreen(std::string(name)) : home->CloseScreen(std::string(name));
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("Categories: ") + e.what());
        return nullptr;
    }
}

// ---- The steps

void Categories::OpenCategory(const JSON& category) {
    Global::Sound("click");
    if (category.IsNullRef() || category.IsNull()) {
        // A tap must never leave the selection empty for the next one.
        engine::Log::Error("Categories.OpenCategory: no category record");
        return;
    }
    // Stored before the buttons are bound because their actions read the selection when tapped,
    // not this argument. When BackScreenCategory reopens the step, the argument is this same field
    // and the assignment changes nothing.
    state.selectedCategory = category;
    ScreenUI* screen = Step(ROOM_MODE_SCREEN, true);
    ShowCategory(screen, category);
    Bind(screen, "btVERSUS", [this] {
        // The step is pushed only if the room was asked; a refusal leaves the stack as it was.
        if (ModeVersus()) PushScreenCategory(STEP_OPEN_CATEGORY);
    });
    Bind(screen, "btSINGLE", [this] {
        OpenNumRoundsSingle();
        // Makes the mode choice the step that the back button of the number screen returns to. The
        // mode screen is closed only after the number screen has been opened over it.
        PushScreenCategory(STEP_OPEN_CATEGORY);
        Step(ROOM_MODE_SCREEN, false);
    });
    Bind(screen, "btBack", [] {
        Global::Sound("click");
        BackScreenCategory();
    });
}

void Categories::OpenNumRoundsSingle() {
    ScreenUI* screen = Step(ROOM_SINGLE_NUMBER, true);
    ShowCategory(screen, state.selectedCategory);
    for (int n : GameStaticData::numRoundsSingleList) {
        // The button's name carries the number: an entry of 10 is bound to "list/bt10" and starts
        // a match of 10 rounds. The number is captured by value, since the loop variable is gone
        // by the time of the tap.
        Bind(screen, "list/bt" + std::to_string(n), [this, n] {
            // The step goes on first: opening the match empties the stack,
            // so nothing of this path is left once it has started.
            PushScreenCategory(STEP_NUM_ROUNDS);
            ModeSingle(n);
        });
    }
    Bind(screen, "btBack", [] {
        Global::Sound("click");
        BackScreenCategory();
    });
}

void Categories::EnemCategoryScreen() {
    ScreenUI* screen = Step(ENEM_SCREEN, true);
    // The sub-screen lives in the home screen's file, so its buttons are
    // bound here rather than in the scene.
    for (const char* id : {"5", "6", "7", "8"}) {
        // Capturing the bare pointer is sound here because the ids are string literals, which
        // outlive the handler.
        Bind(screen, std::string("bt") + id, [this, id] { BtEnemCategory(id); });
    }
    Bind(screen, "btBack", [this] { BtEnemBack(); });
}

void Categories::BtEnemCategory(const std::string& id) {
    Global::Sound("click");
    // Checked before the push, so a category missing from the catalogue leaves both the stack and
    // the open screen untouched.
    if (!Server::categories().HasKey(id)) {
        engine::Log::Warning("BtEnemCategory: the catalogue has no category " + id);
        return;
    }
    // Puts Enem beneath the mode choice, whose back button pops this entry and shows the Enem
    // screen again.
    PushScreenCategory(STEP_ENEM);
    OpenCategory(Server::categories()[id]);
    Step(ENEM_SCREEN, false);
}

void Categories::BtEnemBack() {
    Global::Sound("click");
    BackScreenCategory();
}

bool Categories::ModeVersus() {
    Global::Sound("click");
    RoomOnline* room = RoomOnline::Get();
    if (!room) {
        engine::Log::Error("Categories.ModeVersus: no online room");
        return false;
    }
    // Only the lost connection is explained to the user; the other refusals below are silent.
    if (room->status == RoomStatus::OFF_DISCONNECTED) {
        Msg::Alert("Falha de conexão",
                   "Não é possivel jogar modo contra sem conexão com o servidor");
        return false;
    }
    // A room is asked for only from OFF. In any other state the tap does nothing, and the false
    // keeps the caller from pushing a step.
    if (room->status != RoomStatus::OFF) return false;
    room->EnterRoom(CategoryId(state.selectedCategory), "");
    return true;
}

void Categories::ModeSingle(int numRounds) {
    Global::Sound("click");
    RoomOffline* room = Room::offlineRoom();
    if (!room) {
        engine::Log::Error("Categories.ModeSingle: no offline room");
        return;
    }
    // Set before EnterRoom so that the room already has its length when entry begins.
    room->numRounds = numRounds;
    room->EnterRoom(CategoryId(state.selectedCategory), "");
}

void Categories::BtSponsor(const JSON& sponsor) {
    Global::log("click sponsor:", sponsor.ToString());
    const std::string type = sponsor["type"].Str();
    const std::string pin = sponsor["pin"].Str();
    // The type picks the target. Only "category" works without the CheckOffline test, as it needs
    // just the loaded catalogue; an unknown type does nothing beyond the log line above.
    if (type == "category") {
        const std::string id = sponsor["categoryId"].Str();
        if (!Server::categories().HasKey(id)) {
            Msg::Alert("", "Categoria não carregada!");
            return;
        }
        // The sponsor's category is reached straight from the page, so steps left from an earlier
        // path must not come back: its back button then ends at the home screen.
        ClearScreenCategoryStack();
        OpenCategory(Server::categories()[id]);
    } else if (type == "journey") {
        if (!Server::CheckOffline()) PlayEntries::EnterJourney(pin);
    } else if (type == "quiz") {
        if (!Server::CheckOffline()) PlayEntries::EnterQuiz(pin);
    } else if (type == "publicJourney") {
        if (Server::CheckOffline()) return;
        const JSON group = Server::GetSponsorPublicJourney(pin);
        // A pin that yields no group opens nothing and shows no message here.
        if (!group.IsNull()) Home::OpenSelectPublicJourney(group);
    }
}

void Categories::BtCreate() {
    Global::Sound("click");
    if (Server::CheckOffline()) return;
    try {
        // The step's name is also the name of a root screen, so it is opened through the root and
        // not through Step, which looks among home's children.
        ScreenUI::OpenRootScreen(STEP_ROOM_OR_JOURNEY);
    } catch (const std::out_of_range& e) {
        engine::Log::Warning(std::string("Categories.BtCreate: ") + e.what());
        Msg::Alert("", PlayEntries::NOT_AVAILABLE);
    }
}

// ---- Going back

bool Categories::BackScreenCategory() {
    auto& stack = state.backScreenCategoryStack;
    // This step is a screen of the root beside home, so it is handled before home is opened. The
    // result is false although an entry was popped: true is kept for steps inside home.
    if (!stack.empty() && stack.back() == STEP_ROOM_OR_JOURNEY) {
        stack.pop_back();
        try {
            ScreenUI::OpenRootScreen(STEP_ROOM_OR_JOURNEY);
        } catch (const std::out_of_range& e) {
            engine::Log::Error(std::string("BackScreenCategory: ") + e.what());
        }
        return false;
    }
    try {
        // Home comes first because its OpenScreen closes the three step screens; a step reopened
        // before it would be shut again.
        ScreenUI::OpenRootScreen("Home");
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("BackScreenCategory: ") + e.what());
        return false;
    }
    // The mode and number steps need a category to show, so without one the whole stack is
    // dropped.
    if (state.selectedCategory.IsNull()) {
        stack.clear();
        return false;
    }
    if (stack.empty()) return false;
    // A copy, since pop_back destroys the element that a reference would point to.
    const std::string step = stack.back();
    stack.pop_back();
    Categories* page = instance();
    if (!page) return false;
    // Reopening a step pushes nothing, so each return shortens the stack by one. From the number
    // screen with Enem and OpenCategory stacked, the first return pops OpenCategory and shows the
    // mode choice, the second pops Enem and shows that screen, and a third finds the stack empty
    // and stays on home.
    if (step == STEP_ENEM) {
        page->EnemCategoryScreen();
    } else if (step == STEP_OPEN_CATEGORY) {
        page->OpenCategory(state.selectedCategory);
    } else if (step == STEP_NUM_ROUNDS) {
        page->OpenNumRoundsSingle();
    }
    return true;
}

}  // namespace vorn
