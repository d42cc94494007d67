/*
 * Reads the catalog's JSON files and refuses the first entry that breaks a rule. Each public
 * method wraps an entry in SeedFields, with its place for error messages, and calls the accessors
 * mostly for their checks, dropping the values. The records are returned as read, so fields that
 * are not checked pass through too. Methods that check references take the results of earlier
 * ones: categories and journey groups come before sponsors, and sponsors before their
 * introductions.
 */
#include "server/content/CatalogReader.h"

#include <set>

#include "server/content/SeedError.h"
#include "server/content/SeedFields.h"

namespace server {

namespace {
// The map is keyed by the id as text, so id 7 is looked up as "7".
bool HasCategory(const Json& categories, int64_t id) {
    return categories.contains(std::to_string(id));
}

bool HasSponsor(const Json& sponsors, int64_t id) {
    for (const Json& sponsor : sponsors) {
        // The default is not reached for a list from Sponsors(), which demands an "id" in each
        // record.
        if (sponsor.value("id", int64_t(0)) == id) return true;
    }
    return false;
}

bool HasJourneyGroup(const Json& publicJourneys, const std::string& title) {
    for (const Json& group : publicJourneys) {
        // The match is exact, including upper and lower case.
        if (group.value("title", "") == title) return true;
    }
    return false;
}

// The unique ids or names of one file.
template <typename Key>
void CheckUnique(std::set<Key>& seen, const Key& key, const SeedFields& fields) {
    // insert() reports false for a key seen before, so the error names the later of two equal
    // entries.
    if (!seen.insert(key).second) fields.Fail("appears twice");
}
}  // namespace

Json CatalogReader::List(const char* name) const {
    const auto file = folder_ / name;
    // A file that is missing or not valid JSON already throws here, which makes each file read
    // through List required unless the caller checks for it first.
    Json content = SeedFields::ReadFile(file);
    if (!content.is_array()) throw SeedError(file.string() + ": must be a list");
    return content;
}

std::string CatalogReader::Where(const char* name, std::size_t index) const {
    // People count from one: index 0 is reported as "entry 1".
    return (folder_ / name).string() + ": entry " + std::to_string(index + 1);
}

Json CatalogReader::Categories() const {
    const Json list = List("categories.json");
    Json categories = Json::object();
    std::set<int64_t> ids;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const SeedFields c(list[i], Where("categories.json", i));
        const int64_t id = c.Int("id");
        // "0" is the general category that devices add themselves.
        if (id <= 0) c.Fail("\"id\" must be 1 or more");
        // Without this check a second record with the same id would silently replace the first in
        // the map below.
        CheckUnique(ids, id, c);
        c.Text("name");
        c.Color("color");
        c.ResourcePath("icon");
        categories[std::to_string(id)] = list[i];
    }
    return categories;
}

Json CatalogReader::PublicJourneys() const {
    const Json list = List("publicJourneys.json");
    std::set<std::string> titles;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const SeedFields g(list[i], Where("publicJourneys.json", i));
        // Titles must be unique because sponsors refer to a group by its title.
        CheckUnique(titles, g.Text("title"), g);
        g.ResourcePath("thumbnail");
        g.Color("color");
        const Json& items = g.Array("items");
        if (items.empty()) g.Fail("\"items\" is empty");
        for (std::size_t k = 0; k < items.size(); ++k) {
            // A failure in the first item of the second group reads "entry 2: item 1" after the
            // file name.
            const SeedFields item(
                items[k], Where("publicJourneys.json", i) + ": item " + std::to_string(k + 1));
            item.Text("name");
            // size() counts bytes, so a letter outside ASCII counts more than once.
            if (item.Text("pin").size() != 6) item.Fail("\"pin\" must be six characters");
            item.OneOf("type", {"quiz", "journey"});
        }
    }
    return list;
}

Json CatalogReader::Sponsors(const Json& categories, const Json& publicJourneys) const {
    const Json list = List("sponsors.json");
    std::set<int64_t> ids;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const SeedFields s(list[i], Where("sponsors.json", i));
        CheckUnique(ids, s.Int("id"), s);
        s.Text("name");
        // Required for each type, but its meaning depends on it: a group title for
        // "publicJourney", six characters for "journey", any text that is not empty for
        // "category".
        const std::string pin = s.Text("pin");
        const std::string type = s.OneOf("type", {"category", "journey", "publicJourney"});
        s.Color("color");
        s.ResourcePath("thumbnail");
        // Required, because Catalog treats a record without an end date as over.
        s.Int("dateEnd");
        // Absent or null is accepted; any other value must be an integer.
        s.OptionalInt("dateStart");
        // "categoryId" is read only for the type "category", so other sponsors may leave it out.
        if (type == "category" && !HasCategory(categories, s.Int("categoryId"))) {
            s.Fail("\"categoryId\" names no category");
        }
        if (type == "publicJourney" && !HasJourneyGroup(publicJourneys, pin)) {
            s.Fail("no public journey group has the title \"" + pin + "\"");
        }
        if (type == "journey" && pin.size() != 6) s.Fail("\"pin\" must be six characters");
        // The pages are optional, but a null "infos" counts as present and is refused by Array().
        if (s.Object().contains("infos")) {
            const Json& infos = s.Array("infos");
            for (std::size_t k = 0; k < infos.size(); ++k) {
                const SeedFields page(
                    infos[k], Where("sponsors.json", i) + ": page " + std::to_string(k + 1));
                page.Text("text");
                page.Text("img");
            }
        }
    }
    return list;
}

Json CatalogReader::SponsorIntros(const Json& sponsors) const {
    const Json list = List("sponsorIntros.json");
    std::set<std::string> keys;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const SeedFields intro(list[i], Where("sponsorIntros.json", i));
        CheckUnique(keys, intro.Text("key"), intro);
        intro.ResourcePath("img");
        intro.Text("text");
        if (intro.Int("timeShowMs") <= 0) intro.Fail("\"timeShowMs\" must be positive");
        intro.Int("dateEnd");
        intro.OptionalInt("dateStart");
        // The condition tests whether an id was given, not whether it is zero: an explicit 0 is
        // looked up like any other id.
        if (auto sponsor = intro.OptionalInt("sponsorId");
            sponsor && !HasSponsor(sponsors, *sponsor)) {
            intro.Fail("\"sponsorId\" names no sponsor");
        }
    }
    return list;
}

Json CatalogReader::Cards(const Json& categories) const {
    const Json list = List("cards.json");
    std::set<int64_t> ids;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const SeedFields card(list[i], Where("cards.json", i));
        CheckUnique(ids, card.Int("id"), card);
        card.Text("title");
        card.Text("description");
        card.ResourcePath("image");
        card.Url("link");
        // A card without a category is accepted; a category that is given must exist.
        if (auto category = card.OptionalInt("categoryId");
            category && !HasCategory(categories, *category)) {
            card.Fail("\"categoryId\" names no category");
        }
    }
    return list;
}

Json CatalogReader::Announcement() const {
    const auto file = folder_ / "popup.json";
    std::error_code ec;
    // With the error code, exists() returns false instead of throwing, so a failed lookup also
    // means no announcement.
    if (!std::filesystem::exists(file, ec)) return nullptr;
    Json popup = SeedFields::ReadFile(file);
    const SeedFields p(popup, file.string());
    p.Text("key");
    p.Int("dateStart");
    p.Int("dateEnd");
    p.Int("dateEndForce");
    p.ResourcePath("image");
    p.Text("text");
    if (p.Object().contains("link")) {
        // A path is made absolute with the server's public address when sent.
        const std::string link = p.Text("link");
        // Text() has refused an empty link, so the first character exists. "/news" is accepted as
        // a path, while "news" must pass Url() and fails.
        if (link[0] != '/') p.Url("link");
    }
    return popup;
}

Json CatalogReader::Promotions() const {
    std::error_code ec;
    // Checked before List(), which would throw for a missing file.
    if (!std::filesystem::exists(folder_ / "promotions.json", ec)) return Json::array();
    Json list = List("promotions.json");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const SeedFields promotion(list[i], Where("promotions.json", i));
        promotion.Text("name");
        promotion.ResourcePath("image");
        promotion.Url("link");
        promotion.OptionalInt("dateStart");
        promotion.Int("dateEnd");
    }
    return list;
}

}  // namespace server
