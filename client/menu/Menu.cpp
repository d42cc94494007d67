/*
 * Runs the main menu: it fills the profile summary and the settings switches from the user record,
 * the scores and the preferences, and turns button taps into screen changes or server calls.
 * Buttons that need the server first ask Server::CheckOffline and stop when it returns true.
 * Lookups that fail are logged and give null, so a tree that lacks a widget still gets the rest
 * filled. Callbacks that can run later hold the menu through a weak reference and test it before
 * use. The tap counter for the log upload is kept here at file level, the one for the command box
 * in MenuCommands.cpp, and Reset clears both.
 */
#include "client/menu/Menu.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/data/Logger.h"
#include "client/data/PPrefs.h"
#include "client/menu/Promotion.h"
#include "client/net/Server.h"
#include "client/net/ServerFunctions.h"
#include "client/profile/Profile.h"
#include "client/ui/ButtonUI.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioListener.h"
#include "engine/loop/Time.h"
#include "engine/platform/Config.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

constexpr const char* kSummary = "PN_Profile/IMG_Profile/";
constexpr const char* kSwitches = "ConfigScreen/PN_Buttons/";
constexpr const char* kMessageBox = "SendMessage/boxPin/";
constexpr const char* kMissingScreen = "Essa parte do jogo não está disponível no momento.";

// The state behind the accessors of the same names (the command box's
// taps live in MenuCommands.cpp).
struct MenuState {
    // Weak, so this entry does not keep a destroyed menu alive; readers test what Get returns.
    engine::WeakRef<Menu> instance;
    int sendLogsHiddenCount = 0;
    double lastHiddenClickTime = 0;
};
MenuState state;

// The fallback record is static because the function returns a reference, which must stay valid
// after the call when nobody is signed in.
const JSON& SignedInUser() {
    static const JSON none;
    return Server::user().IsNullRef() ? none : Server::user();
}

void SetText(engine::Text* text, const std::string& value) {
    if (text) text->SetText(value);
}

// Looks a component up from the top of the UI tree, for screens that do not lie under the menu. A
// failed lookup becomes null plus a log entry, so callers test the pointer instead of catching.
template <class T>
T* Root(const std::string& path) {
    try {
        return Global::C<T>("UI/" + path);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Menu: ") + e.what());
        return nullptr;
    }
}

// Without the button nothing is bound; Root has logged a lookup that threw.
void BindRoot(const std::string& path, std::function<void()> action) {
    if (auto* button = Root<ButtonUI>(path)) button->SetClick(std::move(action));
}

// The default of 1 makes sound count as on until a choice has been stored.
bool SoundOn() {
    return PPrefs::Get("allow_sound", JSON(1)).AsInt() == 1;
}

}  // namespace

// ----- State ---------------------------------------------------------------

const engine::WeakRef<Menu>& Menu::instance() {
    return state.instance;
}
int Menu::sendLogsHiddenCount() {
    return state.sendLogsHiddenCount;
}
double Menu::lastHiddenClickTime() {
    return state.lastHiddenClickTime;
}

Menu::~Menu() = default;

void Menu::RegisterTypes() {
    engine::ComponentRegistry::Register<Menu>()
        .Method("OpenProfile", &Menu::OpenProfile)
        .Method("BackToHome", &Menu::BackToHome)
        .Method("BtTutorial", &Menu::BtTutorial)
        .Method("BtRanking", &Menu::BtRanking)
        .Method("BtLeagues", &Menu::BtLeagues)
        .Method("BtPromotion", &Menu::BtPromotion)
        .Method("BtShare", &Menu::BtShare)
        .Method("BtConf", &Menu::BtConf)
        .Method("BtMessage", &Menu::BtMessage)
        .Method("BtSound", &Menu::BtSound)
        .Method("BtNotifications", &Menu::BtNotifications)
        .Method("BtLogout", &Menu::BtLogout)
        .Method("BtSendLogsHidden", &Menu::BtSendLogsHidden)
        .Method("BtCommand", &Menu::BtCommand);
}

// The menu enabled last is the one that instance() gives out.
void Menu::EnableUI() {
    ScreenUI::EnableUI();
    state.instance = this;
}

// The counterpart of Root for paths below this screen: an exception from the lookup ends here as
// null and a log entry.
template <class T>
T* Menu::Find(const char* path) const {
    try {
        return ScreenUI::C<T>(path);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Menu: ") + e.what());
        return nullptr;
    }
}

// ----- Opening -------------------------------------------------------------

void Menu::OpenScreen() {
    // Has to be read before the calls below start opening things, since it decides whether this
    // counts as a new visit for the analytics. Refreshing a menu that is already showing logs no
    // second "TelaMenu".
    const bool wasOpen = isOpen && GetGameObject() && GetGameObject()->IsActiveInHierarchy();
    try {
        // A tree without the header is tolerated with a warning, while a missing button list is
        // logged as an error. Neither stops the summary from being filled and the screen from
        // opening.
        OpenScreen(HEADER);
    } catch (const std::out_of_range&) {
        engine::Log::Warning("Menu: no \"Header\" screen in this tree");
    }
    if (!wasOpen) Global::LogAnalytics("TelaMenu");
    try {
        OpenScreen(LIST_SCREEN);
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("Menu: ") + e.what());
    }
    FillSummary();
    ConfigButtons();
    // The base call comes last, so the texts and switches are already set when the screen itself
    // opens.
    ScreenUI::OpenScreen();
}

void Menu::FillSummary() {
    const JSON& user = SignedInUser();
    const std::int64_t stored = user["level"].AsLong();
    // The comparison with the stored number shows whether clamping changed it. From here on the
    // clamped level is used, for the name as well as for the threshold.
    const int level = GameStaticData::ClampLevel(stored);
    if (level != stored) {
        engine::Log::Warning("Menu: level " + std::to_string(stored) +
                             " is outside the level table; shown as " + std::to_string(level));
    }
    const JSON scores = Server::scores().IsNullRef() ? JSON() : Server::scores();
    const std::int64_t score = scores["0"]["score"].AsLong();
    const std::int64_t threshold = GameStaticData::NextLevelScore(level);
    // The share runs from zero to the next level's score, not from the score of the current level:
    // 150 points with a threshold of 200 give 0.75. The last level counts as full, and so does a
    // threshold of zero or less, which also keeps the division from running on zero.
    const double progress = !GameStaticData::HasNextLevel(level) ? 1.0
                            : threshold > 0 ? static_cast<double>(score) / threshold
                                            : 1.0;
    const std::string summary = kSummary;
    SetText(Find<engine::Text>((summary + "TXT_Name").c_str()), user["name"].Str());
    SetText(Find<engine::Text>((summary + "TXT_Nivel").c_str()),
            "Nível : " + GameStaticData::LevelName(level));
    SetText(Find<engine::Text>((summary + "TXT_Points").c_str()), std::to_string(score) + " Pts");
    if (auto* bar = Find<engine::RectTransform>((summary + "IMG_ProgressBar").c_str())) {
        Global::SetProgressBar(bar, static_cast<float>(progress));
    }
    // The label stays within 0 and 100 and drops fractions: 0.758 shows as 75%, and 250 points of
    // 200 show as 100%. The bar above receives the share before this clamping.
    const double percent = std::clamp(progress, 0.0, 1.0) * 100.0;
    SetText(Find<engine::Text>((summary + "IMG_ProgressBar/TXT_PointsPercentage").c_str()),
            std::to_string(static_cast<long long>(percent)) + "%");
    if (auto* thumb = Find<engine::RectTransform>("PN_Profile/thumb")) {
        Global::SetThumb(thumb, user);
    }
}

void Menu::ConfigButtons() {
    const std::string base = kSwitches;
    // Each switch has two pictures, Image_0 for off and Image_1 for on. Both are hidden before the
    // right one is shown, so the outcome does not depend on what the scene or an earlier call left
    // active.
    auto show = [&](const std::string& button, bool on, const std::string& caption) {
        for (const char* image : {"/Image_0", "/Image_1"}) {
            if (auto* object = Find<engine::GameObject>((base + button + image).c_str())) {
                object->SetActive(false);
            }
        }
        if (auto* object = Find<engine::GameObject>(
                (base + button + (on ? "/Image_1" : "/Image_0")).c_str())) {
            object->SetActive(true);
        }
        SetText(Find<engine::Text>((base + button + "/Text").c_str()), caption);
    };
    // Only the value 1 counts as on. The record is read afresh on each call, so a changed user
    // record shows up once this method runs again.
    const bool push = SignedInUser()["allow_push"].AsLong() == 1;
    show("BT_Notifications", push,
         std::string("NOTIFICAÇÕES ") + (push ? "ATIVADAS" : "DESATIVADAS"));
    const bool sound = SoundOn();
    show("BT_Sound", sound, std::string("SOM ") + (sound ? "ATIVADO" : "DESATIVADO"));
}

void Menu::BackMethod() {
    // The contact form and the command box lie over the menu as root-level
    // screens of their own: the key closes them before it leaves the menu.
    if (const ScreenUI* top = ScreenUI::root().Get()) {
        // One press closes one screen: the contact form is tried first, and the return leaves the
        // command box and the menu for further presses.
        for (const char* name : {MESSAGE_SCREEN, COMMAND_SCREEN}) {
            const auto it = top->screens.find(name);
            if (it != top->screens.end() && it->second && it->second->isOpen) {
                ScreenUI::CloseRootScreen(name);
                return;
            }
        }
    }
    BackToHome();
}

// ----- The button list -----------------------------------------------------

void Menu::OpenOther(const std::string& name) {
    // Only std::out_of_range, the error for an unknown screen name, is turned into a message here;
    // other exceptions go on to the caller.
    try {
        ScreenUI::OpenRootScreen(name);
    } catch (const std::out_of_range& e) {
        engine::Log::Error("Menu: cannot open \"" + name + "\": " + e.what());
        Msg::Alert("", kMissingScreen);
    }
}

void Menu::OpenProfile() {
    // Set before the screen opens, so that the profile has its way back from the start.
    Profile::SetBackScreen("Menu");
    OpenOther("Profile");
}

void Menu::BackToHome() {
    // From the settings, back means the button list of this same menu; only from the list does it
    // lead to the home screen. BackMethod relies on this for its last step.
    const auto config = screens.find(CONFIG_SCREEN);
    if (config != screens.end() && config->second && config->second->isOpen) {
        OpenScreen(LIST_SCREEN);
        return;
    }
    OpenOther("Home");
}

void Menu::BtTutorial() {
    OpenOther("Tutorial");
}

void Menu::BtRanking() {
    // When this returns true the handler ends before anything opens. The tutorial, the settings,
    // the sound switch and the log-out go without the check.
    if (Server::CheckOffline()) return;
    OpenOther("Ranking");
}

void Menu::BtLeagues() {
    if (Server::CheckOffline()) return;
    OpenOther("Leagues");
}

void Menu::BtPromotion() {
    if (Server::CheckOffline()) return;
    Promotion::ShowPromotion();
}

std::string Menu::ShareText() {
    return "Venha jogar o Vorn!\n" + engine::Config::Get("app.webURL", "https://vorn.app");
}

void Menu::BtShare() {
    if (Server::CheckOffline()) return;
    // The desktop has no share sheet: the text is shown to be copied.
    engine::Log::Info("Share: " + ShareText());
    Msg::Alert("Venha jogar o Vorn!", ShareText());
}

void Menu::BtConf() {
    try {
        OpenScreen(CONFIG_SCREEN);
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("Menu: ") + e.what());
    }
    // Runs even if the screen could not be opened, and brings the switches in line with the
    // current record and preference on each visit.
    ConfigButtons();
}

// ----- The contact form ----------------------------------------------------

void Menu::BtMessage() {
    if (Server::CheckOffline()) return;
    try {
        ScreenUI::OpenRootScreen(MESSAGE_SCREEN);
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("Menu: ") + e.what());
        Msg::Alert("", kMissingScreen);
        return;
    }
    // The form is prepared again on each opening: the address comes from the user record and the
    // message starts empty, so an earlier draft is not kept.
    const std::string box = std::string(MESSAGE_SCREEN) + "/boxPin/";
    if (auto* mail = Root<engine::InputField>(box + "InputMailToMessage")) {
        mail->SetText(SignedInUser()["email"].Str());
    }
    if (auto* message = Root<engine::InputField>(box + "InputFieldMessage")) message->SetText("");
    // The form belongs to the root and not to the menu, so its buttons may still be there after
    // the menu is gone; a tap then does nothing.
    engine::WeakRef<Menu> self(this);
    BindRoot(box + "btCloseMessage", [self] {
        if (Menu* menu = self.Get()) menu->btCloseMessage();
    });
    BindRoot(box + "btSendMessage", [self] {
        if (Menu* menu = self.Get()) menu->btSendMessage();
    });
}

// Also runs when the server's answer arrives, by which time the player may have closed the form.
// An unknown screen name is logged and not passed on.
void Menu::btCloseMessage() {
    try {
        ScreenUI::CloseRootScreen(MESSAGE_SCREEN);
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("Menu: ") + e.what());
    }
}

void Menu::btSendMessage() {
    if (Server::CheckOffline()) return;
    const auto* mailField =
        Root<engine::InputField>(kMessageBox + std::string("InputMailToMessage"));
    const auto* messageField =
        Root<engine::InputField>(kMessageBox + std::string("InputFieldMessage"));
    // A field that was not found reads as empty text and so ends in one of the two alerts below
    // instead of a call to the server.
    const std::string mail = mailField ? mailField->GetText() : "";
    const std::string message = messageField ? messageField->GetText() : "";
    // The message is checked before the address, so with both empty the player hears about the
    // message. Either field only has to be non-empty; its form is not examined.
    if (message.empty()) {
        Msg::Alert("MENSAGEM NÃO ENVIADA", "Verifique sua mensagem e tente novamente.");
        return;
    }
    if (mail.empty()) {
        Msg::Alert("MENSAGEM NÃO ENVIADA",
                   "Verifique se o campo e-mail está preenchido corretamente.");
        return;
    }
    // Starts the log upload without a callback: the message goes out whatever becomes of it.
    Logger::Send(nullptr);
    Global::LoadScreen(true);
    const std::string deviceId = Server::DeviceId();
    // An empty device id is sent as an explicit null, so the field is present in the request
    // either way.
    const JSON fields = JSON::Rec({{"mail", mail},
                                   {"message", message},
                                   {"deviceId", deviceId.empty() ? JSON::Null() : JSON(deviceId)}});
    engine::WeakRef<Menu> self(this);
    Server::Call(Fn::sendMessage, fields, [self](JSON resp) {
        engine::Log::Info("sendMessage resp: " + resp.ToString());
        // The thanks below do not depend on the menu: they are shown even if it was destroyed
        // while the call was running.
        if (Menu* menu = self.Get()) menu->btCloseMessage();
        Msg::Alert("MENSAGEM ENVIADA",
                   "Obrigado pelo seu contato!\r\n \r\nEm breve, entraremos em contato com você.");
    });
}

// ----- Settings ------------------------------------------------------------

void Menu::BtSound() {
    // Anything but 0 is taken as on, so the subtraction can only give 0 or 1. A stored 1 becomes
    // 0, and that same number serves as the volume: 0.0 is silent, 1.0 is full.
    const int allow = PPrefs::Get("allow_sound", JSON(1)).AsInt() == 0 ? 0 : 1;
    const int now = 1 - allow;
    PPrefs::Set("allow_sound", JSON(now), true);
    engine::AudioListener::SetGlobalVolume(static_cast<float>(now));
    // Must follow the Set above, because the switch is drawn from the stored preference.
    ConfigButtons();
}

void Menu::BtNotifications() {
    if (Server::CheckOffline()) return;
    // Asks for the opposite of the current record: 1 sends 0, anything else sends 1. The switch
    // itself stays as it is until the server has answered.
    const int wanted = SignedInUser()["allow_push"].AsLong() == 1 ? 0 : 1;
    Global::LoadScreen(true);
    engine::WeakRef<Menu> self(this);
    Server::Call(Fn::updateUser, JSON::Rec({{"allow_push", wanted}}), [self](JSON resp) {
        Global::LoadScreen(false);
        // The new record has to be stored before the switches are redrawn, since ConfigButtons
        // reads it. It is stored even when the menu no longer exists.
        Server::SetUser(resp);
        if (Menu* menu = self.Get()) menu->ConfigButtons();
    });
}

void Menu::BtLogout() {
    // The log-out is handed over as the action of the dialog and is not run here.
    Msg::Confirm("Deslogar", "Você está certo disso?", [] { Server::Logout(); });
}

void Menu::BtSendLogsHidden() {
    // Unscaled time goes on at its normal pace when the game's time is slowed or stopped, so the
    // gap between taps is measured in real seconds.
    const double now = engine::Time::GetUnscaledTime();
    if (now - state.lastHiddenClickTime > LOGS_TAP_GAP) state.sendLogsHiddenCount = 0;
    state.lastHiddenClickTime = now;
    // The count is raised only at the end of the method, so it holds the earlier taps here. The
    // seventh quick tap finds 6, which is above 7 - 2 = 5, and starts the upload.
    if (state.sendLogsHiddenCount > LOGS_TAPS - 2) {
        state.sendLogsHiddenCount = 0;
        Global::LoadScreen(true);
        Logger::Send([](bool ok) {
            Global::LoadScreen(false);
            Msg::Alert("", ok ? "Logs enviados com sucesso!" : "Falha");
        });
    }
    ++state.sendLogsHiddenCount;
}

void Menu::BtCommand() {
    OpenCommand(false);
}

void Menu::Reset() {
    state = MenuState{};
    // The command box's counter is a separate variable in MenuCommands.cpp, which the assignment
    // above cannot reach.
    ResetCommandTaps();
}

}  // namespace vorn
