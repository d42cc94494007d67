// The create and edit form of the League screen.

#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/net/ServerFunctions.h"
#include "client/social/League.h"
#include "client/social/LeagueState.h"
#include "client/ui/ButtonUI.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"

namespace vorn {

namespace {

// Searches only inside the create form, by object name at any depth. A missing form, object or
// component is logged and gives null, so callers test the result before using it.
engine::InputField* Input(const League& screen, const char* name) {
    const auto it = screen.screens.find(League::CREATE);
    ScreenUI* form = it == screen.screens.end() ? nullptr : it->second.Get();
    engine::GameObject* object = form ? FindBelow(form->GetGameObject(), name) : nullptr;
    auto* field = object ? object->GetComponent<engine::InputField>() : nullptr;
    if (!field) engine::Log::Error(std::string("League: no input ") + name);
    return field;
}

}  // namespace

// A null league makes EditLeague start from an empty record, so creating and editing share one
// path.
void League::btCreateLeague() {
    Global::Sound("click");
    EditLeague(JSON::Null());
}

void League::EditLeague(const JSON& league) {
    LeagueState& state = LeagueData();
    // A copy: the form edits it, and the lists keep what the server sent.
    state.currentLeague = league.IsNull() ? JSON::Rec({}) : league.Clone();
    OpenSub(CREATE);
    // Runs after the record is set because the choice is also written into it: a new league
    // carries the default picture even if the user never picks one.
    SelectLeagueImage(PictureOf(state.currentLeague));
    if (auto* name = Input(*this, "InputName")) {
        name->SetTextWithoutNotify(state.currentLeague["name"].Str());
    }
    if (auto* description = Input(*this, "InputDescription")) {
        description->SetTextWithoutNotify(state.currentLeague["description"].Str());
    }
}

// Turns on the "Active" mark of the button keyed by `name` and turns it off on the others. A name
// without a button leaves none marked but is still stored in the record.
void League::SelectLeagueImage(const std::string& name) {
    LeagueState& state = LeagueData();
    for (const auto& [picture, ref] : state.leagueImagesBts) {
        ButtonUI* button = ref.Get();
        engine::GameObject* mark = button ? button->GetGameObject()->FindChild("Active") : nullptr;
        auto* image = mark ? mark->GetComponent<engine::Image>() : nullptr;
        if (image) image->SetEnabled(picture == name);
    }
    if (state.currentLeague.IsMap()) state.currentLeague.Set("image", JSON(name));
}

// The typed texts enter the record only here. A missing input counts as empty text, so it ends at
// the alert and nothing is sent.
void League::btConfirmLeagueCreation() {
    Global::Sound("click");
    LeagueState& state = LeagueData();
    if (!state.currentLeague.IsMap()) state.currentLeague = JSON::Rec({});
    auto* name = Input(*this, "InputName");
    auto* description = Input(*this, "InputDescription");
    state.currentLeague.Set("name", JSON(name ? name->GetText() : std::string()));
    state.currentLeague.Set("description",
                            JSON(description ? description->GetText() : std::string()));
    if (state.currentLeague["name"].Str().empty() ||
        state.currentLeague["description"].Str().empty()) {
        Msg::Alert("Salvar Liga", "Preencha todos os campos!");
        return;
    }
    CallThenReload(Fn::setLeague, state.currentLeague);
}

}  // namespace vorn
