#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/data/JSON.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class GameObject;
class SceneTemplate;
}  // namespace engine

namespace vorn {

class ButtonUI;

// The layout the game-wide ranking and a league's ranking share: the bar of
// category buttons and the ranking area ("areaRank") with the user's own
// place above the rows.
class RankingBoard {
  public:
    using Template = std::shared_ptr<const engine::SceneTemplate>;
    using Buttons = std::map<std::string, engine::WeakRef<ButtonUI>>;
    using Pick = std::function<void(const JSON& category)>;

    // The categories that get a button: those of the category table whose id,
    // read as an integer, is below 100, in table order.
    static std::vector<JSON> BarCategories();
    // The category record of `id`; an empty record when there is none.
    static JSON Category(const std::string& id);

    // Empties `content` at once and fills it with one button per bar
    // category, made from `buttonTemplate`; a click plays the click sound and
    // calls `pick` with the category. Returns the buttons by category id.
    // The category's picture keeps the size the template gives "circle/ico":
    // the bundled pictures are drawn at twice the size of a button.
    static Buttons BuildCategoryBar(engine::GameObject* content, const Template& buttonTemplate,
                                    const Pick& pick);
    // The "over" overlay on every button but the selected one.
    static void MarkSelected(const Buttons& buttons, const std::string& selectedId);

    // Fills `area`: every child deactivated, then "itemRankMe" when `me` is
    // true and "itemRank (1)", "itemRank (2)", ... for the entries. Rows the
    // area lacks are made from `rowTemplate`; without one the list is cut
    // there, with an error in the log.
    static void FillRanking(engine::GameObject* area, const Template& rowTemplate,
                            const JSON& ranking, const JSON& me);
    // The area's opacity (hidden while a ranking loads).
    static void SetAreaAlpha(engine::GameObject* area, float alpha);

    // The root-level screen "Menu"; "Home" while the app has no menu.
    static void OpenMenu();
    // "Home", as screens do after a failed load.
    static void OpenHome();

    // "12º".
    static std::string Place(std::int64_t position);
};

}  // namespace vorn
