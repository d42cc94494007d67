#include "client/net/ServerCatalog.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include "client/core/ExternalAssets.h"
#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/data/LocalStorage.h"
#include "client/net/Server.h"
#include "engine/picture/Texture.h"
#include "engine/platform/Guard.h"
#include "engine/platform/Log.h"

namespace vorn {

JSON ServerCatalog::categories = JSON::Null();
JSON ServerCatalog::sponsors = JSON::Null();
std::vector<ServerCatalog::SpritePtr> ServerCatalog::sponsorSprites;
std::vector<ServerCatalog::SponsorSpriteReady> ServerCatalog::sponsorSpritesCallEnded;
JSON ServerCatalog::sponsorIntros = JSON::Null();
std::vector<ServerCatalog::SpritePtr> ServerCatalog::sponsorIntrosImg;
std::int64_t ServerCatalog::numSponsorIntrosLoading = 0;
JSON ServerCatalog::publicJourneys = JSON::Null();
std::vector<ServerCatalog::SpritePtr> ServerCatalog::publicJourneySprites;
std::vector<ServerCatalog::OnSpriteReady> ServerCatalog::publicJourneySpritesCallEnded;
JSON ServerCatalog::cards = JSON::Null();
std::uint64_t ServerCatalog::sponsorsBuild_ = 0;
std::uint64_t ServerCatalog::introsBuild_ = 0;
std::uint64_t ServerCatalog::journeysBuild_ = 0;
std::uint64_t ServerCatalog::categoriesBuild_ = 0;

namespace {

// No portable stack trace in this toolchain: the error texts keep their
// place for one, empty.
std::string StackTrace() {
    return {};
}

// The picture address of a record; nullopt when it has none to ask for.
std::optional<std::string> PictureAddress(const JSON& record, const char* key) {
    const JSON value = record[key];
    if (value.type() != JSONTYPE::SRT || value.Str().empty()) return std::nullopt;
    return value.Str();
}

// Appends a copy of `value` as a child of `list`, so that a change made
// through the list's elements refreshes the list's text.
void Append(const JSON& list, const JSON& value) {
    list.Add(JSON());
    list.Set(list.Count() - 1, value);
}

void RequireList(const JSON& value, const char* what) {
    if (!value.IsList()) throw std::runtime_error(std::string(what) + " is not a list");
}

// Runs a screen's ready-callback; what it throws stays with that screen.
template <class F>
void RunReady(const char* label, F&& f) {
    engine::Guarded(label, std::forward<F>(f));
}

}  // namespace

// ----- Pictures ------------------------------------------------------------------

ServerCatalog::SpritePtr ServerCatalog::BlankSprite() {
    // One blank per white texture: every placeholder is the same picture.
    static std::shared_ptr<const engine::Texture> madeFrom;
    static SpritePtr blank;
    std::shared_ptr<const engine::Texture> white = GameStaticData::whiteTex;
    if (!white) {
        static const std::shared_ptr<const engine::Texture> pixel =
            engine::Texture::FromPixels(1, 1, {255, 255, 255, 255}, "white");
        white = pixel;
    }
    if (!blank || madeFrom != white) {
        blank = engine::Sprite::Create("blank", white);
        madeFrom = white;
    }
    return blank;
}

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
    const std::uint64_t build = ++categoriesBuild_;
    const JSON built = JSON::Dict();
    built.Set("0", JSON::Rec({{"id", "0"}, {"name", "Geral"}}));
    categories = built;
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
        if (color.AsBool() && !color.Str().empty()) {
            GameStaticData::categoryColors[id] = Global::HexColor(color.Str());
        }
        if (GameStaticData::categorySprites.contains(id)) continue;
        const SpritePtr placeholder = BlankSprite();
        GameStaticData::categorySprites[id] = placeholder;
        const std::string path = "/categories/" + id + ".png";
        ExternalAssets::GetResourceImage(
            path,
            [build, id, path, placeholder](ExternalAssets::TexturePtr texture) {
                if (build != categoriesBuild_) return;
                SpritePtr picture = WholePicture(path, texture);
                if (!picture) return;
                // A built-in icon that arrived meanwhile stays.
                auto& sprites = GameStaticData::categorySprites;
                auto it = sprites.find(id);
                if (it != sprites.end() && it->second != placeholder) return;
                sprites[id] = std::move(picture);
            },
            true);
    }
}

// ----- Sponsors --------------------------------------------------------------------

void ServerCatalog::SetSponsors(const JSON& raw) {
    engine::Log::Info("Server.SetSponsors");
    if (raw.IsNull()) return;
    const std::uint64_t build = ++sponsorsBuild_;
    try {
        RequireList(raw, "sponsors");
        sponsors = raw;
        sponsorSprites.clear();
        sponsorSpritesCallEnded.clear();
        const JSONList records = raw.As<JSONList>();
        for (std::size_t i = 0; i < records.size(); ++i) {
            sponsorSprites.push_back(BlankSprite());
            sponsorSpritesCallEnded.emplace_back();
            const auto address = PictureAddress(records[i], "thumbnail");
            if (!address) continue;
            ExternalAssets::GetResourceImage(
                *address,
                [build, i, name = *address](ExternalAssets::TexturePtr texture) {
                    if (build != sponsorsBuild_ || i >= sponsorSprites.size()) return;
                    SpritePtr picture = WholePicture(name, texture);
                    if (!picture) return;
                    sponsorSprites[i] = picture;
                    // Copied: the callback may replace itself.
                    if (SponsorSpriteReady ready = sponsorSpritesCallEnded[i]) {
                        RunReady("sponsorSpritesCallEnded", [&] { ready(picture); });
                    }
                },
                true);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("ERROR IN SetSponsor: ") + e.what() + StackTrace());
        ++sponsorsBuild_;
        sponsors = JSON::List();
        sponsorSprites.clear();
        sponsorSpritesCallEnded.clear();
    }
}

// ----- Sponsor introductions ------------------------------------------------------

void ServerCatalog::SetSponsorIntros(const JSON& list) {
    if (list.IsNull()) return;
    // Pictures of an earlier build are dropped when they arrive, so its
    // count goes too.
    const std::uint64_t build = ++introsBuild_;
    sponsorIntros = JSON::List();
    sponsorIntrosImg.clear();
    numSponsorIntrosLoading = 0;
    try {
        RequireList(list, "sponsorIntros");
        const std::int64_t now = Global::GetJsTime();
        for (const JSON& intro : list.As<JSONList>()) {
            if (intro["dateEnd"].AsLong() < now) continue;
            const auto address = PictureAddress(intro, "img");
            if (!address) continue;
            // Counted before asking: a cached picture answers at once.
            ++numSponsorIntrosLoading;
            ExternalAssets::GetResourceImage(
                *address,
                [build, intro, name = *address](ExternalAssets::TexturePtr texture) {
                    if (build != introsBuild_) return;
                    SpritePtr picture = WholePicture(name, texture);
                    if (!picture) return;
                    Append(sponsorIntros, intro);
                    sponsorIntrosImg.push_back(std::move(picture));
                    --numSponsorIntrosLoading;
                },
                true);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("ERROR IN SetSponsorIntros: ") + e.what() + StackTrace());
        ++introsBuild_;
        sponsorIntros = JSON::List();
        sponsorIntrosImg.clear();
    }
}

// ----- Public journeys -------------------------------------------------------------

void ServerCatalog::SetPublicJourneys(const JSON& raw) {
    engine::Log::Info("Server.SetPublicJourneys");
    if (raw.IsNull() || !publicJourneys.IsNullRef()) return;
    const std::uint64_t build = ++journeysBuild_;
    try {
        RequireList(raw, "publicJourneys");
        publicJourneys = raw;
        publicJourneySprites.clear();
        publicJourneySpritesCallEnded.clear();
        const JSONList records = raw.As<JSONList>();
        for (std::size_t i = 0; i < records.size(); ++i) {
            publicJourneySprites.push_back(BlankSprite());
            publicJourneySpritesCallEnded.emplace_back();
            const auto address = PictureAddress(records[i], "thumbnail");
            if (!address) continue;
            ExternalAssets::GetResourceImage(
                *address,
                [build, i, name = *address](ExternalAssets::TexturePtr texture) {
                    if (build != journeysBuild_ || i >= publicJourneySprites.size()) return;
                    SpritePtr picture = WholePicture(name, texture);
                    if (!picture) return;
                    publicJourneySprites[i] = std::move(picture);
                    if (OnSpriteReady ready = publicJourneySpritesCallEnded[i]) {
                        RunReady("publicJourneySpritesCallEnded", ready);
                    }
                },
                true);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("ERROR IN SetPublicJourneys: ") + e.what() +
                           " STACKTRACE: " + StackTrace());
        ++journeysBuild_;
        publicJourneys = JSON::List();
        publicJourneySprites.clear();
        publicJourneySpritesCallEnded.clear();
    }
}

JSON ServerCatalog::GetSponsorPublicJourney(std::string_view title) {
    if (publicJourneys.IsNullRef()) return JSON::Null();
    for (const JSON& journey : publicJourneys.As<JSONList>()) {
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
        const JSON built = JSON::List();
        for (const JSON& card : cardsO.As<JSONList>()) Append(built, card);
        cards = built;
        for (const JSON& card : built.As<JSONList>()) {
            if (const auto address = PictureAddress(card, "image")) {
                ExternalAssets::GetResourceData(*address, nullptr, false);
            }
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("ERROR IN SetCards: ") + e.what());
        cards = JSON::List();
    }
}

// ----- Wiring ------------------------------------------------------------------------

void ServerCatalog::UpdateCatalogLists() {
    LocalStorage* global = Server::globalStorage;
    const JSON stored = global ? global->data : JSON::Dict();
    if (!stored["categories"].AsBool()) {
        engine::Log::Warning(
            "globalStorage.data[categories] WAS NULL!!!! : using defaultCategoriesJSONstring");
        stored.Set("categories", JSON::Parse(GameStaticData::defaultCategoriesJSONstring));
    }
    if (categories.IsNullRef()) SetCategories(stored["categories"].Clone());
    if (sponsors.IsNullRef()) SetSponsors(stored["sponsors"].Clone());
    if (sponsorIntros.IsNullRef()) SetSponsorIntros(stored["sponsorIntros"].Clone());
    if (publicJourneys.IsNullRef()) SetPublicJourneys(stored["publicJourneys"].Clone());
    if (cards.IsNullRef()) SetCards(stored["cards"].Clone());
}

void ServerCatalog::OnCatalogStored(std::string_view key) {
    if (key == "sponsors") {
        ClearSponsors();
    } else if (key == "publicJourneys") {
        ClearPublicJourneys();
    }
}

void ServerCatalog::Install() {
    Server::onCatalogStored = OnCatalogStored;
    Server::updateCatalogLists = UpdateCatalogLists;
}

void ServerCatalog::ClearSponsors() {
    ++sponsorsBuild_;
    sponsors = JSON::Null();
    sponsorSprites.clear();
    sponsorSpritesCallEnded.clear();
}

void ServerCatalog::ClearPublicJourneys() {
    ++journeysBuild_;
    publicJourneys = JSON::Null();
    publicJourneySprites.clear();
    publicJourneySpritesCallEnded.clear();
}

void ServerCatalog::Reset() {
    ++categoriesBuild_;
    categories = JSON::Null();
    ClearSponsors();
    ++introsBuild_;
    sponsorIntros = JSON::Null();
    sponsorIntrosImg.clear();
    numSponsorIntrosLoading = 0;
    ClearPublicJourneys();
    cards = JSON::Null();
}

}  // namespace vorn
