/*
 * Fills and drives the signed-in user's profile screen: the card, the category rankings, the edit
 * form and the password box. OpenScreen fills the card from the server's user record and orders
 * the scores into a list that both rankings read. EditProfile clones the user record, the form's
 * controls work on that clone, and ConfirmNewProfile sends a chosen set of its fields and refills
 * the card from the answer. Static accessors and methods share one file-level state, which
 * outlives a Profile object, so asynchronous callbacks hold weak references and check them before
 * touching the screen. Scene lookups log a missing object and return null, so the rest of the
 * screen still fills.
 */
#include "client/profile/Profile.h"

#include <exception>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/ImageGallery.h"
#include "client/core/Msg.h"
#include "client/data/Compress.h"
#include "client/net/Server.h"
#include "client/net/ServerFunctions.h"
#include "client/profile/ProfileBirthDate.h"
#include "client/profile/ProfileStates.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/ScrollUI.h"
#include "client/ui/StackerUI.h"
#include "engine/app/Engine.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneFields.h"
#include "engine/assets/SceneLoader.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/window/Video.h"

namespace vorn {

namespace {

// These are root paths for FindIn, which looks up the root first and then a path below it. They
// must match the object names in the scene.
constexpr const char* kCard = "ScrollUI/ScrollContent";
constexpr const char* kForm = "EditProfile";
constexpr const char* kPasswordBox = "ChangePassword/boxChangePassword";
constexpr const char* kPerformanceBox = "Performance/boxPerformance";
// FillTopPerformance stops after this many rows; SeeAll has no such limit.
constexpr std::size_t kTopCategories = 3;

// The state behind the accessors of the same names.
struct ProfileState {
    engine::WeakRef<Profile> instance;
    std::string backScreen = "Home";
    // EditProfile replaces this clone each time the form opens, so edits that were not confirmed
    // are dropped there.
    JSON userEditing;
    // While true, BackButton closes the form instead of leaving the profile, and Update runs the
    // birth-date mask.
    bool editingProfile = false;
    // BackButton reads this to close the full list before it leaves the profile.
    bool seeingPerformance = false;
    std::shared_ptr<const engine::Texture> tempLoadedImage;
    // FillProfileContent rebuilds this list, and a row's rank is its index plus one, so the order
    // here is the order on screen.
    std::vector<ProfilePerformance::CategoryShare> ordainedPerf;
    // The birth-date input's text as last masked.
    std::string lastMaskedBirth;
};
ProfileState state;

// Gives callers a valid reference even with no user record: the static empty JSON stands in, and
// lookups on it go through the same code as a real record.
const JSON& SignedInUser() {
    static const JSON none;
    return Server::user().IsNullRef() ? none : Server::user();
}

void SetText(engine::Text* text, const std::string& value) {
    if (text) text->SetText(value);
}

// A level from the server outside the level table is shown clamped, and said
// in the log once per fill.
int CheckedLevel(const JSON& user, const char* where) {
    // The level is read as 64 bits and compared with its clamped value before use, so a number too
    // large for an int is caught here and not cut short by a cast.
    const std::int64_t level = user["level"].AsLong();
    const int clamped = GameStaticData::ClampLevel(level);
    if (clamped != level) {
        engine::Log::Warning(std::string(where) + ": level " + std::to_string(level) +
                             " is outside the level table; shown as " + std::to_string(clamped));
    }
    return clamped;
}

// Every child of `parent` goes now, so the new rows are laid out alone.
void Empty(engine::GameObject* parent) {
    if (!parent) return;
    for (engine::GameObject* child : parent->GetChildren()) engine::Object::DestroyImmediate(child);
}

// The stacker goes first because it places the children; the scroll is updated after that. An
// object may carry either component, both or neither.
void Relayout(engine::GameObject* object) {
    if (!object) return;
    if (auto* stacker = object->GetComponent<StackerUI>()) stacker->UpdateUI(true);
    if (auto* scroll = object->GetComponent<ScrollUI>()) scroll->UpdateUI(true);
}

// Typed lookup under a given root. A null root gives null quietly, while a path that fails is
// logged, so callers can chain lookups and test just the last result.
template <class T>
T* Below(engine::GameObject* root, const char* path) {
    if (!root) return nullptr;
    try {
        return Fhelper::c<T>(path, root);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Profile: ") + e.what());
        return nullptr;
    }
}

// Fills the parts that the top-three rows and the full-list rows share. With a null `tinted` the
// category color goes on the row's own image, otherwise on the image at that path. A category
// without a known color or sprite keeps what the row template has.
void ShowCategory(engine::GameObject* row, const ProfilePerformance::CategoryShare& category,
                  std::size_t rank, const char* tinted) {
    const auto& colors = GameStaticData::categoryColors();
    const auto color = colors.find(category.id);
    if (auto* background =
            tinted ? Below<engine::Image>(row, tinted) : row->GetComponent<engine::Image>()) {
        if (color != colors.end()) background->SetColor(color->second);
    }
    SetText(Below<engine::Text>(row, "pos"), std::to_string(rank) + "º");
    if (auto* thumb = Below<engine::Image>(row, "catThumb")) {
        const auto& sprites = GameStaticData::categorySprites();
        if (const auto it = sprites.find(category.id); it != sprites.end())
            thumb->SetSprite(it->second);
    }
    const JSON& categories = Server::categories();
    const std::string name =
        categories.IsNullRef() ? std::string() : categories[category.id]["name"].Str();
    SetText(Below<engine::Text>(row, "name"), ProfilePerformance::UpperCase(name));
}

// The developer commands of the name field: "fps-<n>" sets the frame rate
// and goes on; "res-<w>-<h>" resizes the screen and stops there.
bool RunNameCommand(const std::string& text) {
    // Splits at each dash and keeps empty pieces: "res-1280-720" gives "res", "1280", "720". An
    // ordinary name such as "Ana-Maria" has "Ana" as its first piece and is turned away just
    // below.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t dash; (dash = text.find('-', start)) != std::string::npos; start = dash + 1) {
        parts.push_back(text.substr(start, dash - start));
    }
    parts.push_back(text.substr(start));
    if (parts[0] != "fps" && parts[0] != "res") return false;
    try {
        if (parts[0] == "fps") {
            // A bare "fps" makes at(1) throw and "fps-abc" makes stoi throw; both end in the catch
            // below, are logged, and return false, so the caller goes on as for a plain name.
            const int fps = std::stoi(parts.at(1));
            engine::Engine::SetTargetFrameRate(fps);
            engine::Log::Info("set fps:" + std::to_string(fps));
            return false;
        }
        // Needs exactly a width and a height: "res-1280" has two pieces, so it falls through to
        // false and changes nothing.
        if (parts.size() == 3) {
            const int width = std::stoi(parts[1]);
            const int height = std::stoi(parts[2]);
            engine::Video::ResizeOffscreen(width, height);
            engine::Log::Info("set resolution:" + std::to_string(width) + "/" +
                              std::to_string(height));
            // True tells ChangePassword to stop before it opens the password box.
            return true;
        }
    } catch (const std::exception& e) {
        engine::Log::Info(std::string("fail set res:") + e.what());
    }
    return false;
}

}  // namespace

// ----- State ---------------------------------------------------------------

const engine::WeakRef<Profile>& Profile::instance() {
    return state.instance;
}
const std::string& Profile::backScreen() {
    return state.backScreen;
}
void Profile::SetBackScreen(std::string screen) {
    state.backScreen = std::move(screen);
}
const JSON& Profile::userEditing() {
    return state.userEditing;
}
bool Profile::editingProfile() {
    return state.editingProfile;
}
bool Profile::seeingPerformance() {
    return state.seeingPerformance;
}
const std::shared_ptr<const engine::Texture>& Profile::tempLoadedImage() {
    return state.tempLoadedImage;
}
const std::vector<ProfilePerformance::CategoryShare>& Profile::ordainedPerf() {
    return state.ordainedPerf;
}

Profile::~Profile() = default;

// Assigning a fresh state puts back the defaults, including "Home" as the back screen, and drops
// the weak instance, the working copy and the chosen picture together.
void Profile::Reset() {
    state = ProfileState{};
}

// The strings are the names by which the scene's buttons reach these methods, so a renamed method
// must keep its string or the scene must change with it.
void Profile::RegisterTypes() {
    engine::ComponentRegistry::Register<Profile>()
        .Method("SeeAll", &Profile::SeeAll)
        .Method("BackButton", &Profile::BackButton)
        .Method("MenuButton", &Profile::MenuButton)
        .Method("EditProfile", &Profile::EditProfile)
        .Method("ConfirmNewProfile", &Profile::ConfirmNewProfile)
        .Method("ChangePassword", &Profile::ChangePassword)
        .Method("ConfirmPasswordChange", &Profile::ConfirmPasswordChange)
        .Method("CancelPasswordChange", &Profile::CancelPasswordChange)
        .Method("ClosePerformanceScreen", &Profile::ClosePerformanceScreen)
        .Method("SelectGender", &Profile::SelectGender)
        .Method("ChangePicture", &Profile::ChangePicture)
        .Method("PreviousState", &Profile::PreviousState)
        .Method("NextState", &Profile::NextState)
        .Method("OpenStateList", &Profile::OpenStateList);
}

// A template that comes back null is tolerated: each fill method tests its template and then
// leaves out the rows.
void Profile::LoadFields(const engine::SceneFields& fields) {
    ScreenUI::LoadFields(fields);
    powerCellTemplate_ = fields.GetTemplate("powerCellTemplate");
    topRowTemplate_ = fields.GetTemplate("topRowTemplate");
    perfRowTemplate_ = fields.GetTemplate("perfRowTemplate");
    stateRowTemplate_ = fields.GetTemplate("stateRowTemplate");
}

void Profile::EnableUI() {
    ScreenUI::EnableUI();
    state.instance = this;
    // The options are cleared first so that enabling the screen again doesn't list the keys twice.
    // They go in the order of statesDropKeys, which lets the drop-down's value serve as an index
    // into those keys in ConfirmNewProfile and OpenStateList.
    if (auto* drop = Find<engine::Dropdown>("EditProfile/InputNewState")) {
        drop->SetOptions({});
        drop->AddOptions(ProfileStates::statesDropKeys());
    }
}

// Looks up from this screen and turns a failed lookup into a log line and null. Callers must test
// the result.
template <class T>
T* Profile::Find(const char* path) const {
    try {
        return ScreenUI::C<T>(path);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Profile: ") + e.what());
        return nullptr;
    }
}

template <class T>
T* Profile::FindIn(const char* root, const char* path) const {
    engine::GameObject* start = Find<engine::GameObject>(root);
    return Below<T>(start, path);
}

// Catches the out_of_range of an unknown child name, so callers can go on to clear their flags
// even when the scene has no such screen.
void Profile::CloseChild(const char* name) {
    try {
        CloseScreen(std::string(name));
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("Profile: ") + e.what());
    }
}

engine::InputField* Profile::Input(const char* path) const {
    return Find<engine::InputField>(path);
}

// ----- The card ----------------------------------------------------------------

void Profile::OpenScreen() {
    // Read before anything is opened, because the calls below change it. It keeps a second
    // OpenScreen on a visible profile, which just refreshes the card, from being counted as
    // another visit.
    const bool wasOpen = isOpen && GetGameObject() && GetGameObject()->IsActiveInHierarchy();
    try {
        OpenScreen(HEADER);
    } catch (const std::out_of_range&) {
        engine::Log::Warning("Profile: no \"Header\" screen in this tree");
    }
    ResetScrolls();
    // The form is closed and its flag cleared together; a flag left true would make the next
    // BackButton close a form that isn't showing.
    CloseChild(EDIT_SCREEN);
    state.editingProfile = false;
    FillProfileContent(SignedInUser());
    if (!wasOpen) Global::LogAnalytics("TelaPerfil");
    ScreenUI::OpenScreen();
}

void Profile::FillProfileContent(const JSON& user) {
    FillPowers(user);
    SetText(FindIn<engine::Text>(kCard, "PlayerName"), user["name"].Str());
    if (auto* picture = FindIn<engine::RawImage>(kCard, "IMG_ProfilePic")) {
        const std::string thumbnail = SignedInUser()["thumbnail"].Str();
        GlobalPictures::SetImgUrl(
            picture,
            thumbnail.empty() || thumbnail[0] == '#' ? std::nullopt : std::optional(thumbnail),
            GameStaticData::defaultUserThumb());
    }
    FillLevels(user);
    // Must come before FillTopPerformance, which reads this list and not the scores. SeeAll later
    // uses the same list.
    state.ordainedPerf =
        ProfilePerformance::Order(Server::scores().IsNullRef() ? JSON() : Server::scores());
    FillTopPerformance();
}

// Walks the known item types rather than the user's items, so a type the user has none of still
// gets a cell showing 0. With counts 2 and 3 and a third type missing, the cells show 2, 3 and 0
// and the title reads "Poderes (5)".
void Profile::FillPowers(const JSON& user) {
    engine::GameObject* cells = FindIn<engine::GameObject>(kCard, "PowersScroll/ScrollContent");
    Empty(cells);
    std::int64_t total = 0;
    for (const auto& [name, type] : GameStaticData::itemsTypes) {
        const JSON count = user["items"][name];
        const std::int64_t owned = count.AsBool() ? count.AsLong() : 0;
        // Added before the checks that can skip a cell, so the total in the title stays right when
        // the cell container or template is missing.
        total += owned;
        if (!cells || !powerCellTemplate_) continue;
        engine::GameObject* cell = engine::SceneLoader::Instantiate(powerCellTemplate_, cells);
        if (!cell) continue;
        cell->SetName("power_" + name);
        if (auto* image = Below<engine::Image>(cell, "Image")) {
            const auto& sprites = GameStaticData::itemsSprites();
            if (const auto it = sprites.find(GameStaticData::ItemSpriteKey(name));
                it != sprites.end()) {
                image->SetSprite(it->second);
            }
        }
        SetText(Below<engine::Text>(cell, "Image/Text"), std::to_string(owned));
    }
    Relayout(cells);
    Relayout(FindIn<engine::GameObject>(kCard, "PowersScroll"));
    SetText(FindIn<engine::Text>(kCard, "Powers"), "Poderes (" + std::to_string(total) + ")");
}

void Profile::FillLevels(const JSON& user) {
    const int level = CheckedLevel(user, "Profile");
    // At the last level there is no next one, so both symbols show the same level.
    const int next = GameStaticData::HasNextLevel(level) ? level + 1 : level;
    if (auto* emblem = FindIn<engine::Image>(kCard, "IMG_ProfilePic/emblema")) {
        if (auto sprite = GameStaticData::LevelSprite(level)) emblem->SetSprite(std::move(sprite));
    }
    // Levels from 5 up draw both symbols at 80 percent. The choice follows the current level, so
    // at level 4 the level 5 symbol beside it is still full size.
    const float scale = level < 5 ? 1.f : 0.8f;
    const std::pair<const char*, int> symbols[] = {{"PlayerCurrentLevelSymbol", level},
                                                   {"PlayerNextLevelSymbol", next}};
    for (const auto& [path, shown] : symbols) {
        engine::GameObject* symbol = FindIn<engine::GameObject>(kCard, path);
        if (!symbol) continue;
        SetText(Below<engine::Text>(symbol, "LevelName"), GameStaticData::LevelName(shown));
        if (auto* image = Below<engine::Image>(symbol, "Symbol")) {
            if (auto sprite = GameStaticData::LevelSprite(shown))
                image->SetSprite(std::move(sprite));
            image->GetGameObject()->GetTransform()->SetLocalScale({scale, scale, 1});
        }
    }
    const JSON scores = Server::scores().IsNullRef() ? JSON() : Server::scores();
    // The entry "0" holds the overall score, not that of one category.
    const std::int64_t score = scores["0"]["score"].AsLong();
    const std::int64_t threshold = GameStaticData::NextLevelScore(level);
    SetText(FindIn<engine::Text>(kCard, "ProfilePoints"),
            std::to_string(score) + " / " + std::to_string(threshold));
    if (auto* bar = FindIn<engine::RectTransform>(kCard, "PlayerProgressBar")) {
        // The cast makes this a float division: 150 of 200 gives 0.75, where whole numbers would
        // give 0. A threshold of zero or less shows a full bar and avoids dividing by zero.
        Global::SetProgressBar(bar, threshold > 0 ? static_cast<float>(score) / threshold : 1.f);
    }
}

// Rebuilds the short ranking from the ordered list. Old rows go before the template check, so none
// from an earlier fill stay behind; with fewer than three categories there are just fewer rows.
void Profile::FillTopPerformance() {
    engine::GameObject* stack = FindIn<engine::GameObject>(kCard, "PerformanceStacker");
    Empty(stack);
    if (!stack || !topRowTemplate_) return;
    for (std::size_t i = 0; i < state.ordainedPerf.size() && i < kTopCategories; ++i) {
        const auto& category = state.ordainedPerf[i];
        engine::GameObject* row = engine::SceneLoader::Instantiate(topRowTemplate_, stack);
        if (!row) continue;
        row->SetName("top_" + category.id);
        ShowCategory(row, category, i + 1, nullptr);
        SetText(Below<engine::Text>(row, "percentage"),
                ProfilePerformance::TopPercent(category.share));
    }
    Relayout(stack);
}

void Profile::SeeAll() {
    // With no ordered categories the button does nothing. The list is filled by
    // FillProfileContent, so the card must have been filled first.
    if (state.ordainedPerf.empty()) return;
    state.seeingPerformance = true;
    try {
        // Opened before the rows are made; if the scene lacks this screen, the method logs it and
        // returns without building them.
        OpenScreen(PERFORMANCE_SCREEN);
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("Profile: ") + e.what());
        return;
    }
    engine::GameObject* list =
        FindIn<engine::GameObject>(kPerformanceBox, "ScrollPerformance/ScrollContentPerf");
    Empty(list);
    if (list && perfRowTemplate_) {
        for (std::size_t i = 0; i < state.ordainedPerf.size(); ++i) {
            const auto& category = state.ordainedPerf[i];
            engine::GameObject* row = engine::SceneLoader::Instantiate(perfRowTemplate_, list);
            if (!row) continue;
            row->SetName("perf_" + category.id);
            // These rows tint the "thumbBG" image, while the top-three rows tint the row itself.
            ShowCategory(row, category, i + 1, "thumbBG");
            SetText(Below<engine::Text>(row, "percentage"),
                    ProfilePerformance::FullPercent(category.share));
            if (auto* bar = Below<engine::RectTransform>(row, "CatProgressBar")) {
                // The share goes to the bar as a fraction, and the fill below it takes the
                // category's color when one is known.
                Global::SetProgressBar(bar, static_cast<float>(category.share));
                const auto& colors = GameStaticData::categoryColors();
                if (auto* fill = Below<engine::Image>(row, "CatProgressBar/fill");
                    fill && colors.count(category.id)) {
                    fill->SetColor(colors.find(category.id)->second);
                }
            }
        }
    }
    Relayout(list);
    if (auto* scroll = FindIn<ScrollUI>(kPerformanceBox, "ScrollPerformance")) {
        // Back to the top, so a reopened list doesn't start where the user last left it.
        scroll->SetScroll(0);
        scroll->UpdateUI(true);
    }
}

void Profile::ClosePerformanceScreen() {
    CloseChild(PERFORMANCE_SCREEN);
    // Cleared even if the child screen is missing, since CloseChild logs that case instead of
    // throwing.
    state.seeingPerformance = false;
}

// Undoes one layer per press: the edit form, then the full list, and with neither open it leaves
// for the back screen. The early returns keep one press from closing two layers.
void Profile::BackButton() {
    if (state.editingProfile) {
        CloseChild(EDIT_SCREEN);
        state.editingProfile = false;
        return;
    }
    if (state.seeingPerformance) {
        ClosePerformanceScreen();
        return;
    }
    try {
        ScreenUI::OpenRootScreen(state.backScreen);
    } catch (const std::out_of_range& e) {
        engine::Log::Error("Profile: cannot open \"" + state.backScreen + "\": " + e.what());
    }
}

void Profile::MenuButton() {
    try {
        ScreenUI::OpenRootScreen("Menu");
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("Profile: cannot open \"Menu\": ") + e.what());
        // The user is told as well, since otherwise the button would seem dead; BackButton just
        // logs the same failure.
        Msg::Alert("", "Não foi possível abrir o menu agora.");
    }
}

// Closes the innermost layer first. The state list and the password box both lie over the form, so
// they are tested before BackButton, which would close the form beneath them.
void Profile::BackMethod() {
    if (ScreenUI* list = StateList(); list && list->isOpen) {
        list->CloseScreen();
        return;
    }
    const auto it = screens.find(PASSWORD_SCREEN);
    if (it != screens.end() && it->second && it->second->isOpen) {
        CancelPasswordChange();
        return;
    }
    BackButton();
}

// ----- The edit form -----------------------------------------------------------

void Profile::EditProfile() {
    if (Server::CheckOffline()) return;
    // A clone, so that typing, picking a gender or choosing a picture leaves the signed-in record
    // as it is until the server has answered.
    state.userEditing = SignedInUser().Clone();
    // Dropped before FillForm, which would otherwise show a picture left from an earlier,
    // unconfirmed edit.
    state.tempLoadedImage.reset();
    FillForm();
    Global::LogAnalytics("TelaEditarPerfil");
    try {
        OpenScreen(EDIT_SCREEN);
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("Profile: ") + e.what());
        return;
    }
    // Set after the form has opened, so a scene without the form doesn't leave BackButton trying
    // to close it.
    state.editingProfile = true;
}

void Profile::FillForm() {
    // The list may still be open from the last time the form was used.
    if (ScreenUI* list = StateList()) list->CloseScreen();
    const JSON& user = state.userEditing;
    if (auto* name = Input("EditProfile/InputNewName")) name->SetText(user["name"].Str());
    if (auto* email = Input("EditProfile/InputNewEmail")) email->SetText(user["email"].Str());
    if (auto* city = Input("EditProfile/InputNewCity")) city->SetText(user["city"].Str());
    if (auto* drop = Find<engine::Dropdown>("EditProfile/InputNewState")) {
        // Filling the form is not a choice by the user, so the value is set without notifying
        // listeners; the caption then has to be refreshed by hand.
        drop->SetValueWithoutNotify(ProfileStates::MatchStateIndex(user["state"].AsString()));
        drop->RefreshShownValue();
    }
    // Users with a Google or Facebook id have the password controls hidden.
    const bool ownPassword = !user["google_id"].AsBool() && !user["facebook_id"].AsBool();
    for (const char* path : {"EditProfile/ChangePassword", "EditProfile/Password"}) {
        if (auto* object = Find<engine::GameObject>(path)) object->SetActive(ownPassword);
    }
    // `user` refers to the working copy itself, so for a record without a gender this call also
    // writes DEFAULT_GENDER into the copy that will be sent.
    SelectGender(user["gender"].Str());
    const JSON birth = user["birth_date"];
    // A date that is missing or is held as type SRT isn't formatted; the input is left empty.
    const std::string birthText = birth.AsBool() && birth.type() != JSONTYPE::SRT
                                      ? ProfileBirthDate::Format(birth.AsLong())
                                      : "";
    if (auto* age = Input("EditProfile/InputNewAge")) age->SetText(birthText);
    // Remembered as already masked, so the next Update doesn't take the filled text for typing and
    // move the caret.
    state.lastMaskedBirth = birthText;
    if (auto* emblem = Find<engine::Image>("EditProfile/thumb/emblema")) {
        if (auto sprite = GameStaticData::LevelSprite(CheckedLevel(user, "Profile"))) {
            emblem->SetSprite(std::move(sprite));
        }
    }
    if (auto* thumb = Find<engine::RawImage>("EditProfile/thumb")) {
        const std::string url = user["thumbnail"].Str();
        if (url.empty() || url[0] == '#') {
            GlobalPictures::SetImgUrl(
                thumb, std::nullopt,
                state.tempLoadedImage ? state.tempLoadedImage : GameStaticData::defaultUserThumb());
        } else {
            GlobalPictures::SetImgUrl(thumb, url, GameStaticData::defaultUserThumb());
        }
    }
}

// Opens the device's gallery under the loading screen. The result arrives in a callback, and the
// picture is kept in the working copy until ConfirmNewProfile sends it.
void Profile::ChangePicture() {
    Global::LoadScreen(true);
    engine::WeakRef<Profile> self(this);
    ImageGallery::Current().OpenImage(
        GameStaticData::userThumbWidth, GameStaticData::userThumbHeight,
        [self](ImageGallery::TexturePtr picture, std::string jpeg) {
            Global::LoadScreen(false);
            // Without a picture or its JPEG data, nothing is stored and the earlier thumbnail
            // stays.
            if (!picture || jpeg.empty()) return;
            state.tempLoadedImage = picture;
            // The '#' marks a new picture held as Base64 data. ProfileFields looks for it to
            // decide whether to send a thumbnail, and the fill methods use it to tell data from an
            // address.
            state.userEditing.Set("thumbnail", "#" + Base64Encode(jpeg));
            // The state above can be written without the screen, but the thumbnail belongs to the
            // Profile, which may be gone by the time the gallery answers.
            Profile* profile = self.Get();
            if (!profile) return;
            if (auto* thumb = profile->Find<engine::RawImage>("EditProfile/thumb")) {
                GlobalPictures::SetImgUrl(thumb, std::nullopt, picture);
            }
        });
}

// Serves both the option buttons and FillForm. It shows the mark on the option named "Option_"
// plus the gender, hides it on the others, and records the choice in the working copy if there is
// one.
void Profile::SelectGender(const std::string& gender) {
    const std::string chosen = gender.empty() ? DEFAULT_GENDER : gender;
    if (auto* options = Find<engine::GameObject>("EditProfile/GenderOptions")) {
        for (engine::GameObject* option : options->GetChildren()) {
            const Fhelper mark("Select/IMG_Selected", option);
            if (mark.IsValid()) mark.Get(0)->SetActive(option->GetName() == "Option_" + chosen);
        }
    }
    if (!state.userEditing.IsNullRef()) state.userEditing.Set("gender", chosen);
}

void Profile::StepState(int delta) {
    auto* drop = Find<engine::Dropdown>("EditProfile/InputNewState");
    if (!drop || drop->GetOptions().empty()) return;
    const int count = static_cast<int>(drop->GetOptions().size());
    // Adding the count keeps the remainder from going negative. With 5 options, stepping back from
    // 0 gives (0 - 1 + 5) % 5 = 4, and stepping on from 4 gives (4 + 1 + 5) % 5 = 0, so the arrows
    // wrap at both ends.
    drop->SetValue((drop->GetValue() + delta + count) % count);
    drop->RefreshShownValue();
}

// The list is a child of the form, not of the profile, so it is looked up in two steps. Null means
// that the form or the list isn't there.
ScreenUI* Profile::StateList() const {
    const auto form = screens.find(EDIT_SCREEN);
    if (form == screens.end() || !form->second) return nullptr;
    const auto list = form->second->screens.find(STATE_LIST);
    return list == form->second->screens.end() ? nullptr : list->second.Get();
}

void Profile::OpenStateList() {
    ScreenUI* list = StateList();
    auto* drop = Find<engine::Dropdown>("EditProfile/InputNewState");
    if (!list || !drop) {
        engine::Log::Error("Profile: no state list in the form");
        return;
    }
    engine::GameObject* rows =
        Below<engine::GameObject>(list->GetGameObject(), "boxStates/ScrollStates/ScrollContent");
    // Rows are built on the first opening and kept, as the keys don't depend on the user; later
    // openings find children here and skip the work.
    if (rows && rows->GetChildCount() == 0 && stateRowTemplate_) {
        const auto& keys = ProfileStates::statesDropKeys();
        engine::WeakRef<Profile> self(this);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            engine::GameObject* row = engine::SceneLoader::Instantiate(stateRowTemplate_, rows);
            if (!row) continue;
            row->SetName("state_" + keys[i]);
            SetText(Below<engine::Text>(row, "label"), keys[i]);
            if (auto* button = row->GetComponent<ButtonUI>()) {
                // The row keeps its index by value, which is also the key's place in the drop-down
                // because both are filled from the same keys in the same order. The weak reference
                // covers a click after the Profile is gone.
                button->SetClick([self, i] {
                    Profile* profile = self.Get();
                    if (!profile) return;
                    if (auto* chosen =
                            profile->Find<engine::Dropdown>("EditProfile/InputNewState")) {
                        chosen->SetValue(static_cast<int>(i));
                        chosen->RefreshShownValue();
                    }
                    if (ScreenUI* open = profile->StateList()) open->CloseScreen();
                });
            }
        }
        Relayout(rows);
    }
    list->OpenScreen();
    if (auto* scroll = Below<ScrollUI>(list->GetGameObject(), "boxStates/ScrollStates")) {
        scroll->UpdateUI(true);
        // The chosen key in view: each row and its spacing.
        constexpr float kRow = 84.f;
        // With the key at index 3 chosen, the list scrolls to 3 * 84 = 252.
        scroll->SetScroll(static_cast<float>(drop->GetValue()) * kRow);
    }
}

void Profile::PreviousState() {
    StepState(-1);
}

void Profile::NextState() {
    StepState(1);
}

void Profile::Update() {
    // The mask touches the input just while the form is open on a visible profile.
    if (!state.editingProfile || !isOpen) return;
    ApplyBirthMask();
}

void Profile::ApplyBirthMask() {
    engine::InputField* age = Input("EditProfile/InputNewAge");
    // Unchanged text ends the call here, so the mask and the caret are worked out after a change
    // and not on each frame.
    if (!age || age->GetText() == state.lastMaskedBirth) return;
    const std::string before = age->GetText();
    const std::string masked = ProfileBirthDate::Mask(before);
    // Worked out before SetText, while the input still has the caret of the typed text. Both
    // lengths are needed because the mask can add or remove characters before it.
    const int caret =
        ProfileBirthDate::MovedCaret(age->GetCaretPosition(), before.size(), masked.size());
    // Stored as masked, not as typed, so the text set below counts as unchanged on the next call.
    state.lastMaskedBirth = masked;
    age->SetText(masked);
    age->SetCaretPosition(caret);
}

JSON Profile::ProfileFields(const JSON& editing) {
    JSON fields = JSON::Rec({{"name", editing["name"]},
                             {"state", editing["state"]},
                             {"city", editing["city"]},
                             {"gender", editing["gender"]}});
    // A record without a birth date leaves the field out instead of sending a null.
    if (!editing["birth_date"].IsNull()) fields.Set("birth_date", editing["birth_date"]);
    const std::string thumbnail = editing["thumbnail"].Str();
    // An ordinary address means the picture wasn't changed, so it isn't sent back.
    if (!thumbnail.empty() && thumbnail[0] == '#') fields.Set("thumbnail", thumbnail);
    return fields;
}

void Profile::ConfirmNewProfile() {
    // The text may have changed since the last Update, so it is masked once more before it is
    // parsed.
    ApplyBirthMask();
    const engine::InputField* name = Input("EditProfile/InputNewName");
    if (!name || name->GetText().empty()) {
        Msg::Alert("", "Insira um nome");
        return;
    }
    JSON& editing = state.userEditing;
    if (editing.IsNullRef()) editing = SignedInUser().Clone();
    editing.Set("name", name->GetText());
    if (auto* drop = Find<engine::Dropdown>("EditProfile/InputNewState")) {
        const auto& keys = ProfileStates::statesDropKeys();
        const int value = drop->GetValue();
        // Skips a value outside the keys, in which case the state already in the working copy is
        // sent.
        if (value >= 0 && value < static_cast<int>(keys.size())) editing.Set("state", keys[value]);
    }
    if (const auto* city = Input("EditProfile/InputNewCity")) editing.Set("city", city->GetText());
    if (const auto* age = Input("EditProfile/InputNewAge")) {
        // Text that doesn't parse as a date leaves the working copy's earlier birth date in place,
        // and that one is sent.
        if (const auto ms = ProfileBirthDate::Parse(age->GetText())) editing.Set("birth_date", *ms);
    }
    Global::LoadScreen(true);
    engine::WeakRef<Profile> self(this);
    Server::Call(Fn::updateUser, ProfileFields(editing), [self](JSON resp) {
        Global::LoadScreen(false);
        // The answer becomes the signed-in user before the card is refilled, because SignedInUser
        // reads it from the server object. This happens even if the Profile is gone.
        Server::SetUser(resp);
        Profile* profile = self.Get();
        if (!profile) return;
        profile->FillProfileContent(SignedInUser());
        profile->CloseChild(EDIT_SCREEN);
        state.editingProfile = false;
    });
}

// ----- The password box --------------------------------------------------------

void Profile::ChangePassword() {
    // Commands are taken from the form's name input when this button is pressed. After
    // "res-<w>-<h>" the box stays closed; after "fps-<n>" it opens as usual.
    if (const auto* name = Input("EditProfile/InputNewName");
        name && RunNameCommand(name->GetText())) {
        return;
    }
    try {
        OpenScreen(PASSWORD_SCREEN);
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("Profile: ") + e.what());
        return;
    }
    // Emptied on each opening, since cancelling or a successful change closes the box without
    // clearing what was typed.
    for (const char* path :
         {"InputCurrentPassword", "InputNewPassword", "InputConfirmNewPassword"}) {
        if (auto* field = FindIn<engine::InputField>(kPasswordBox, path)) field->SetText("");
    }
}

// Checks the three inputs locally before calling the server: all must be filled, and the new
// password must match its confirmation. An input missing from the scene reads as empty and so
// stops at the first check.
void Profile::ConfirmPasswordChange() {
    auto text = [this](const char* path) {
        const auto* field = FindIn<engine::InputField>(kPasswordBox, path);
        return field ? field->GetText() : std::string();
    };
    const std::string current = text("InputCurrentPassword");
    const std::string wanted = text("InputNewPassword");
    const std::string confirmed = text("InputConfirmNewPassword");
    if (current.empty() || wanted.empty() || confirmed.empty()) {
        Msg::Alert("Trocar Senha", "Preencha todos os campos!");
        return;
    }
    if (wanted != confirmed) {
        Msg::Alert("Trocar Senha", "Os campo nova senha e confirmar nova senha não estão iguais!");
        return;
    }
    Global::LoadScreen(true);
    engine::WeakRef<Profile> self(this);
    Server::Call(Fn::changePassword, JSON::Rec({{"oldPassword", current}, {"newPassword", wanted}}),
                 [self](JSON) {
                     Global::LoadScreen(false);
                     Msg::Alert("Trocar Senha", "Senha alterada com sucesso!");
                     // The success message above doesn't need the screen, but closing the box
                     // does, so the weak reference is tested just for this step.
                     if (Profile* profile = self.Get()) profile->CloseChild(PASSWORD_SCREEN);
                 });
}

void Profile::CancelPasswordChange() {
    CloseChild(PASSWORD_SCREEN);
}

}  // namespace vorn
