#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client/data/JSON.h"
#include "client/profile/ProfilePerformance.h"
#include "client/ui/ScreenUI.h"
#include "engine/picture/Texture.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class InputField;
class SceneTemplate;
}  // namespace engine

namespace vorn {

// The signed-in user's profile (root-level screen "Profile"): the card
// (picture, name, level and progress to the next, power-up stock), the three
// best categories by share of right answers, and three child screens: the
// full list ("Performance"), the edit form ("EditProfile") and the password
// box over it ("ChangePassword"). Whoever opens it sets where its back button
// returns (SetBackScreen).
class Profile : public ScreenUI {
    VORN_COMPONENT(Profile, ScreenUI)

  public:
    static constexpr const char* EDIT_SCREEN = "EditProfile";
    static constexpr const char* PASSWORD_SCREEN = "ChangePassword";
    static constexpr const char* PERFORMANCE_SCREEN = "Performance";
    static constexpr const char* HEADER = "Header";
    static constexpr const char* STATE_LIST = "StateList";
    // The gender of a record that has none.
    static constexpr const char* DEFAULT_GENDER = "Others";

    Profile() = default;
    ~Profile() override;

    // ---- State
    static const engine::WeakRef<Profile>& instance();
    // The root-level screen the back button opens: "Home" or "Menu".
    static const std::string& backScreen();
    static void SetBackScreen(std::string screen);
    // The copy of the user record the edit form works on.
    static const JSON& userEditing();
    static bool editingProfile();
    static bool seeingPerformance();
    // The picture chosen on the device and not saved yet.
    static const std::shared_ptr<const engine::Texture>& tempLoadedImage();
    static const std::vector<ProfilePerformance::CategoryShare>& ordainedPerf();

    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;

    void EnableUI() override;
    // Opens the header, resets the scrolls, closes the form, fills the card
    // from Server::user() and shows the screen.
    void OpenScreen() override;
    // The password box closes first; otherwise as BackButton.
    void BackMethod() override;

    // The card from a user record (and the overall score of Server::scores()).
    void FillProfileContent(const JSON& user);

    // ---- Buttons (bound in the scene)
    void SeeAll();
    void BackButton();
    void MenuButton();
    void EditProfile();
    void ConfirmNewProfile();
    void ChangePassword();
    void ConfirmPasswordChange();
    void CancelPasswordChange();
    void ClosePerformanceScreen();
    void SelectGender(const std::string& gender);
    void ChangePicture();
    // The state drop-down's arrows: the previous or next key.
    void PreviousState();
    void NextState();
    // The state drop-down's caption: the list of every key ("StateList",
    // a partial child of the form); a tap on a key selects it.
    void OpenStateList();

    // The fields "updateUser" gets from the form: the profile's own, never
    // the working copy with local progress applied (the server would count
    // that progress twice). The picture only when a new one was chosen.
    static JSON ProfileFields(const JSON& editing);

    // Row templates: "powerCellTemplate", "topRowTemplate", "perfRowTemplate",
    // "stateRowTemplate".
    void LoadFields(const engine::SceneFields& fields);

    static void RegisterTypes();
    static void Reset();

  protected:
    // The birth-date mask, as the user types.
    void Update() override;

  private:
    void FillPowers(const JSON& user);
    void FillLevels(const JSON& user);
    void FillTopPerformance();
    void FillForm();
    void ApplyBirthMask();
    void StepState(int delta);
    // The form's state list, when the scene has one.
    ScreenUI* StateList() const;
    engine::InputField* Input(const char* path) const;
    // Closes a child screen; a scene without it is logged.
    void CloseChild(const char* name);
    template <class T>
    T* Find(const char* path) const;
    template <class T>
    T* FindIn(const char* root, const char* path) const;

    std::shared_ptr<const engine::SceneTemplate> powerCellTemplate_;
    std::shared_ptr<const engine::SceneTemplate> topRowTemplate_;
    std::shared_ptr<const engine::SceneTemplate> perfRowTemplate_;
    std::shared_ptr<const engine::SceneTemplate> stateRowTemplate_;
};

}  // namespace vorn
