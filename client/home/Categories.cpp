/*
 * Fills the category page with a sponsor button, a two-column grid split over two areas, one
 * separate category button and a list of public journey groups. FillCategoriesList finds the page
 * and Fill rebuilds it from the data held by Server and GameStaticData. The sponsor is settled
 * before the grid because its visibility changes the height of the upper area. Layout is refreshed
 * later through Global::WaitFrame, and pictures that arrive late reach their buttons through weak
 * references.
 */
#include "client/home/Categories.h"

#include <cctype>
#include <exception>
#include <stdexcept>
#include <utility>

#include "client/core/Fhelper.h"
#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/home/Home.h"
#include "client/net/Server.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/ScrollUI.h"
#include "client/ui/StackerUI.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneFields.h"
#include "engine/assets/SceneLoader.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

constexpr const char* kContent = "ScrollUI/ScrollContent";
constexpr const char* kUpper = "ScrollUI/ScrollContent/areaCategories";
constexpr const char* kLower = "ScrollUI/ScrollContent/areaCategoriesBottom";
constexpr const char* kSponsor = "ScrollUI/ScrollContent/btSponsor";
constexpr const char* kLumeo = "ScrollUI/ScrollContent/btLumeoFas";
constexpr const char* kJourneys = "ScrollUI/ScrollContent/publicJourneysList";
constexpr const char* kJourneysTitle = "ScrollUI/ScrollContent/publicJourneysTitle";

// A null area is accepted, so the result of Part can be passed in unchecked.
void Empty(engine::GameObject* area) {
    if (!area) return;
    for (engine::GameObject* child : area->GetChildren()) engine::Object::DestroyImmediate(child);
}

std::string Upper(std::string text) {
    // Category names are Portuguese: the accented letters of the catalogue
    // (two-byte UTF-8 in the Latin-1 block) are upper-cased too.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == 0xC3 && i + 1 < text.size()) {
            auto next = static_cast<unsigned char>(text[i + 1]);
            // In this block a capital lies 0x20 below its small letter: "ç" is C3 A7 and becomes
            // C3 87, "Ç". B7 is the division sign, which would turn into the multiplication sign,
            // and BF (ÿ) is left out because its capital lies outside the block.
            if (next >= 0xA0 && next <= 0xBE && next != 0xB7)
                next = static_cast<unsigned char>(next - 0x20);
            out += static_cast<char>(c);
            out += static_cast<char>(next);
            ++i;
            continue;
        }
        // c is unsigned, as toupper must not be given the negative value a plain char could hold
        // for bytes above 0x7F.
        out += static_cast<char>(std::toupper(c));
    }
    return out;
}

// The buttons of the page draw their caption and icon in children of their
// own ("label", "icon"), sized by the scene whatever size a downloaded
// picture has; the skin draws the background in the button's main colour.
void SetIcon(ButtonUI* bt, GameStaticData::SpritePtr sprite) {
    // A null sprite changes nothing, so a button without a picture keeps the icon it already had.
    if (!bt || !sprite) return;
    bt->icon = sprite;
    if (engine::GameObject* icon = Fhelper::f("icon", bt->GetGameObject()).Get(0)) {
        if (auto* image = icon->GetComponent<engine::Image>()) image->SetSprite(std::move(sprite));
    }
}

// Sets caption, colour and icon first and calls UpdateSkin last, so that the skin is drawn from
// the new values. The label and icon children are optional, but bt itself must not be null.
void Dress(ButtonUI* bt, const std::string& text, GameStaticData::SpritePtr sprite,
           engine::Color colour) {
    bt->text = text;
    bt->mainColor = colour;
    if (engine::GameObject* label = Fhelper::f("label", bt->GetGameObject()).Get(0)) {
        if (auto* caption = label->GetComponent<engine::Text>()) caption->SetText(text);
    }
    SetIcon(bt, std::move(sprite));
    bt->UpdateSkin();
}

// Meant for sprite callbacks, which may run after the page was refilled and the button destroyed;
// the weak reference then yields null and nothing happens.
void SetIconAndRedraw(const engine::WeakRef<ButtonUI>& button, GameStaticData::SpritePtr sprite) {
    ButtonUI* bt = button.Get();
    if (!bt || !sprite) return;
    SetIcon(bt, std::move(sprite));
    bt->UpdateSkin();
}

}  // namespace

// The first UPPER_COUNT ids go to the upper area and the rest to the lower one, in this order.
// "enem" is not looked up in the catalogue: FillGrid makes its record itself.
const std::vector<std::string> Categories::GRID_ORDER = {"4", "1",  "3",    "2",  "14",
                                                         "9", "12", "enem", "13", "10"};

Categories::~Categories() = default;

// Looks the path up below this page's own object. The result is null when the page has no object
// or the path is not found, so callers check it.
engine::GameObject* Categories::Part(const std::string& path) const {
    return GetGameObject() ? Fhelper::f(path, GetGameObject()).Get(0) : nullptr;
}

void Categories::LoadFields(const engine::SceneFields& fields) {
    ScreenUI::LoadFields(fields);
    // A template is replaced only when the scene data has the field; FillGrid and
    // FillPublicJourneys stop early when theirs is not set.
    if (fields.Has("btCategory")) btCategory_ = fields.GetTemplate("btCategory");
    if (fields.Has("btPublicJourneyGroup")) {
        btPublicJourneyGroup_ = fields.GetTemplate("btPublicJourneyGroup");
    }
}

void Categories::OpenScreen() {
    ResetScrolls();
    ScreenUI::OpenScreen();
}

void Categories::FillCategoriesList() {
    Categories* page = instance();
    if (!page) {
        engine::Log::Warning("FillCategoriesList: no categories page");
        return;
    }
    page->Fill();
}

// Can be called repeatedly: the areas are emptied first, and the fixed buttons are dressed again
// in place.
void Categories::Fill() {
    Empty(Part(kUpper));
    Empty(Part(kLower));
    float spacing = 0.f;
    if (engine::GameObject* content = Part(kContent)) {
        if (auto* stack = content->GetComponent<StackerUI>()) spacing = stack->spacing;
    }
    FillSponsor();
    // Read only after FillSponsor, which is what switches this button on or off.
    const engine::GameObject* sponsor = Part(kSponsor);
    FillGrid(spacing, sponsor && sponsor->IsActiveSelf());

    if (engine::GameObject* lumeo = Part(kLumeo)) {
        auto* bt = lumeo->GetComponent<ButtonUI>();
        const bool known = Server::categories().HasKey(LUMEO_CATEGORY);
        if (!known) {
            engine::Log::Warning("FillCategoriesList: the catalogue has no category " +
                                 std::string(LUMEO_CATEGORY) + "; its button is hidden");
        }
        lumeo->SetActive(known);
        if (bt && known) {
            const auto sprite = GameStaticData::categorySprites().find(LUMEO_CATEGORY);
            const auto colour = GameStaticData::categoryColors().find(LUMEO_CATEGORY);
            Dress(
                bt, Upper(Server::categories()[LUMEO_CATEGORY]["name"].Str()),
                sprite != GameStaticData::categorySprites().end() ? sprite->second : nullptr,
                colour != GameStaticData::categoryColors().end() ? colour->second : bt->mainColor);
            // The category is looked up again at the tap, so the button opens the catalogue's
            // current record, unlike the grid buttons, which keep the record they were built with.
            bt->SetClick([this] {
                ClearScreenCategoryStack();
                OpenCategory(Server::categories()[LUMEO_CATEGORY]);
            });
        }
    }
    FillPublicJourneys();

    // The page may be gone by the time the callback runs, hence the weak reference. The updates go
    // from the inside out: the journeys list, then the content that holds it, then the scroll view
    // around both, so each outer step sees the inner one already updated.
    engine::WeakRef<Categories> self = this;
    Global::WaitFrame([self] {
        Categories* page = self.Get();
        if (!page) return;
        if (engine::GameObject* list = page->Part(kJourneys)) {
            if (auto* stack = list->GetComponent<StackerUI>()) stack->UpdateUI(true);
        }
        if (engine::GameObject* content = page->Part(kContent)) {
            if (auto* stack = content->GetComponent<StackerUI>()) stack->UpdateUI(true);
        }
        if (engine::GameObject* view = page->Part("ScrollUI")) {
            if (auto* scroll = view->GetComponent<ScrollUI>()) scroll->UpdateUI(true);
        }
    });
}

void Categories::FillSponsor() {
    engine::GameObject* button = Part(kSponsor);
    if (!button) return;
    // Stays null unless a sponsor passes every check below; the last line of the method shows the
    // button only when it is not null.
    JSON sponsor = JSON::Null();
    const JSON& sponsors = Server::sponsors();
    if (!sponsors.IsNullRef() && sponsors.IsList() && sponsors.Count() > 0) sponsor = sponsors[0];
    if (!sponsor.IsNull()) {
        const JSON end = sponsor["dateEnd"];
        // A sponsor without dateEnd does not expire, and one whose end equals the current time is
        // still shown.
        if (!end.IsNull() && end.AsLong() < Global::GetJsTime()) sponsor = JSON::Null();
    }
    // A sponsor that points to a public journey is dropped when its pin leads to no journey, as a
    // tap would have nothing to open.
    if (!sponsor.IsNull() && sponsor["type"] == "publicJourney" &&
        Server::GetSponsorPublicJourney(sponsor["pin"].Str()).IsNull()) {
        sponsor = JSON::Null();
    }
    if (!sponsor.IsNull() && !Server::sponsorSprites().empty()) {
        try {
            auto* bt = button->GetComponent<ButtonUI>();
            if (!bt) throw std::runtime_error("no ButtonUI on btSponsor");
            Dress(bt, sponsor["name"].Str(), Server::sponsorSprites()[0],
                  Global::HexColor(sponsor["color"].Str()));
            engine::WeakRef<ButtonUI> weak = bt;
            // Sprite 0 may be replaced after the button is dressed; this callback then swaps the
            // icon and redraws the skin.
            Server::SetSponsorSpriteCallEnded(0, [weak](GameStaticData::SpritePtr sprite) {
                SetIconAndRedraw(weak, std::move(sprite));
            });
            bt->SetClick([this, sponsor] { BtSponsor(sponsor); });
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("ERROR IN FillCategoriesList set sponsor bt: ") +
                               e.what());
            // A failure while dressing hides the button instead of leaving it half set up, and the
            // rest of the page is still filled.
            sponsor = JSON::Null();
        }
    } else {
        sponsor = JSON::Null();
    }
    button->SetActive(!sponsor.IsNull());
}

void Categories::FillGrid(float stackSpacing, bool sponsorShown) {
    engine::GameObject* upper = Part(kUpper);
    engine::GameObject* lower = Part(kLower);
    if (!upper || !lower || !btCategory_) {
        engine::Log::Error("FillCategoriesList: the page lacks its areas or its btCategory");
        return;
    }
    const float width = rectTransform ? rectTransform->GetRect().width : 720.f;
    // Holds the height of the last button placed; the area heights below use it for all their
    // rows.
    float h = 0.f;
    // Buttons placed so far in the upper and lower area. Only buttons really made are counted, so
    // a category left out leaves no gap: the next one takes its cell.
    int placed[2] = {0, 0};
    for (std::size_t i = 0; i < GRID_ORDER.size(); ++i) {
        const std::string& id = GRID_ORDER[i];
        const bool isUpper = i < UPPER_COUNT;
        JSON record = JSON::Null();
        if (id == "enem") {
            record = JSON::Rec({{"id", "enem"}, {"name", "enem"}});
        } else if (Server::categories().HasKey(id)) {
            record = Server::categories()[id];
        } else {
            // Its button would open a mode choice with no category: left out.
            engine::Log::Warning("FillCategoriesList: the catalogue has no category " + id +
                                 "; its button is left out");
        }
        if (!record.IsNull()) {
            engine::GameObject* object =
                engine::SceneLoader::Instantiate(btCategory_, isUpper ? upper : lower);
            auto* bt = object ? object->GetComponent<ButtonUI>() : nullptr;
            if (bt) {
                object->SetName("btCategory_" + id);
                const auto sprite = GameStaticData::categorySprites().find(id);
                const auto colour = GameStaticData::categoryColors().find(id);
                Dress(bt, Upper(record["name"].Str()),
                      sprite != GameStaticData::categorySprites().end() ? sprite->second : nullptr,
                      colour != GameStaticData::categoryColors().end() ? colour->second
                                                                       : bt->mainColor);
                if (engine::GameObject* ribbon = Fhelper::f("faixa", object).Get(0)) {
                    ribbon->SetActive(id == "1");
                }
                engine::RectTransform* rect = object->GetTransform();
                h = rect->GetRect().height;
                // k is the cell within the area: k % 2 is the column and k / 2 the row. Even cells
                // have their pivot on the right edge at x = -1, odd ones on the left edge at x =
                // 1, leaving a gap of 2 between the columns. With a page width of 720 each button
                // is 357 wide, and k = 3 lands in the right column at y = -(h + 2).
                const int k = placed[isUpper ? 0 : 1]++;
                rect->SetPivot({static_cast<float>((k + 1) % 2), 1.f});
                rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                                width * 0.5f - 3.f);
                rect->SetAnchoredPosition({(static_cast<float>(k % 2) - 0.5f) * 2.f,
                                           -(h + 2.f) * static_cast<float>(k / 2)});
                // A tap on the grid starts a new path: steps left from an
                // earlier one (a match that could not start) must not come
                // back with the next back key.
                if (id == "enem") {
                    bt->SetClick([this] {
                        ClearScreenCategoryStack();
                        EnemCategoryScreen();
                    });
                } else {
                    // The record is captured by value, because the loop variable is gone when the
                    // tap comes.
                    bt->SetClick([this, record] {
                        ClearScreenCategoryStack();
                        OpenCategory(record);
                    });
                }
            }
        }
        // Done as the loop passes the last upper id, while h still comes from the upper buttons.
        // The height is two rows, less one stack spacing when the sponsor is hidden: with h = 100
        // and a spacing of 10 it is 204 with the sponsor and 194 without.
        if (i + 1 == UPPER_COUNT) {
            const float s = sponsorShown ? 0.f : stackSpacing;
            upper->GetTransform()->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                                             (h + 2.f) * 2.f - s);
        }
    }
    // Rounds up so that an odd last button gets its own row: 5 buttons make 3 rows.
    const int rows = (placed[1] + 1) / 2;
    lower->GetTransform()->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                                     (h + 2.f) * static_cast<float>(rows));
}

void Categories::FillPublicJourneys() {
    engine::GameObject* list = Part(kJourneys);
    if (!list) return;
    // The old list is emptied and its title hidden before the data is checked, so missing data
    // leaves no stale buttons behind.
    Empty(list);
    // The list's title shows only over a list.
    engine::GameObject* title = Part(kJourneysTitle);
    if (title) title->SetActive(false);
    const JSON& groups = Server::publicJourneys();
    if (groups.IsNullRef() || !groups.IsList() || !btPublicJourneyGroup_) return;
    for (std::size_t i = 0; i < groups.Count(); ++i) {
        const JSON group = groups[i];
        // Groups without a colour get no button, but i still counts them, which keeps it in step
        // with the sprite list and the callback index.
        if (group["color"].Str().empty()) continue;
        engine::GameObject* object = engine::SceneLoader::Instantiate(btPublicJourneyGroup_, list);
        auto* bt = object ? object->GetComponent<ButtonUI>() : nullptr;
        if (!bt) continue;
        object->SetName("btPublicJourneyGroup_" + std::to_string(i));
        // Shown only once a button exists, so a list whose groups were all skipped keeps its title
        // hidden.
        if (title) title->SetActive(true);
        Dress(
            bt, group["title"].Str(),
            i < Server::publicJourneySprites().size() ? Server::publicJourneySprites()[i] : nullptr,
            Global::HexColor(group["color"].Str()));
        engine::WeakRef<ButtonUI> weak = bt;
        // The callback carries the index and not the sprite, so it reads the list as it stands
        // when called and checks the size again.
        Server::SetPublicJourneySpriteCallEnded(i, [weak, i] {
            try {
                if (i < Server::publicJourneySprites().size()) {
                    SetIconAndRedraw(weak, Server::publicJourneySprites()[i]);
                }
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("ERROR IN publicJourneySpritesCallEnded: ") +
                                   e.what() + " STACKTRACE: " + Global::StackTrace());
            }
        });
        bt->SetClick([group] { Home::OpenSelectPublicJourney(group); });
    }
}

void Categories::RegisterTypes() {
    engine::ComponentRegistry::Register<Categories>()
        .Method("EnemCategoryScreen", &Categories::EnemCategoryScreen)
        .Method("BtEnemCategory", &Categories::BtEnemCategory)
        .Method("BtEnemBack", &Categories::BtEnemBack)
        .Method("OpenNumRoundsSingle", &Categories::OpenNumRoundsSingle)
        .Method("BtCreate", &Categories::BtCreate);
}

}  // namespace vorn
