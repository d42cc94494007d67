/*
 * Runs a modal player picker whose state sits in one shared record, so the static accessors and
 * the component methods see the same data. EnableUI finds the scene parts; OpenSearch wipes the
 * last session, sends an empty search and wires the buttons; Update then sends the field's text
 * when it has changed and the wait is over. An answer goes through UpdateList into the rows, where
 * row i stands for entry i of the answer. Clicking a row toggles its id, and confirming or going
 * back ends the session with or without the caller's callback.
 */
#include "client/ui/SearchUserScreen.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "client/core/Fhelper.h"
#include "client/core/GlobalPictures.h"
#include "client/net/Server.h"
#include "client/net/ServerFunctions.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/ScrollUI.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/WeakRef.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

constexpr const char* kRows = "boxSearch/Scroll/ScrollContent";
constexpr const char* kScroll = "boxSearch/Scroll";
constexpr const char* kSearchField = "boxSearch/searchField";
constexpr const char* kTitle = "boxSearch/Title";
constexpr const char* kConfirm = "boxSearch/btConfirm";
constexpr const char* kBack = "boxSearch/Back";

// Scene objects are held weakly because this record outlives them, so every use has to check for
// null.
struct State {
    engine::WeakRef<SearchUserScreen> instance;
    std::string searchType;
    // None and "" differ: none means nothing was sent yet, while "" is a search that was sent.
    std::optional<std::string> lastSearchString;
    double lastTimeSearch = 0;
    JSONList users;
    std::vector<std::string> selectedUsersIds;
    // Index i pairs with entry i of users; a destroyed row stays as a null reference, so the
    // pairing holds.
    std::vector<engine::WeakRef<ButtonUI>> userSearchItems;
    engine::WeakRef<ScrollUI> scroll;
    engine::WeakRef<engine::InputField> searchField;
    SearchUserScreen::Callback callback;
    // Counts the searches sent: only the latest one's answer is shown.
    std::uint64_t searchNum = 0;
};

State& S() {
    static State state;
    return state;
}

double Now() {
    return engine::Time::GetTime();
}

// Blanks at both ends removed.
std::string Trim(const std::string& text) {
    constexpr const char* kBlanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(kBlanks);
    // Text of blanks alone ends here, since substr would throw on npos. Otherwise "  ana " gives
    // first 2 and last 4, hence substr(2, 3), "ana"; blanks inside the text stay.
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Ids are compared as text, whatever kind the server sent.
std::string IdOf(const JSON& user) {
    return user["id"].Str();
}

bool IsSelected(const std::string& id) {
    const auto& ids = S().selectedUsersIds;
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

engine::GameObject* Below(engine::GameObject* root, const char* path) {
    return root ? Fhelper::f(path, root).Get(0) : nullptr;
}

}  // namespace

SearchUserScreen::~SearchUserScreen() = default;

SearchUserScreen* SearchUserScreen::instance() {
    return S().instance.Get();
}
const std::string& SearchUserScreen::searchType() {
    return S().searchType;
}
const std::optional<std::string>& SearchUserScreen::lastSearchString() {
    return S().lastSearchString;
}
double SearchUserScreen::lastTimeSearch() {
    return S().lastTimeSearch;
}
const JSONList& SearchUserScreen::users() {
    return S().users;
}
const std::vector<std::string>& SearchUserScreen::selectedUsersIds() {
    return S().selectedUsersIds;
}
std::size_t SearchUserScreen::RowCount() {
    return S().userSearchItems.size();
}

void SearchUserScreen::Reset() {
    // Also drops the caller's callback and the instance, so OpenSearch refuses to open until
    // EnableUI has run again.
    S() = State{};
}

void SearchUserScreen::RegisterTypes() {
    engine::ComponentRegistry::Register<SearchUserScreen>()
        .Method("BtConfirm", &SearchUserScreen::BtConfirm)
        .Method("BackMethod", &SearchUserScreen::BackMethod);
}

void SearchUserScreen::EnableUI() {
    ScreenUI::EnableUI();
    S().instance = this;
    FindParts();
}

void SearchUserScreen::FindParts() {
    State& s = S();
    engine::GameObject* self = GetGameObject();
    // A second EnableUI would otherwise list every row twice.
    s.userSearchItems.clear();
    if (engine::GameObject* rows = Below(self, kRows)) {
        for (std::size_t i = 0; i < rows->GetChildCount(); ++i) {
            // Children without a ButtonUI are skipped, so a row's index can be lower than its
            // child index.
            if (auto* row = rows->GetChild(i)->GetComponent<ButtonUI>()) {
                s.userSearchItems.emplace_back(row);
            }
        }
    } else {
        engine::Log::Error(std::string("SearchUserScreen: no ") + kRows);
    }
    engine::GameObject* scroll = Below(self, kScroll);
    s.scroll = scroll ? scroll->GetComponent<ScrollUI>() : nullptr;
    engine::GameObject* field = Below(self, kSearchField);
    s.searchField = field ? field->GetComponent<engine::InputField>() : nullptr;
}

engine::InputField* SearchUserScreen::Field() const {
    return S().searchField.Get();
}

void SearchUserScreen::OpenSearch(const std::string& title, const std::string& searchType,
                                  Callback callback) {
    // Without a screen the callback is dropped and never called.
    SearchUserScreen* screen = instance();
    if (!screen) {
        engine::Log::Error("SearchUserScreen.OpenSearch: no screen");
        return;
    }
    State& s = S();
    s.lastSearchString.reset();
    if (engine::InputField* field = screen->Field()) field->SetTextWithoutNotify("");
    if (auto* text = Below(screen->GetGameObject(), kTitle)) {
        if (auto* label = text->GetComponent<engine::Text>()) label->SetText(title);
    }
    s.searchType = searchType;
    s.users.clear();
    s.selectedUsersIds.clear();
    s.callback = std::move(callback);
    if (ScrollUI* scroll = s.scroll.Get()) scroll->SetScroll(0);
    // Hides the last session's rows at once instead of leaving them up until the answer comes.
    screen->UpdateList({});

    // This also records "" as the last text, which matches the emptied field, so Update sends
    // nothing more until the user types.
    screen->UpdateSearch("");

    // The buttons keep these handlers after this call returns, so they hold the screen weakly.
    engine::WeakRef<SearchUserScreen> self(screen);
    auto bind = [&](const char* path, void (SearchUserScreen::*action)()) {
        engine::GameObject* object = Below(screen->GetGameObject(), path);
        ButtonUI* button = object ? object->GetComponent<ButtonUI>() : nullptr;
        if (!button) {
            engine::Log::Error(std::string("SearchUserScreen: no button ") + path);
            return;
        }
        button->SetClick([self, action] {
            if (SearchUserScreen* picker = self.Get()) (picker->*action)();
        });
    };
    bind(kConfirm, &SearchUserScreen::BtConfirm);
    bind(kBack, &SearchUserScreen::BackMethod);
    screen->OpenScreen();
}

void SearchUserScreen::Update() {
    if (!isOpen) return;
    engine::InputField* field = Field();
    if (!field) return;
    // Trimmed before comparing, so typing a blank after "ana" does not send the same search again.
    const std::string text = Trim(field->GetText());
    const State& s = S();
    if (s.lastSearchString && *s.lastSearchString == text) return;
    // A search sent at 100 s sets the mark to 110, so without an answer the next may leave after
    // 110.3 s. An answer at 100.2 s moves the mark there, and the next may leave after 100.5 s.
    if (Now() <= s.lastTimeSearch + TIME_BETWEEN_SEARCHES) return;
    UpdateSearch(text);
}

void SearchUserScreen::UpdateSearch(const std::string& text) {
    State& s = S();
    // Text, time and number are stored before the call goes out, so the answer's handler finds
    // them already set.
    s.lastSearchString = text;
    s.lastTimeSearch = Now() + TIME_AWAIT_ANSWER;
    const std::uint64_t num = ++s.searchNum;
    // The page size follows the rows in the scene, but is at least 1 even when no row was found.
    const JSON fields =
        JSON::Rec({{"searchString", text},
                   {"searchType", s.searchType},
                   {"limitDisplay", static_cast<int>(std::max<std::size_t>(RowCount(), 1))}});
    engine::WeakRef<SearchUserScreen> self(this);
    // Only the answer to the latest search counts; an older one (the picker
    // was opened again meanwhile) is dropped.
    auto answered = [self, num](const JSONList& list) {
        State& state = S();
        // With searches 4 and 5 sent, answer 4 is dropped even if it comes last, and it leaves the
        // wait for answer 5 untouched.
        if (num != state.searchNum) return;
        state.lastTimeSearch = Now();
        if (SearchUserScreen* screen = self.Get()) screen->UpdateList(list);
    };
    Server::Call(
        Fn::searchUser, fields,
        [answered](JSON payload) {
            // A payload that is no list counts as an empty answer, as an error does: the rows
            // empty and the wait ends. The same text is not sent again until the field changes.
            answered(payload.IsList() ? payload.As<JSONList>() : JSONList{});
        },
        [answered](JSON /*error*/) { answered({}); });
}

void SearchUserScreen::UpdateList(const JSONList& list) {
    State& s = S();
    // Stored before the loop, because PaintTick reads the user's id from here.
    s.users = list;
    for (std::size_t i = 0; i < s.userSearchItems.size(); ++i) {
        ButtonUI* row = s.userSearchItems[i].Get();
        if (!row) continue;
        engine::RectTransform* rect = row->GetGameObject()->GetTransform();
        if (i >= list.size()) {
            // Hidden, keeping its place in the list.
            rect->SetLocalScale({0, 0, 1});
            // Drops the handler of the user shown here before.
            row->SetClick({});
            continue;
        }
        rect->SetLocalScale({1, 1, 1});
        const JSON& user = list[i];
        if (engine::GameObject* thumb = Below(row->GetGameObject(), "thumb")) {
            GlobalPictures::SetThumb(thumb->GetTransform(), user);
        }
        if (auto* name = Below(row->GetGameObject(), "name")) {
            if (auto* text = name->GetComponent<engine::Text>()) text->SetText(user["name"].Str());
        }
        // Ticks outlast a new search, so a user who comes back into the list is shown ticked
        // again.
        PaintTick(i);
        // The handler keeps the index, not the user, and ToggleRow looks up whoever the row shows
        // at the time of the click.
        row->SetClick([i] {
            if (SearchUserScreen* screen = instance()) screen->ToggleRow(i);
        });
    }
    if (ScrollUI* scroll = s.scroll.Get()) scroll->UpdateUI(false);
}

void SearchUserScreen::ToggleRow(std::size_t row) {
    State& s = S();
    // Guards against an index past the end of a shorter, newer list.
    if (row >= s.users.size()) return;
    const std::string id = IdOf(s.users[row]);
    auto& ids = s.selectedUsersIds;
    const auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end()) {
        ids.push_back(id);
    } else {
        ids.erase(it);
    }
    PaintTick(row);
}

void SearchUserScreen::PaintTick(std::size_t row) const {
    const State& s = S();
    // The answer's length and the number of rows are independent, so the index is checked against
    // both.
    if (row >= s.userSearchItems.size() || row >= s.users.size()) return;
    ButtonUI* button = s.userSearchItems[row].Get();
    engine::GameObject* tick = button ? Below(button->GetGameObject(), "Image") : nullptr;
    auto* image = tick ? tick->GetComponent<engine::Image>() : nullptr;
    if (image) image->SetEnabled(IsSelected(IdOf(s.users[row])));
}

void SearchUserScreen::BtConfirm() {
    State& s = S();
    // Built from the shown users, so the ids follow list order and not ticking order. With 7 and 9
    // ticked and a last answer of 9 and 12, the callback gets only 9.
    std::vector<std::string> chosen;
    for (const JSON& user : s.users) {
        std::string id = IdOf(user);
        if (IsSelected(id)) chosen.push_back(std::move(id));
    }
    // Taken out before closing and called last, so a callback that opens the picker again can
    // store a new one without it being wiped here. The explicit null is needed because a
    // moved-from std::function has no specified content.
    Callback callback = std::move(s.callback);
    s.callback = nullptr;
    CloseScreen();
    if (callback) callback(chosen);
}

void SearchUserScreen::BackMethod() {
    // Cleared before closing, so the caller's callback and what it captured are released uncalled.
    S().callback = nullptr;
    CloseScreen();
}

}  // namespace vorn
