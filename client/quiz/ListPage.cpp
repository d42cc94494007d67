/*
 * Shows a server list as a two-column page, with one tab for the user's own items and one for the
 * others, and handles entering by PIN and the item menu. What differs between pages comes from
 * kind_, while headers, tab and fetch flags sit in a State. CheckAndUpdateList fetches, UpdateList
 * filters by owner and search text, and LayOut builds the entries. The fetch and subscription
 * callbacks hold a pointer to the State and look the page up through it, so the State must outlive
 * them, while the page may go.
 */
#include "client/quiz/ListPage.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "client/core/Global.h"
#include "client/core/GlobalPictures.h"
#include "client/core/Msg.h"
#include "client/quiz/QuizParts.h"
#include "client/ui/AnimExtensions.h"
#include "client/ui/ScrollUI.h"
#include "client/ui/StackerUI.h"
#include "client/ui/TreeExtensions.h"
#include "engine/assets/SceneFields.h"
#include "engine/assets/SceneLoader.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

constexpr const char* kContent = "ScrollUI/ScrollContent";
constexpr const char* kSelected = "171F32";
constexpr const char* kUnselected = "171F3277";

// Only ASCII letters change, so the bytes of accented letters stay: "Café" becomes "CAFé".
std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// Ids are compared by their text, whatever kind the server sent.
bool IsOwner(const JSON& item) {
    return item["admin_id"].Str() == Server::id();
}

// Turns an unknown screen name into a logged error and null, so callers only need to test the
// result.
engine::GameObject* Root(const char* name, const char* who) {
    try {
        ScreenUI* screen = ScreenUI::OpenRootScreen(name);
        return screen ? screen->GetGameObject() : nullptr;
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string(who) + ": cannot open " + name + ": " + e.what());
        return nullptr;
    }
}

void ClosePopupScreen(const char* name) {
    ScreenUI* top = ScreenUI::root().Get();
    if (!top) return;
    const auto it = top->screens.find(name);
    if (it == top->screens.end() || !it->second) return;
    it->second->CloseWithAnim("HidePopup");
}

bool PopupOpen(const char* name) {
    if (!ScreenUI::root()) return false;
    const auto it = ScreenUI::root()->screens.find(name);
    return it != ScreenUI::root()->screens.end() && it->second && it->second->isOpen;
}

// The control at `path` below the page's scrolled content, where the page's
// path queries search.
engine::GameObject* Content(const ListPage* page, const char* who) {
    return page ? QuizParts::Find<engine::GameObject>(page->GetGameObject(), kContent, who)
                : nullptr;
}

template <class T>
T* Part(const ListPage* page, const std::string& path, const char* who) {
    return QuizParts::Find<T>(Content(page, who), path, who);
}

// The answer to leaving or deleting is the new list, drawn on the page.
Server::Callback Redraw(engine::WeakRef<ListPage> self) {
    // A reply that is not a list is drawn as an empty one. The loading screen is closed even when
    // the page has gone in the meantime.
    return [self](JSON list) {
        if (ListPage* page = self.Get()) {
            page->UpdateList(list.IsList() ? list.As<JSONList>() : JSONList{});
        }
        Global::LoadScreen(false);
    };
}

}  // namespace

// ----- State ---------------------------------------------------------------

ListPage::~ListPage() {
    // Another page may have taken over the State in EnableUI; the subscription is then that page's
    // and must stay.
    if (state_.page.Get() == this && state_.serverStateHandle) {
        Server::onServerStateChange().Unsubscribe(state_.serverStateHandle);
        state_.serverStateHandle = 0;
    }
}

void ListPage::Release(State& state) {
    if (state.serverStateHandle) Server::onServerStateChange().Unsubscribe(state.serverStateHandle);
}

void ListPage::LoadFields(const engine::SceneFields& fields) {
    ScreenUI::LoadFields(fields);
    entry_ = fields.GetTemplate(kind_.entryField);
}

void ListPage::EnableUI() {
    ScreenUI::EnableUI();
    // Enabling the page that already holds the State changes nothing here. Otherwise this page
    // takes it over, and the former subscription goes first, or one server change would be handled
    // twice.
    if (state_.page.Get() == this) return;
    state_.page = this;
    if (state_.serverStateHandle)
        Server::onServerStateChange().Unsubscribe(state_.serverStateHandle);
    State* state = &state_;
    state_.serverStateHandle = Server::onServerStateChange().Subscribe([state] {
        if (ListPage* page = state->page.Get()) page->OnServerStateChange();
    });
}

// ----- Opening and drawing -------------------------------------------------

void ListPage::OpenScreen() {
    ResetScrolls();
    if (engine::GameObject* content = Content(this, kind_.who)) searchT = content->GetTransform();
    auto* field = Part<engine::InputField>(this, "searchField", kind_.who);
    if (!state_.searchSubscribed && field) {
        state_.searchSubscribed = true;
        State* state = &state_;
        field->onValueChanged = [state](const std::string&) {
            // The held headers go back in, so typing filters what is there and fetches only if a
            // reload is due.
            if (ListPage* page = state->page.Get()) page->UpdateList(state->headers);
        };
    }
    // Cleared before SetMode, which draws with the field's text, and without notifying, which
    // would draw the list twice.
    if (field) field->SetTextWithoutNotify("");
    SetMode(state_.mode.empty() ? MODE_OTHER : state_.mode);
    ScreenUI::OpenScreen();
    // Server changes are ignored until the page has been opened once.
    state_.canRecieveServerChanges = true;
}

void ListPage::BackMethod() {
    CloseScreen();
}

void ListPage::SetMode(const std::string& m) {
    state_.mode = m;
    UpdateList(state_.headers);
}

void ListPage::BtOther() {
    SetMode(MODE_OTHER);
}

void ListPage::BtMy() {
    SetMode(MODE_MY);
}

void ListPage::CheckAndUpdateList(bool forceReload) {
    if (forceReload) state_.needUpdateList = true;
    // Nobody signed in yet (the page is built with the home screen at
    // start-up): the list is fetched once a session exists.
    if (!state_.needUpdateList || !Server::userStorage()) return;
    // Cleared now: left set, redraws during the fetch would each send another call, and UpdateList
    // would throw away the answer itself.
    state_.needUpdateList = false;
    if (Server::offlineMode()) {
        UpdateList(std::nullopt);
        return;
    }
    State* state = &state_;
    // Only the latest call counts. If call 4 is answered after call 5 went out, 4 differs from
    // fetchNum and is dropped, and fetching stays true until 5 is answered.
    const std::uint64_t num = ++state->fetchNum;
    state->fetching = true;
    Server::Call(
        kind_.listFunction, JSON::Null(),
        [state, num](JSON list) {
            if (num != state->fetchNum) return;
            state->fetching = false;
            ListPage* page = state->page.Get();
            JSONList headers = list.IsList() ? list.As<JSONList>() : JSONList{};
            if (page) {
                page->UpdateList(std::move(headers));
            } else {
                // With no page to draw on, the list is kept in the State for later.
                state->headers = std::move(headers);
            }
        },
        [state, num](JSON /*error*/) {
            if (num != state->fetchNum) return;
            // Drawn empty, without a loading indicator that would never go
            // away; the next redraw the user asks for fetches again.
            state->fetching = false;
            if (ListPage* page = state->page.Get()) page->UpdateList(std::nullopt);
            // Set after the draw: set before it, UpdateList would fetch again at once, and a
            // server that keeps failing would be called without end.
            state->needUpdateList = true;
        });
}

// Redraws from the given headers, where nullopt means nothing loaded and an empty list means
// loaded but empty. If a reload is due, the given headers are dropped and, online with a session,
// a fetch starts.
void ListPage::UpdateList(std::optional<JSONList> headers) {
    state_.headers = std::move(headers);
    const bool offline = Server::offlineMode();
    if (state_.needUpdateList) {
        state_.headers.reset();
        // Comes before LayOut, so that fetching is already true when the loading indicator is
        // decided.
        if (!offline) CheckAndUpdateList(false);
    }
    if (state_.mode.empty()) state_.mode = MODE_OTHER;
    engine::GameObject* self = GetGameObject();
    if (auto* block = QuizParts::Find<engine::GameObject>(self, "offlineBlock", kind_.who)) {
        if (auto* canvas = block->GetComponent<engine::Canvas>()) {
            canvas->SetEnabled(offline);
        } else {
            block->SetActive(offline);
        }
    }

    // The tabs.
    for (const char* tab : {MODE_OTHER, MODE_MY}) {
        const bool selected = state_.mode == tab;
        const std::string button = std::string("menu/bt") + tab;
        if (auto* label = Part<engine::Text>(this, button + "/Text", kind_.who)) {
            label->SetColor(Global::HexColor(selected ? kSelected : kUnselected));
        }
        if (auto* under = Part<engine::RectTransform>(this, button + "/under", kind_.who)) {
            under->SetLocalScale({selected ? 1.f : 0.f, selected ? 1.f : 0.f, 1.f});
        }
    }

    // The kept headers, in the server's order.
    JSONList kept;
    if (state_.headers) {
        std::string search;
        if (auto* field = Part<engine::InputField>(this, "searchField", kind_.who)) {
            search = Upper(field->GetText());
        }
        const bool my = state_.mode == MODE_MY;
        for (const JSON& header : *state_.headers) {
            // A header belongs to one tab: the user's own under MODE_MY, the rest under
            // MODE_OTHER.
            if (IsOwner(header) != my) continue;
            // The search text may stand anywhere in the name, whatever its ASCII case; an empty
            // search keeps all.
            if (!search.empty() && Upper(header["name"].Str()).find(search) == std::string::npos) {
                continue;
            }
            kept.push_back(header);
        }
    }
    LayOut(kept);
}

void ListPage::LayOut(const JSONList& kept) {
    const char* who = kind_.who;
    const std::string panelName = "panel" + state_.mode;
    auto* list = Part<engine::RectTransform>(this, panelName + "/list", who);
    if (list) CoreExtension::ClearChildsImediate(list);
    if (auto* loading = Part<engine::GameObject>(this, panelName + "/loadingList", who)) {
        // Shown only while a fetch is running and nothing is held; a failed fetch or an empty list
        // shows no indicator.
        loading->SetActive(!state_.headers && !Server::offlineMode() && state_.fetching);
    }
    float h = 0.f;
    for (std::size_t k = 0; list && entry_ && k < kept.size(); ++k) {
        const JSON header = kept[k];
        engine::GameObject* entry = engine::SceneLoader::Instantiate(entry_, list->GetGameObject());
        if (!entry) break;
        engine::RectTransform* rect = entry->GetTransform();
        h = rect->GetSizeDelta().y;
        rect->SetAnchorMin({0.5f, 1.f});
        rect->SetAnchorMax({0.5f, 1.f});
        // Anchored to the top centre, an entry goes left with pivot x 1 and right with 0. For k =
        // 3 the pivot is 4 % 2 = 0 and the row is 3 / 2 = 1 in whole numbers, so it stands on the
        // right of the second row.
        rect->SetPivot({static_cast<float>((k + 1) % 2), 1.f});
        rect->SetAnchoredPosition({0.f, -(h + ROW_GAP) * static_cast<float>(k / 2)});
        if (auto* image = QuizParts::Find<engine::RawImage>(entry, "image", who)) {
            // Without the static data's cover the template's own stays the default.
            TexturePtr cover = kind_.defaultThumb() ? kind_.defaultThumb() : image->GetTexture();
            GlobalPictures::SetImgUrl(image, header["image"].AsString(), std::move(cover));
        }
        QuizParts::SetText(entry, "name", header["name"].Str(), who);
        QuizParts::SetText(entry, "numUsers", header["num_players"].Str(), who);
        const std::string pin = header["pin"].Str();
        if (auto* button = entry->GetComponent<ButtonUI>()) {
            // The click holds copies of the function and the PIN, so it does not need the page.
            button->SetClick([play = kind_.play, pin] { play(pin); });
        }
        State* state = &state_;
        QuizParts::Bind(
            entry, "btMenu",
            [state, header] {
                if (ListPage* page = state->page.Get()) page->OpenItemMenu(header);
            },
            who);
    }
    if (list) {
        // Five entries give ceil(2.5) = 3 rows. With none the product is 0, so LIST_MIN_HEIGHT
        // applies.
        const float rows = std::ceil(static_cast<float>(kept.size()) / 2.f);
        list->SetSizeDelta({LIST_WIDTH, std::max(LIST_MIN_HEIGHT, (h + ROW_GAP) * rows)});
    }
    // A missing panel is logged and the rest still runs, since the steps below test the panel for
    // null.
    try {
        OpenScreen(panelName);
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string(who) + ": " + e.what());
    }
    auto* panel = Part<engine::RectTransform>(this, panelName, who);
    if (auto* stack = panel ? panel->GetGameObject()->GetComponent<StackerUI>() : nullptr) {
        // The panel is stacked first because its size feeds the content height below.
        stack->UpdateUI(false);
    }
    // The content holds the page's header and the open panel.
    engine::GameObject* contentObject = Content(this, who);
    engine::RectTransform* content = contentObject ? contentObject->GetTransform() : nullptr;
    if (content && panel) {
        // Positions fall downwards, so the sign is turned: a panel at y -300 and 900 high gives
        // 300 + 900 + 40 = 1240.
        const float top = -panel->GetAnchoredPosition().y;
        content->SetSizeDelta({content->GetSizeDelta().x, top + panel->GetSizeDelta().y + 40.f});
    }
    if (auto* scroll = QuizParts::Find<ScrollUI>(GetGameObject(), "ScrollUI", who)) {
        scroll->UpdateUI(false);
    }
}

// Offline the page is emptied and shows the offline block; any other change forces a reload, so
// the list comes back with the connection.
void ListPage::OnServerStateChange() {
    if (!state_.canRecieveServerChanges || !Server::userStorage()) return;
    if (Server::offlineMode()) {
        UpdateList(std::nullopt);
    } else {
        CheckAndUpdateList(true);
    }
}

// ----- Entering by PIN -----------------------------------------------------

void ListPage::OpenPinEntry() {
    if (Server::CheckOffline()) return;
    const char* who = kind_.who;
    engine::GameObject* popup = Root(PIN_ENTER_SCREEN, who);
    if (!popup) return;
    CoreExtension::Anim(popup, "ShowPopup");
    if (auto* field = QuizParts::Find<engine::InputField>(popup, "boxPin/InputField", who)) {
        // The pop-up may still hold the PIN typed last time.
        field->SetTextWithoutNotify("");
    }
    QuizParts::SetText(popup, "boxPin/InputField/Placeholder", kind_.pinPlaceholder, who);
    QuizParts::Bind(
        popup, "boxPin/btClose", [] { ClosePopupScreen(PIN_ENTER_SCREEN); }, who);
    engine::WeakRef<engine::GameObject> popupRef(popup);
    QuizParts::Bind(
        popup, "boxPin/btYes",
        [popupRef, who, enter = kind_.enter] {
            std::string pin;
            if (auto* field =
                    QuizParts::Find<engine::InputField>(popupRef.Get(), "boxPin/InputField", who)) {
                // Read before the pop-up closes. If the field is not found, pin stays empty.
                pin = field->GetText();
            }
            ClosePopupScreen(PIN_ENTER_SCREEN);
            enter(pin);
        },
        who);
}

void ListPage::Enter(const Kind& kind, State& state, const std::string& pin) {
    if (Server::CheckOffline()) return;
    Global::LoadScreen(true);
    // Marks the held list as outdated, so the next UpdateList drops it and fetches.
    state.needUpdateList = true;
    if (pin.size() != PIN_LENGTH) {
        Msg::Alert("", "PIN inválido");
        return;
    }
    // Sent as typed: no trimming, no change of case.
    Server::Call(kind.enterFunction, JSON::Rec({{"pin", pin}}), [play = kind.play, pin](JSON) {
        Global::LoadScreen(false);
        play(pin);
    });
}

// ----- The item menu ---------------------------------------------------------

void ListPage::OpenItemMenu(const JSON& item) {
    const char* who = kind_.who;
    engine::GameObject* popup = Root(MENU_SCREEN, who);
    if (!popup) return;
    CoreExtension::Anim(popup, "ShowPopup");
    const bool owner = IsOwner(item);
    QuizParts::SetText(popup, "boxMenu/top/name", item["name"].Str(), who);
    QuizParts::SetText(popup, "boxMenu/top/pin", "PIN: " + item["pin"].Str(), who);
    const std::string pin = item["pin"].Str();
    const std::string id = item["id"].Str();
    engine::WeakRef<ListPage> self(this);
    // Each action, then the pop-up closes.
    auto after = [](std::function<void()> action) {
        return [action = std::move(action)] {
            // The close button passes nullptr and so only closes.
            if (action) action();
            ClosePopupScreen(MENU_SCREEN);
        };
    };
    QuizParts::Bind(popup, "boxMenu/top/btClose", after(nullptr), who);
    // Not wrapped in after, which would close the menu in the offline case too.
    QuizParts::Bind(
        popup, "boxMenu/btShare",
        [item, share = kind_.share] {
            // Offline the menu stays open under the offline message.
            if (Server::CheckOffline()) return;
            share(item);
            ClosePopupScreen(MENU_SCREEN);
        },
        who);
    QuizParts::Bind(popup, "boxMenu/btEdit", after([edit = kind_.edit, pin] { edit(pin); }), who);
    QuizParts::Bind(popup, "boxMenu/btDashboard", after([self, id] {
                        if (ListPage* page = self.Get()) page->OpenDashboard(id);
                    }),
                    who);
    QuizParts::Bind(popup, "boxMenu/btDelete", after([self, pin] {
                        if (ListPage* page = self.Get()) page->DeleteItem(pin);
                    }),
                    who);
    QuizParts::Bind(popup, "boxMenu/btLeave", after([self, pin] {
                        if (ListPage* page = self.Get()) page->LeaveItem(pin);
                    }),
                    who);
    // The actions are bound for everyone; ownership decides which buttons show. Besides sharing,
    // the owner can edit, see the dashboard or delete, and others can leave.
    QuizParts::Show(popup, "boxMenu/btEdit", owner, who);
    QuizParts::Show(popup, "boxMenu/btDashboard", owner, who);
    QuizParts::Show(popup, "boxMenu/btDelete", owner, who);
    QuizParts::Show(popup, "boxMenu/btLeave", !owner, who);
    if (auto* stack = QuizParts::Find<StackerUI>(popup, "boxMenu", who)) stack->UpdateUI(false);
}

void ListPage::OpenDashboard(const std::string& id) {
    if (Server::CheckOffline()) return;
    // Tried in order: the handler set in the State, the kind's own screen, a message. A kind that
    // names a screen the scene lacks falls through to the message with a logged warning.
    if (state_.openDashboard) {
        state_.openDashboard(id);
        return;
    }
    if (kind_.dashboardScreen) {
        try {
            ScreenUI::OpenRootScreen(kind_.dashboardScreen);
            return;
        } catch (const std::out_of_range& e) {
            engine::Log::Warning(std::string(kind_.who) + ": no dashboard screen: " + e.what());
        }
    }
    Msg::Alert("", kind_.dashboardMissing);
}

// Sent at once, without the question DeleteItem asks. Redraw closes the loading screen opened
// here.
void ListPage::LeaveItem(const std::string& pin) {
    if (Server::CheckOffline()) return;
    Global::LoadScreen(true);
    Server::Call(kind_.leaveFunction, JSON::Rec({{"pin", pin}}), Redraw(this));
}

void ListPage::DeleteItem(const std::string& pin) {
    if (Server::CheckOffline()) return;
    // The user answers later, so the function name is copied and the page held weakly: the
    // deletion still goes out if the page has gone, and only the redraw is left out.
    engine::WeakRef<ListPage> self(this);
    Msg::Confirm(kind_.deleteTitle, "Está certo disso?",
                 [self, pin, deleteFunction = kind_.deleteFunction] {
                     Global::LoadScreen(true);
                     Server::Call(deleteFunction, JSON::Rec({{"pin", pin}}), Redraw(self));
                 });
}

// Closes at most one pop-up per call, the PIN entry before the menu, and reports whether there was
// one.
bool ListPage::ClosePopup() {
    for (const char* name : {PIN_ENTER_SCREEN, MENU_SCREEN}) {
        if (PopupOpen(name)) {
            ClosePopupScreen(name);
            return true;
        }
    }
    return false;
}

}  // namespace vorn
