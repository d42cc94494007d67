#include "client/journey/JourneyScreen.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/journey/CreateJourney.h"
#include "client/journey/JourneyMap.h"
#include "client/net/Server.h"
#include "client/net/ServerFunctions.h"
#include "client/quiz/QuizParts.h"
#include "client/quiz/QuizScreen.h"
#include "client/ui/AnimExtensions.h"
#include "client/ui/ScrollUI.h"
#include "client/ui/StackerUI.h"
#include "client/ui/TreeExtensions.h"
#include "engine/assets/ComponentRegistry.h"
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

constexpr const char* kWho = "JourneyScreen";
constexpr const char* kContent = "ScrollUI/ScrollContent";
constexpr const char* kSelected = "171F32";
constexpr const char* kUnselected = "171F3277";

// The state behind the accessors of the same names.
struct JourneyScreenState {
    engine::WeakRef<JourneyScreen> instance;
    std::optional<JSONList> journeyHeaders;
    bool needUpdateList = true;
    std::string mode;
    bool canRecieveServerChanges = false;
    bool searchSubscribed = false;
    Server::Event::Handle serverStateHandle = 0;
    // A fetch of the list is under way (its loading indicator shows).
    bool fetching = false;
    // Only the answer to the latest fetch is drawn.
    std::uint64_t fetchNum = 0;
    std::function<void(const std::string& journeyId)> openDashboard;
};
JourneyScreenState state;

std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// Ids are compared by their text, whatever kind the server sent.
bool IsOwner(const JSON& journey) {
    return journey["admin_id"].Str() == Server::id();
}

engine::GameObject* Root(const char* name) {
    try {
        ScreenUI* screen = ScreenUI::OpenRootScreen(name);
        return screen ? screen->GetGameObject() : nullptr;
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("JourneyScreen: cannot open ") + name + ": " + e.what());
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

// The control at `path` below the page's scrolled content, where the page's
// path queries search.
engine::GameObject* Content(const JourneyScreen* page) {
    return page ? QuizParts::Find<engine::GameObject>(page->GetGameObject(), kContent, kWho)
                : nullptr;
}

template <class T>
T* Part(const JourneyScreen* page, const std::string& path) {
    return QuizParts::Find<T>(Content(page), path, kWho);
}

}  // namespace

// ----- State ---------------------------------------------------------------

JourneyScreen::~JourneyScreen() {
    if (state.instance.Get() == this && state.serverStateHandle) {
        Server::onServerStateChange().Unsubscribe(state.serverStateHandle);
        state.serverStateHandle = 0;
    }
}

const engine::WeakRef<JourneyScreen>& JourneyScreen::instance() {
    return state.instance;
}
const std::optional<JSONList>& JourneyScreen::journeyHeaders() {
    return state.journeyHeaders;
}
bool JourneyScreen::needUpdateList() {
    return state.needUpdateList;
}
void JourneyScreen::SetNeedUpdateList(bool need) {
    state.needUpdateList = need;
}
const std::string& JourneyScreen::mode() {
    return state.mode;
}
bool JourneyScreen::canRecieveServerChanges() {
    return state.canRecieveServerChanges;
}
bool JourneyScreen::fetching() {
    return state.fetching;
}
void JourneyScreen::SetOnOpenDashboard(std::function<void(const std::string& journeyId)> open) {
    state.openDashboard = std::move(open);
}

void JourneyScreen::Reset() {
    if (state.serverStateHandle) Server::onServerStateChange().Unsubscribe(state.serverStateHandle);
    state = JourneyScreenState{};
}

void JourneyScreen::RegisterTypes() {
    engine::ComponentRegistry::Register<JourneyScreen>()
        .Method("BtOther", &JourneyScreen::BtOther)
        .Method("BtMy", &JourneyScreen::BtMy)
        .Method("BtEnterJourney", &JourneyScreen::BtEnterJourney)
        .Method("BtCreateJourney", &JourneyScreen::BtCreateJourney)
        .Method("BackMethod", &JourneyScreen::BackMethod);
}

void JourneyScreen::LoadFields(const engine::SceneFields& fields) {
    ScreenUI::LoadFields(fields);
    btJourney_ = fields.GetTemplate("btJourney");
}

void JourneyScreen::EnableUI() {
    ScreenUI::EnableUI();
    if (state.instance.Get() == this) return;
    state.instance = this;
    if (state.serverStateHandle) Server::onServerStateChange().Unsubscribe(state.serverStateHandle);
    state.serverStateHandle = Server::onServerStateChange().Subscribe([] {
        if (JourneyScreen* page = state.instance.Get()) page->OnServerStateChange();
    });
}

// ----- Opening and drawing -------------------------------------------------

void JourneyScreen::OpenScreen() {
    ResetScrolls();
    if (engine::GameObject* content = Content(this)) searchT = content->GetTransform();
    auto* field = Part<engine::InputField>(this, "searchField");
    if (!state.searchSubscribed && field) {
        state.searchSubscribed = true;
        field->onValueChanged = [](const std::string&) {
            if (JourneyScreen* page = state.instance.Get()) page->UpdateList(state.journeyHeaders);
        };
    }
    if (field) field->SetTextWithoutNotify("");
    SetMode(state.mode.empty() ? MODE_OTHER : state.mode);
    ScreenUI::OpenScreen();
    state.canRecieveServerChanges = true;
}

void JourneyScreen::BackMethod() {
    CloseScreen();
}

void JourneyScreen::SetMode(const std::string& m) {
    state.mode = m;
    UpdateList(state.journeyHeaders);
}

void JourneyScreen::BtOther() {
    SetMode(MODE_OTHER);
}

void JourneyScreen::BtMy() {
    SetMode(MODE_MY);
}

void JourneyScreen::CheckAndUpdateList(bool forceReload) {
    if (forceReload) state.needUpdateList = true;
    // Nobody signed in yet (the page is built with the home screen at
    // start-up): the list is fetched once a session exists.
    if (!state.needUpdateList || !Server::userStorage()) return;
    state.needUpdateList = false;
    if (Server::offlineMode()) {
        UpdateList(std::nullopt);
        return;
    }
    const std::uint64_t num = ++state.fetchNum;
    state.fetching = true;
    Server::Call(
        Fn::getJourneys, JSON::Null(),
        [num](JSON list) {
            if (num != state.fetchNum) return;
            state.fetching = false;
            JourneyScreen* page = state.instance.Get();
            JSONList headers = list.IsList() ? list.As<JSONList>() : JSONList{};
            if (page) {
                page->UpdateList(std::move(headers));
            } else {
                state.journeyHeaders = std::move(headers);
            }
        },
        [num](JSON /*error*/) {
            if (num != state.fetchNum) return;
            // Drawn empty, without a loading indicator that would never go
            // away; the next redraw the user asks for fetches again.
            state.fetching = false;
            if (JourneyScreen* page = state.instance.Get()) page->UpdateList(std::nullopt);
            state.needUpdateList = true;
        });
}

void JourneyScreen::UpdateList(std::optional<JSONList> tempQHs) {
    state.journeyHeaders = std::move(tempQHs);
    const bool offline = Server::offlineMode();
    if (state.needUpdateList) {
        state.journeyHeaders.reset();
        if (!offline) CheckAndUpdateList(false);
    }
    if (state.mode.empty()) state.mode = MODE_OTHER;
    engine::GameObject* self = GetGameObject();
    if (auto* block = QuizParts::Find<engine::GameObject>(self, "offlineBlock", kWho)) {
        if (auto* canvas = block->GetComponent<engine::Canvas>()) {
            canvas->SetEnabled(offline);
        } else {
            block->SetActive(offline);
        }
    }

    // The tabs.
    for (const char* tab : {MODE_OTHER, MODE_MY}) {
        const bool selected = state.mode == tab;
        const std::string button = std::string("menu/bt") + tab;
        if (auto* label = Part<engine::Text>(this, button + "/Text")) {
            label->SetColor(Global::HexColor(selected ? kSelected : kUnselected));
        }
        if (auto* under = Part<engine::RectTransform>(this, button + "/under")) {
            under->SetLocalScale({selected ? 1.f : 0.f, selected ? 1.f : 0.f, 1.f});
        }
    }

    // The kept headers, in the server's order.
    JSONList kept;
    if (state.journeyHeaders) {
        std::string search;
        if (auto* field = Part<engine::InputField>(this, "searchField")) {
            search = Upper(field->GetText());
        }
        const bool my = state.mode == MODE_MY;
        for (const JSON& header : *state.journeyHeaders) {
            if (IsOwner(header) != my) continue;
            if (!search.empty() && Upper(header["name"].Str()).find(search) == std::string::npos) {
                continue;
            }
            kept.push_back(header);
        }
    }
    LayOut(kept);
}

void JourneyScreen::LayOut(const JSONList& kept) {
    const std::string panelName = "panel" + state.mode;
    auto* list = Part<engine::RectTransform>(this, panelName + "/list");
    if (list) CoreExtension::ClearChildsImediate(list);
    if (auto* loading = Part<engine::GameObject>(this, panelName + "/loadingList")) {
        loading->SetActive(!state.journeyHeaders && !Server::offlineMode() && state.fetching);
    }
    float h = 0.f;
    for (std::size_t k = 0; list && btJourney_ && k < kept.size(); ++k) {
        const JSON header = kept[k];
        engine::GameObject* entry =
            engine::SceneLoader::Instantiate(btJourney_, list->GetGameObject());
        if (!entry) break;
        engine::RectTransform* rect = entry->GetTransform();
        h = rect->GetSizeDelta().y;
        rect->SetAnchorMin({0.5f, 1.f});
        rect->SetAnchorMax({0.5f, 1.f});
        rect->SetPivot({static_cast<float>((k + 1) % 2), 1.f});
        rect->SetAnchoredPosition({0.f, -(h + QuizScreen::ROW_GAP) * static_cast<float>(k / 2)});
        if (auto* image = QuizParts::Find<engine::RawImage>(entry, "image", kWho)) {
            // Without the static data's cover the template's own stays the default.
            auto cover = GameStaticData::defaultJourneyThumb()
                             ? GameStaticData::defaultJourneyThumb()
                             : image->GetTexture();
            GlobalPictures::SetImgUrl(image, header["image"].AsString(), std::move(cover));
        }
        QuizParts::SetText(entry, "name", header["name"].Str(), kWho);
        QuizParts::SetText(entry, "numUsers", header["num_players"].Str(), kWho);
        const std::string pin = header["pin"].Str();
        if (auto* button = entry->GetComponent<ButtonUI>()) {
            button->SetClick([pin] { PlayJourney(pin); });
        }
        QuizParts::Bind(
            entry, "btMenu",
            [header] {
                if (JourneyScreen* page = state.instance.Get()) page->OpenJourneyMenu(header);
            },
            kWho);
    }
    if (list) {
        const float rows = std::ceil(static_cast<float>(kept.size()) / 2.f);
        list->SetSizeDelta({QuizScreen::LIST_WIDTH, std::max(QuizScreen::LIST_MIN_HEIGHT,
                                                             (h + QuizScreen::ROW_GAP) * rows)});
    }
    try {
        OpenScreen(panelName);
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("JourneyScreen: ") + e.what());
    }
    auto* panel = Part<engine::RectTransform>(this, panelName);
    if (auto* stack = panel ? panel->GetGameObject()->GetComponent<StackerUI>() : nullptr) {
        stack->UpdateUI(false);
    }
    // The content holds the page's header and the open panel.
    engine::GameObject* contentObject = Content(this);
    engine::RectTransform* content = contentObject ? contentObject->GetTransform() : nullptr;
    if (content && panel) {
        const float top = -panel->GetAnchoredPosition().y;
        content->SetSizeDelta({content->GetSizeDelta().x, top + panel->GetSizeDelta().y + 40.f});
    }
    if (auto* scroll = QuizParts::Find<ScrollUI>(GetGameObject(), "ScrollUI", kWho)) {
        scroll->UpdateUI(false);
    }
}

void JourneyScreen::OnServerStateChange() {
    if (!state.canRecieveServerChanges || !Server::userStorage()) return;
    if (Server::offlineMode()) {
        UpdateList(std::nullopt);
    } else {
        CheckAndUpdateList(true);
    }
}

// ----- Entering and playing ------------------------------------------------

void JourneyScreen::BtEnterJourney() {
    if (Server::CheckOffline()) return;
    engine::GameObject* popup = Root(QuizScreen::PIN_ENTER_SCREEN);
    if (!popup) return;
    CoreExtension::Anim(popup, "ShowPopup");
    if (auto* field = QuizParts::Find<engine::InputField>(popup, "boxPin/InputField", kWho)) {
        field->SetTextWithoutNotify("");
    }
    QuizParts::SetText(popup, "boxPin/InputField/Placeholder", "Digite o PIN da jornada", kWho);
    QuizParts::Bind(
        popup, "boxPin/btClose", [] { ClosePopupScreen(QuizScreen::PIN_ENTER_SCREEN); }, kWho);
    engine::WeakRef<engine::GameObject> popupRef(popup);
    QuizParts::Bind(
        popup, "boxPin/btYes",
        [popupRef] {
            std::string pin;
            if (auto* field = QuizParts::Find<engine::InputField>(popupRef.Get(),
                                                                  "boxPin/InputField", kWho)) {
                pin = field->GetText();
            }
            ClosePopupScreen(QuizScreen::PIN_ENTER_SCREEN);
            EnterJourney(pin);
        },
        kWho);
}

void JourneyScreen::EnterJourney(const std::string& pin) {
    if (Server::CheckOffline()) return;
    Global::LoadScreen(true);
    state.needUpdateList = true;
    if (pin.size() != QuizScreen::PIN_LENGTH) {
        Msg::Alert("", "PIN inválido");
        return;
    }
    // Sent as typed: no trimming, no change of case.
    Server::Call(Fn::enterJourney, JSON::Rec({{"pin", pin}}), [pin](JSON) {
        Global::LoadScreen(false);
        PlayJourney(pin);
    });
}

void JourneyScreen::PlayJourney(const std::string& pin) {
    if (Server::CheckOffline()) return;
    JourneyMap::PlayJourney(pin);
}

void JourneyScreen::BtCreateJourney() {
    if (Server::CheckOffline()) return;
    CreateJourney::CreateNewJourney();
}

void JourneyScreen::EditJourney(const std::string& pin) {
    if (Server::CheckOffline()) return;
    CreateJourney::EditJourney(pin);
}

// ----- The item menu ---------------------------------------------------------

void JourneyScreen::OpenJourneyMenu(const JSON& journey) {
    engine::GameObject* popup = Root(QuizScreen::MENU_SCREEN);
    if (!popup) return;
    CoreExtension::Anim(popup, "ShowPopup");
    const bool owner = IsOwner(journey);
    QuizParts::SetText(popup, "boxMenu/top/name", journey["name"].Str(), kWho);
    QuizParts::SetText(popup, "boxMenu/top/pin", "PIN: " + journey["pin"].Str(), kWho);
    const std::string pin = journey["pin"].Str();
    const std::string id = journey["id"].Str();
    engine::WeakRef<JourneyScreen> self(this);
    // Each action, then the pop-up closes.
    auto after = [](std::function<void()> action) {
        return [action = std::move(action)] {
            if (action) action();
            ClosePopupScreen(QuizScreen::MENU_SCREEN);
        };
    };
    QuizParts::Bind(popup, "boxMenu/top/btClose", after(nullptr), kWho);
    QuizParts::Bind(
        popup, "boxMenu/btShare",
        [journey] {
            // Offline the menu stays open under the offline message.
            if (Server::CheckOffline()) return;
            CreateJourney::ShareJourney(journey);
            ClosePopupScreen(QuizScreen::MENU_SCREEN);
        },
        kWho);
    QuizParts::Bind(popup, "boxMenu/btEdit", after([pin] { EditJourney(pin); }), kWho);
    QuizParts::Bind(popup, "boxMenu/btDashboard", after([self, id] {
                        if (JourneyScreen* page = self.Get()) page->OpenDashboard(id);
                    }),
                    kWho);
    QuizParts::Bind(popup, "boxMenu/btDelete", after([self, pin] {
                        if (JourneyScreen* page = self.Get()) page->DeleteJourney(pin);
                    }),
                    kWho);
    QuizParts::Bind(popup, "boxMenu/btLeave", after([self, pin] {
                        if (JourneyScreen* page = self.Get()) page->ExitJourney(pin);
                    }),
                    kWho);
    QuizParts::Show(popup, "boxMenu/btEdit", owner, kWho);
    QuizParts::Show(popup, "boxMenu/btDashboard", owner, kWho);
    QuizParts::Show(popup, "boxMenu/btDelete", owner, kWho);
    QuizParts::Show(popup, "boxMenu/btLeave", !owner, kWho);
    if (auto* stack = QuizParts::Find<StackerUI>(popup, "boxMenu", kWho)) stack->UpdateUI(false);
}

void JourneyScreen::OpenDashboard(const std::string& journeyId) {
    if (Server::CheckOffline()) return;
    if (state.openDashboard) {
        state.openDashboard(journeyId);
        return;
    }
    Msg::Alert("", DASHBOARD_MISSING);
}

void JourneyScreen::ExitJourney(const std::string& pin) {
    if (Server::CheckOffline()) return;
    Global::LoadScreen(true);
    engine::WeakRef<JourneyScreen> self(this);
    Server::Call(Fn::leaveJourney, JSON::Rec({{"pin", pin}}), [self](JSON list) {
        if (JourneyScreen* page = self.Get()) {
            page->UpdateList(list.IsList() ? list.As<JSONList>() : JSONList{});
        }
        Global::LoadScreen(false);
    });
}

void JourneyScreen::DeleteJourney(const std::string& pin) {
    if (Server::CheckOffline()) return;
    engine::WeakRef<JourneyScreen> self(this);
    Msg::Confirm(DELETE_TITLE, "Está certo disso?", [self, pin] {
        Global::LoadScreen(true);
        Server::Call(Fn::deleteJourney, JSON::Rec({{"pin", pin}}), [self](JSON list) {
            if (JourneyScreen* page = self.Get()) {
                page->UpdateList(list.IsList() ? list.As<JSONList>() : JSONList{});
            }
            Global::LoadScreen(false);
        });
    });
}

}  // namespace vorn
