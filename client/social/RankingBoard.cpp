/*
 * Builds the category bar and fills the ranking rows for the screens that share this layout, and
 * opens the "Menu" and "Home" screens for them. It keeps no state of its own: the caller passes in
 * the objects and templates and keeps the returned button map, which MarkSelected later needs.
 * Rows are found again by name and reused between fillings, so FillRanking hides the old ones
 * before it shows those it needs. Category names come from the server's data, colours and icons
 * from GameStaticData.
 */
#include "client/social/RankingBoard.h"

#include <charconv>
#include <stdexcept>
#include <utility>

#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/GlobalPictures.h"
#include "client/net/Server.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/ScreenUI.h"
#include "client/ui/TreeExtensions.h"
#include "engine/assets/SceneLoader.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

// Categories from 100 up are not subjects with a ranking of their own.
constexpr long kFirstHiddenCategory = 100;

// The whole id must be a number below 100: "12" passes, while "100", "12a" and an empty id do not.
// A number too large for a long is reported as an error by from_chars and is refused as well.
bool InBar(const std::string& id) {
    long value = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), value);
    return error == std::errc() && end == id.data() + id.size() && value < kFirstHiddenCategory;
}

// Walks the path one child at a time and returns the component on the last object, or null as soon
// as a step is missing. For "circle/ico" it finds "circle", then "ico" below it; an empty path
// means the root itself.
template <class T>
T* Part(engine::GameObject* root, std::string_view path) {
    engine::GameObject* object = root;
    while (object && !path.empty()) {
        const auto slash = path.find('/');
        object = object->FindChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return object ? object->GetComponent<T>() : nullptr;
}

void SetText(engine::GameObject* root, std::string_view path, const std::string& value) {
    if (auto* text = Part<engine::Text>(root, path)) text->SetText(value);
}

// Returns the row with this name, or makes one from the template and gives it the name, so that
// the next filling finds it and creates no second one. Null when the row is missing and cannot be
// made.
engine::GameObject* Row(engine::GameObject* area, const RankingBoard::Template& rowTemplate,
                        const std::string& name) {
    if (engine::GameObject* row = area->FindChild(name)) return row;
    if (!rowTemplate) return nullptr;
    engine::GameObject* row = engine::SceneLoader::Instantiate(rowTemplate, area);
    if (row) row->SetName(name);
    return row;
}

void FillRow(engine::GameObject* row, std::int64_t position, const JSON& score,
             const JSON& person) {
    // FillRanking has hidden the area's children, so a reused row must be shown again.
    row->SetActive(true);
    SetText(row, "pos", RankingBoard::Place(position));
    SetText(row, "score", std::to_string(score.AsLong()));
    SetText(row, "name", person["name"].Str());
    if (engine::GameObject* thumb = row->FindChild("thumb")) {
        GlobalPictures::SetThumb(thumb->GetTransform(), person);
    }
}

}  // namespace

// Gives the categories in the order of the server's map, without those InBar refuses. The list is
// empty while the categories are not loaded.
std::vector<JSON> RankingBoard::BarCategories() {
    std::vector<JSON> out;
    const JSON& categories = Server::categories();
    if (!categories.IsMap()) return out;
    for (const auto& [id, category] : *categories.dict()) {
        if (InBar(std::string(id))) out.push_back(category);
    }
    return out;
}

// An unknown id gives a record with that id and an empty name, so a screen can still ask for
// category "0" before the list is there; its title is then blank.
JSON RankingBoard::Category(const std::string& id) {
    const JSON& categories = Server::categories();
    if (categories.IsMap() && categories.HasKey(id)) return categories[id];
    return JSON::Rec({{"id", id}, {"name", ""}});
}

RankingBoard::Buttons RankingBoard::BuildCategoryBar(engine::GameObject* content,
                                                     const Template& buttonTemplate,
                                                     const Pick& pick) {
    Buttons buttons;
    if (!content) return buttons;
    // Removes the old buttons first, so building the bar twice does not double it. This happens
    // even when the template turns out to be missing.
    CoreExtension::ClearChildsImediate(content->GetTransform());
    if (!buttonTemplate) {
        engine::Log::Error("RankingBoard: no category button template");
        return buttons;
    }
    for (const JSON& category : BarCategories()) {
        const std::string id = category["id"].Str();
        engine::GameObject* object = engine::SceneLoader::Instantiate(buttonTemplate, content);
        if (!object) continue;
        object->SetName("cat " + id);
        engine::Color color = engine::Color::White();
        if (auto it = GameStaticData::categoryColors().find(id);
            it != GameStaticData::categoryColors().end()) {
            color = it->second;
        }
        if (auto* circle = Part<engine::Image>(object, "circle")) {
            // The ring is a darker shade of the inner disc: a channel of 1.0 becomes 0.7 and one
            // of 0.5 becomes 0.35, with the alpha unchanged.
            circle->SetColor({color.r * 0.7f, color.g * 0.7f, color.b * 0.7f, color.a});
        }
        if (auto* inner = Part<engine::Image>(object, "circle/Image")) inner->SetColor(color);
        if (auto* ico = Part<engine::Image>(object, "circle/ico")) {
            if (auto it = GameStaticData::categorySprites().find(id);
                it != GameStaticData::categorySprites().end()) {
                ico->SetSprite(it->second);
            }
        }
        SetText(object, "Text", category["name"].Str());
        // "over" lies on the buttons that are not selected. A new bar therefore has no selection
        // until MarkSelected is called.
        if (auto* over = Part<engine::Image>(object, "over")) over->SetEnabled(true);
        auto* button = object->GetComponent<ButtonUI>();
        // Without a ButtonUI the object stays in the bar, but it gets no click and is not in the
        // returned map.
        if (!button) continue;
        button->SetClick([pick, category] {
            Global::Sound("click");
            if (pick) pick(category);
        });
        buttons[id] = button;
    }
    return buttons;
}

// Turns "over" off for the selected id and on for the others. Buttons destroyed since the map was
// built are skipped, and an id not in the map leaves none selected.
void RankingBoard::MarkSelected(const Buttons& buttons, const std::string& selectedId) {
    for (const auto& [id, ref] : buttons) {
        ButtonUI* button = ref.Get();
        if (!button) continue;
        if (auto* over = Part<engine::Image>(button->GetGameObject(), "over")) {
            over->SetEnabled(id != selectedId);
        }
    }
}

// Shows the list again and fills it from the top: the user's own row first, if there is one, then
// the entries in the order received. With no area nothing happens, and a `ranking` that is not a
// list counts as empty.
void RankingBoard::FillRanking(engine::GameObject* area, const Template& rowTemplate,
                               const JSON& ranking, const JSON& me) {
    if (!area) return;
    SetAreaAlpha(area, 1.f);
    // Rows from a longer list stay behind: after 5 entries, a list of 3 uses rows 1 to 3 again,
    // and rows 4 and 5 remain hidden.
    for (engine::GameObject* child : area->GetChildren()) child->SetActive(false);
    if (me.AsBool()) {
        if (engine::GameObject* row = Row(area, rowTemplate, "itemRankMe")) {
            // A row made from the template while others already exist is not first by itself, so
            // it is moved to the top.
            row->SetSiblingIndex(0);
            // Signed out there is no record: an empty node reads null for every key.
            const JSON user = Server::user().IsNullRef() ? JSON() : Server::user();
            // The user's own place comes from the server, since the user may be far below the
            // entries listed; the rows below are numbered by their index.
            FillRow(row, me["position"].AsLong(), me["score"], user);
        }
    }
    const std::size_t count = ranking.IsList() ? ranking.Count() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Names count from 1, so entry 0 uses "itemRank (1)". Rows already in the scene under such
        // names are used before the template is needed.
        const std::string name = "itemRank (" + std::to_string(i + 1) + ")";
        engine::GameObject* row = Row(area, rowTemplate, name);
        if (!row) {
            // With 10 entries and 6 rows but no template, the loop stops at i = 6 and reports 10 -
            // 6 = 4 entries not shown.
            engine::Log::Error("RankingBoard: no row " + name + " and no template: " +
                               std::to_string(count - i) + " entries not shown");
            break;
        }
        const JSON entry = ranking[i];
        FillRow(row, static_cast<std::int64_t>(i + 1), entry["score"], entry);
    }
}

// Fades the area as a whole through its CanvasGroup and leaves the rows' active flags alone.
// Without an area or a group it does nothing.
void RankingBoard::SetAreaAlpha(engine::GameObject* area, float alpha) {
    if (!area) return;
    if (auto* group = area->GetComponent<engine::CanvasGroup>()) group->SetAlpha(alpha);
}

// Falls back to "Home" when the root has no "Menu" screen, so going back still leads somewhere.
void RankingBoard::OpenMenu() {
    try {
        ScreenUI::OpenRootScreen("Menu");
        return;
    } catch (const std::out_of_range&) {
        engine::Log::Warning("RankingBoard: no \"Menu\" screen; opening \"Home\"");
    }
    OpenHome();
}

// The last fallback: if "Home" is missing too, the error is logged and the current screen stays.
void RankingBoard::OpenHome() {
    try {
        ScreenUI::OpenRootScreen("Home");
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("RankingBoard: cannot open \"Home\": ") + e.what());
    }
}

// Writes the place as an ordinal, so 3 becomes "3º".
std::string RankingBoard::Place(std::int64_t position) {
    return std::to_string(position) + "º";
}

}  // namespace vorn
