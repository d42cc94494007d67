/*
 * Builds in-memory lists from the catalogue records in global storage and fetches their pictures
 * for the screens. UpdateCatalogLists builds only the lists that are still null, and storing new
 * sponsors or public journeys sets those back to null, so the next update rebuilds them.
 * Categories, sponsors and journeys show a blank sprite until their picture arrives, while a
 * sponsor introduction joins its list only once its picture is there. Picture callbacks carry the
 * number of the build that asked, which lets them recognise that the list has since been replaced.
 * All of it shares one unlocked state object, relying on the main-thread rule of Server.
 */
#include "client/net/ServerCatalog.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include "client/core/ExternalAssets.h"
#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/GlobalLog.h"
#include "client/data/LocalStorage.h"
#include "client/net/Server.h"
#include "engine/picture/Texture.h"
#include "engine/platform/Guard.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace {

// The state behind the accessors of the same names.
struct ServerCatalogState {
    // For each list here null means "not built yet", which is what UpdateCatalogLists tests; an
    // empty list counts as built and is not tried again.
    JSON categories = JSON::Null();
    JSON sponsors = JSON::Null();
    // Runs parallel to sponsors: position i holds the picture of record i, blank until it arrives
    // and for a record without an address.
    std::vector<ServerCatalog::SpritePtr> sponsorSprites;
    // Also parallel to sponsors; an entry stays empty until a screen sets it, and an empty entry
    // is skipped when the picture arrives.
    std::vector<ServerCatalog::SponsorSpriteReady> sponsorSpritesCallEnded;
    JSON sponsorIntros = JSON::Null();
    // Parallel to sponsorIntros, but both grow in the order the pictures arrive, which may differ
    // from the order of the source records.
    std::vector<ServerCatalog::SpritePtr> sponsorIntrosImg;
    std::int64_t numSponsorIntrosLoading = 0;
    JSON publicJourneys = JSON::Null();
    std::vector<ServerCatalog::SpritePtr> publicJourneySprites;
    std::vector<ServerCatalog::OnSpriteReady> publicJourneySpritesCallEnded;
    JSON cards = JSON::Null();
    // Raised by every rebuild of a list (and by Reset), so that a picture
    // asked for by an older build is dropped when it arrives.
    std::uint64_t sponsorsBuild = 0;
    std::uint64_t introsBuild = 0;
    std::uint64_t journeysBuild = 0;
    std::uint64_t categoriesBuild = 0;
};
ServerCatalogState state;

// The picture address of a record; nullopt when it has none to ask for.
std::optional<std::string> PictureAddress(const JSON& record, const char* key) {
    // A value that is not a string, or an empty one, counts as no address, so the callers never
    // pass such a value to ExternalAssets.
    const JSON value = record[key];
    if (value.type() != JSONTYPE::SRT || value.Str().empty()) return std::nullopt;
    return value.Str();
}

// Appends a copy of `value` as a child of `list`, so that a change made
// through the list's elements refreshes the list's text.
void Append(const JSON& list, const JSON& value) {
    // The empty element makes room first, then the value goes into the last position: with two
    // elements present, Add raises the count to 3 and Set writes position 2.
    list.Add(JSON());
    list.Set(list.Count() - 1, value);
}

// Throws so that a value of the wrong kind ends in the calling setter's catch block, which leaves
// an empty list behind.
void RequireList(const JSON& value, const char* what) {
    if (!value.IsList()) throw std::runtime_error(std::string(what) + " is not a list");
}

// Runs a screen's ready-callback; what it throws stays with that screen.
template <class F>
void RunReady(const char* label, F&& f) {
    engine::Guarded(label, std::forward<F>(f));
}

}  // namespace

// ----- State -----------------------------------------------------------------

JSON& ServerCatalog::categories() {
    return state.categories;
}
// The reference is writable, but a change made through it touches neither the build number nor the
// two parallel vectors; ClearSponsors resets all of them together.
JSON& ServerCatalog::sponsors() {
    return state.sponsors;
}
const std::vector<ServerCatalog::SpritePtr>& ServerCatalog::sponsorSprites() {
    return state.sponsorSprites;
}
// Positions exist only after SetSponsors has built the list, and a rebuild discards the callbacks.
// A callback set after its picture has arrived is not run for it, so a screen should also look at
// sponsorSprites().
bool ServerCatalog::SetSponsorSpriteCallEnded(std::size_t position, SponsorSpriteReady ready) {
    if (position >= state.sponsorSpritesCallEnded.size()) return false;
    state.sponsorSpritesCallEnded[position] = std::move(ready);
    return true;
}
JSON& ServerCatalog::sponsorIntros() {
    return state.sponsorIntros;
}
const std::vector<ServerCatalog::SpritePtr>& ServerCatalog::sponsorIntrosImg() {
    return state.sponsorIntrosImg;
}
std::int64_t ServerCatalog::numSponsorIntrosLoading() {
    return state.numSponsorIntrosLoading;
}
// Leaves sponsorIntros and the build number alone, so a picture still on its way for the current
// build is added to these pictures and lowers this count.
void ServerCatalog::SetSponsorIntrosLoading(std::vector<SpritePtr> pictures, std::int64_t loading) {
    state.sponsorIntrosImg = std::move(pictures);
    state.numSponsorIntrosLoading = loading;
}
JSON& ServerCatalog::publicJourneys() {
    return state.publicJourneys;
}
const std::vector<ServerCatalog::SpritePtr>& ServerCatalog::publicJourneySprites() {
    return state.publicJourneySprites;
}
// Follows the rules of SetSponsorSpriteCallEnded, except that the callback takes no picture; it
// reads its slot in publicJourneySprites().
bool ServerCatalog::SetPublicJourneySpriteCallEnded(std::size_t position, OnSpriteReady ready) {
    if (position >= state.publicJourneySpritesCallEnded.size()) return false;
    state.publicJourneySpritesCallEnded[position] = std::move(ready);
    return true;
}
JSON& ServerCatalog::cards() {
    return state.cards;
}

// ----- Pictures ------------------------------------------------------------------

ServerCatalog::SpritePtr ServerCatalog::BlankSprite() {
    // One blank per white texture: every placeholder is the same picture.
    static std::shared_ptr<const engine::Texture> madeFrom;
    // Kept together with the texture it was made from, so that a change of white texture can be
    // noticed.
    static SpritePtr blank;
    std::shared_ptr<const engine::Texture> white = GameStaticData::whiteTex();
    if (!white) {
        // Stands in while GameStaticData has no white texture; it is made once, so repeated calls
        // in that phase still return the same sprite.
        static const std::shared_ptr<const engine::Texture> pixel =
            engine::Texture::FromPixels(1, 1, {255, 255, 255, 255}, "white");
        white = pixel;
    }
    // Once the real white texture replaces the pixel, madeFrom differs and a new blank is made.
    // Placeholders handed out earlier keep the old sprite, so two blanks may be different objects.
    if (!blank || madeFrom != white) {
        blank = engine::Sprite::Create("blank", white);
        madeFrom = white;
    }
    return blank;
}

// Returns null both for a missing texture and for a sprite that cannot be created. The picture
// callbacks take null as a sign to leave the current sprite in place.
ServerCatalog::SpritePtr ServerCatalog::WholePicture(
    const std::string& name, const std::shared_ptr<const engine::Texture>& texture) {
    if (!texture) return nullptr;
    try {
        return engine::Sprite::Create(name, texture);
    } catch (const std::exception& e) {
        engine::Log::Error("Picture " + name + ": " + e.what());
        return nullptr;
    }
}

// ----- Categories ----------------------------------------------------------------

void ServerCatalog::SetCategories(const JSON& categoriesOriginal) {
    engine::Log::Info("Server.SetCategories");
    const std::uint64_t build = ++state.categoriesBuild;
    // Assigned to the state before it is filled, which relies on the copy sharing its contents
    // with `built`. The general category is therefore present even when the source is no
    // dictionary and the method returns early.
    const JSON built = JSON::Dict();
    built.Set("0", JSON::Rec({{"id", "0"}, {"name", "Geral"}}));
    state.categories = built;
    const auto& source = categoriesOriginal.dict();
    if (!source) return;
    for (const auto& entry : *source) {
        const std::string& id = entry.first;
        const JSON& record = entry.second;
        // "0" is the general category, built in above.
        if (id == "0") {
            engine::Log::Warning("Server.SetCategories: ignored a stored category \"0\"");
            continue;
        }
        built.Set(id, record);
        const JSON color = record["color"];
        // Without a colour text the category keeps whatever colour GameStaticData already has for
        // that id.
        if (color.AsBool() && !color.Str().empty()) {
            GameStaticData::SetCategoryColor(id, Global::HexColor(color.Str()));
        }
        // An id that already has a sprite is not downloaded; its record and colour have been taken
        // over by this point.
        if (GameStaticData::categorySprites().contains(id)) continue;
        const SpritePtr placeholder = BlankSprite();
        // Registered before the request, because a cached picture may answer inside the call and
        // must find the placeholder it replaces.
        GameStaticData::SetCategorySprite(id, placeholder);
        const std::string path = "/categories/" + id + ".png";
        ExternalAssets::GetResourceImage(
            path,
            [build, id, path, placeholder](ExternalAssets::TexturePtr texture) {
                if (build != state.categoriesBuild) return;
                SpritePtr picture = WholePicture(path, texture);
                if (!picture) return;
                // A built-in icon that arrived meanwhile stays.
                const auto& sprites = GameStaticData::categorySprites();
                auto it = sprites.find(id);
                // Compares with the captured placeholder, not with a fresh BlankSprite(), which
                // may have become another object by now. Any other sprite under this id was set by
                // someone else and wins.
                if (it != sprites.end() && it->second != placeholder) return;
                GameStaticData::SetCategorySprite(id, std::move(picture));
            },
            true);
    }
}

// ----- Sponsors --------------------------------------------------------------------

void ServerCatalog::SetSponsors(const JSON& raw) {
    engine::Log::Info("Server.SetSponsors");
    // Null means nothing is stored: the present list and its downloads are left untouched, and a
    // list not yet built stays open for the next update.
    if (raw.IsNull()) return;
    // Raised before the check of the input, so pictures of the previous list are dropped even when
    // this build fails.
    const std::uint64_t build = ++state.sponsorsBuild;
    try {
        RequireList(raw, "sponsors");
        state.sponsors = raw;
        state.sponsorSprites.clear();
        state.sponsorSpritesCallEnded.clear();
        const JSONList records = raw.As<JSONList>();
        for (std::size_t i = 0; i < records.size(); ++i) {
            // Both vectors get their entry before the address check and the request. That keeps
            // position i equal to record i when a record has no picture, and gives a picture that
            // answers at once a slot to write to.
            state.sponsorSprites.push_back(BlankSprite());
            state.sponsorSpritesCallEnded.emplace_back();
            const auto address = PictureAddress(records[i], "thumbnail");
            if (!address) continue;
            ExternalAssets::GetResourceImage(
                *address,
                [build, i, name = *address](ExternalAssets::TexturePtr texture) {
                    // The build number ties i to the right list. If build 3 asked for position 0
                    // and a clear and a rebuild moved the number to 5, the late picture would
                    // otherwise land on another sponsor.
                    if (build != state.sponsorsBuild || i >= state.sponsorSprites.size()) return;
                    SpritePtr picture = WholePicture(name, texture);
                    if (!picture) return;
                    state.sponsorSprites[i] = picture;
                    // Copied: the callback may replace itself.
                    if (SponsorSpriteReady ready = state.sponsorSpritesCallEnded[i]) {
                        RunReady("sponsorSpritesCallEnded", [&] { ready(picture); });
                    }
                },
                true);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("ERROR IN SetSponsor: ") + e.what() +
                           GlobalLog::StackTrace());
        // Downloads already started by the failed build would write into the emptied vectors, so
        // they are invalidated too.
        ++state.sponsorsBuild;
        // An empty list instead of null stops UpdateCatalogLists from repeating the failure on
        // each call; ClearSponsors opens it for another try.
        state.sponsors = JSON::List();
        state.sponsorSprites.clear();
        state.sponsorSpritesCallEnded.clear();
    }
}

// ----- Sponsor introductions ------------------------------------------------------

void ServerCatalog::SetSponsorIntros(const JSON& list) {
    if (list.IsNull()) return;
    // Pictures of an earlier build are dropped when they arrive, so its
    // count goes too.
    const std::uint64_t build = ++state.introsBuild;
    state.sponsorIntros = JSON::List();
    state.sponsorIntrosImg.clear();
    state.numSponsorIntrosLoading = 0;
    try {
        RequireList(list, "sponsorIntros");
        const std::int64_t now = Global::GetJsTime();
        for (const JSON& intro : list.As<JSONList>()) {
            // An introduction ending exactly now is still kept: with now at 1000, a dateEnd of
            // 1000 passes and 999 is skipped.
            if (intro["dateEnd"].AsLong() < now) continue;
            const auto address = PictureAddress(intro, "img");
            if (!address) continue;
            // Counted before asking: a cached picture answers at once.
            ++state.numSponsorIntrosLoading;
            ExternalAssets::GetResourceImage(
                *address,
                [build, intro, name = *address](ExternalAssets::TexturePtr texture) {
                    if (build != state.introsBuild) return;
                    SpritePtr picture = WholePicture(name, texture);
                    if (!picture) return;
                    // Record and picture are appended together, so the same position in both lists
                    // belongs to the same introduction.
                    Append(state.sponsorIntros, intro);
                    state.sponsorIntrosImg.push_back(std::move(picture));
                    --state.numSponsorIntrosLoading;
                },
                true);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("ERROR IN SetSponsorIntros: ") + e.what() +
                           GlobalLog::StackTrace());
        ++state.introsBuild;
        state.sponsorIntros = JSON::List();
        state.sponsorIntrosImg.clear();
    }
}

// ----- Public journeys -------------------------------------------------------------

void ServerCatalog::SetPublicJourneys(const JSON& raw) {
    engine::Log::Info("Server.SetPublicJourneys");
    // Unlike SetSponsors, this does nothing when a list is already built, even an empty one left
    // by a failure. New data takes effect only after ClearPublicJourneys.
    if (raw.IsNull() || !state.publicJourneys.IsNullRef()) return;
    const std::uint64_t build = ++state.journeysBuild;
    try {
        RequireList(raw, "publicJourneys");
        state.publicJourneys = raw;
        state.publicJourneySprites.clear();
        state.publicJourneySpritesCallEnded.clear();
        const JSONList records = raw.As<JSONList>();
        for (std::size_t i = 0; i < records.size(); ++i) {
            state.publicJourneySprites.push_back(BlankSprite());
            state.publicJourneySpritesCallEnded.emplace_back();
            const auto address = PictureAddress(records[i], "thumbnail");
            if (!address) continue;
            ExternalAssets::GetResourceImage(
                *address,
                [build, i, name = *address](ExternalAssets::TexturePtr texture) {
                    if (build != state.journeysBuild || i >= state.publicJourneySprites.size())
                        return;
                    SpritePtr picture = WholePicture(name, texture);
                    if (!picture) return;
                    // The slot is filled before the callback runs, since the callback gets no
                    // argument and has to find the new picture there.
                    state.publicJourneySprites[i] = std::move(picture);
                    // Works on a copy, so a callback may set another one for the same position
                    // while it runs.
                    if (OnSpriteReady ready = state.publicJourneySpritesCallEnded[i]) {
                        RunReady("publicJourneySpritesCallEnded", ready);
                    }
                },
                true);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("ERROR IN SetPublicJourneys: ") + e.what() +
                           " STACKTRACE: " + GlobalLog::StackTrace());
        ++state.journeysBuild;
        state.publicJourneys = JSON::List();
        state.publicJourneySprites.clear();
        state.publicJourneySpritesCallEnded.clear();
    }
}

// Matches the title exactly, including case, and returns the first of several equal ones. An
// unbuilt list gives null silently; a title not found gives null with a warning.
JSON ServerCatalog::GetSponsorPublicJourney(std::string_view title) {
    if (state.publicJourneys.IsNullRef()) return JSON::Null();
    for (const JSON& journey : state.publicJourneys.As<JSONList>()) {
        const JSON journeyTitle = journey["title"];
        if (journeyTitle.type() == JSONTYPE::SRT && journeyTitle.Str() == title) return journey;
    }
    engine::Log::Warning("PublicJourneyList for Sponsor pin:" + std::string(title) + " not found");
    return JSON::Null();
}

// ----- Cards -----------------------------------------------------------------------

void ServerCatalog::SetCards(const JSON& cardsO) {
    engine::Log::Info("Server.SetCards");
    // Without stored cards the list stays unbuilt, so the next update
    // builds it from the cards a synchronisation stores.
    if (cardsO.IsNull()) return;
    try {
        RequireList(cardsO, "cards");
        // Filled completely before it replaces state.cards, so a failure while copying never
        // exposes a half-built list.
        const JSON built = JSON::List();
        for (const JSON& card : cardsO.As<JSONList>()) Append(built, card);
        state.cards = built;
        for (const JSON& card : built.As<JSONList>()) {
            if (const auto address = PictureAddress(card, "image")) {
                // No handler is passed, so the card list neither waits for the image nor learns
                // how the request ended.
                ExternalAssets::GetResourceData(*address, nullptr, false);
            }
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("ERROR IN SetCards: ") + e.what());
        state.cards = JSON::List();
    }
}

// ----- Wiring ------------------------------------------------------------------------

void ServerCatalog::UpdateCatalogLists() {
    LocalStorage* global = Server::globalStorage();
    // Without global storage an empty dictionary takes its place, so the default categories below
    // are still built.
    const JSON stored = global ? global->data : JSON::Dict();
    if (!stored["categories"].AsBool()) {
        engine::Log::Warning(
            "globalStorage.data[categories] WAS NULL!!!! : using defaultCategoriesJSONstring");
        stored.Set("categories", JSON::Parse(GameStaticData::defaultCategoriesJSONstring));
    }
    // Each setter gets a clone because some keep the value they are given; an edit through
    // sponsors(), for instance, must not reach the stored data.
    if (state.categories.IsNullRef()) SetCategories(stored["categories"].Clone());
    if (state.sponsors.IsNullRef()) SetSponsors(stored["sponsors"].Clone());
    if (state.sponsorIntros.IsNullRef()) SetSponsorIntros(stored["sponsorIntros"].Clone());
    if (state.publicJourneys.IsNullRef()) SetPublicJourneys(stored["publicJourneys"].Clone());
    if (state.cards.IsNullRef()) SetCards(stored["cards"].Clone());
}

// Only clears; the rebuild comes with the next UpdateCatalogLists, so the new value must be in
// storage by then. Other keys leave their built lists as they are.
void ServerCatalog::OnCatalogStored(std::string_view key) {
    if (key == "sponsors") {
        ClearSponsors();
    } else if (key == "publicJourneys") {
        ClearPublicJourneys();
    }
}

// Connects this class to Server: one hook is told which key was stored, the other rebuilds the
// cleared lists.
void ServerCatalog::Install() {
    Server::SetOnCatalogStored(OnCatalogStored);
    Server::SetUpdateCatalogLists(UpdateCatalogLists);
}

// The build number must rise along with the clearing, or a picture still on its way could enter
// the next list at the same position.
void ServerCatalog::ClearSponsors() {
    ++state.sponsorsBuild;
    state.sponsors = JSON::Null();
    state.sponsorSprites.clear();
    state.sponsorSpritesCallEnded.clear();
}

void ServerCatalog::ClearPublicJourneys() {
    ++state.journeysBuild;
    state.publicJourneys = JSON::Null();
    state.publicJourneySprites.clear();
    state.publicJourneySpritesCallEnded.clear();
}

// The build numbers go up instead of back to zero; a restarted count could match the number held
// by a download from before the reset. Sprites and colours given to GameStaticData stay there.
void ServerCatalog::Reset() {
    ++state.categoriesBuild;
    state.categories = JSON::Null();
    ClearSponsors();
    ++state.introsBuild;
    state.sponsorIntros = JSON::Null();
    state.sponsorIntrosImg.clear();
    state.numSponsorIntrosLoading = 0;
    ClearPublicJourneys();
    state.cards = JSON::Null();
}

}  // namespace vorn
