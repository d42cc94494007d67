#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/data/JSON.h"
#include "engine/assets/Sprite.h"

namespace vorn {

// The content catalog the screens show: subject categories, sponsors,
// sponsor introductions, public journeys and reward cards. The start-up
// synchronisation keeps the records in the "global" document, so they are
// there offline and for every user of the device; this class turns them into
// in-memory lists, starts the downloads of their pictures through the remote
// asset cache and shows a blank picture until each one arrives.
//
// Each list is null until built and is built once per process from the
// stored records, except the sponsors and public journeys, which are dropped
// when the synchronisation stores new ones and rebuilt by the next
// UpdateLocalValues. A picture that arrives after its list was rebuilt (or
// after Reset) is ignored.
//
// A base of Server: reach these as Server::categories(), Server::SetSponsors
// and so on. Main thread only.
class ServerCatalog {
  public:
    using SpritePtr = std::shared_ptr<const engine::Sprite>;
    using SponsorSpriteReady = std::function<void(SpritePtr)>;
    using OnSpriteReady = std::function<void()>;

    // Category id (text) to category record, the general category "0"
    // ("Geral") first, then the stored ones in their stored order.
    static JSON& categories();
    // The stored sponsor records, and per position the sponsor's picture (a
    // blank one until it arrives).
    static JSON& sponsors();
    static const std::vector<SpritePtr>& sponsorSprites();
    // Sets the callback told when the picture of the sponsor at `position`
    // arrives (not called for a picture that arrived before); false when
    // there is no sponsor there.
    static bool SetSponsorSpriteCallEnded(std::size_t position, SponsorSpriteReady ready);
    // The introductions still running whose picture has arrived, in the
    // order of arrival, and their pictures at the same positions.
    static JSON& sponsorIntros();
    static const std::vector<SpritePtr>& sponsorIntrosImg();
    // Introduction pictures asked for and not arrived. A failed picture
    // leaves it raised: the start-up sequence waits only so many tries.
    static std::int64_t numSponsorIntrosLoading();
    // The arrived introduction pictures and the count still loading, as if
    // the downloads had gone so (tests stage the start-up with it).
    static void SetSponsorIntrosLoading(std::vector<SpritePtr> pictures, std::int64_t loading);
    // The stored public journey groups and their pictures, as for the
    // sponsors.
    static JSON& publicJourneys();
    static const std::vector<SpritePtr>& publicJourneySprites();
    static bool SetPublicJourneySpriteCallEnded(std::size_t position, OnSpriteReady ready);
    // Copies of the stored card records.
    static JSON& cards();

    // ----- Building ----------------------------------------------------------

    // Builds `categories()` from a map of id text to record: a true "color"
    // overwrites the id's category colour; an id without a category image
    // gets the blank one until "/categories/<id>.png" arrives.
    static void SetCategories(const JSON& categoriesOriginal);
    // Builds `sponsors()` and their pictures; nothing for null. A malformed
    // list is logged and leaves an empty one.
    static void SetSponsors(const JSON& raw);
    // Asks for the pictures of the introductions whose "dateEnd" has not
    // passed; nothing for null. A malformed list leaves an empty one.
    static void SetSponsorIntros(const JSON& list);
    // Builds `publicJourneys()` and their pictures once; nothing for null or
    // when already built. A malformed list leaves an empty one.
    static void SetPublicJourneys(const JSON& raw);
    // Copies the card records and prefetches each "image" into the disk
    // cache; nothing for null.
    static void SetCards(const JSON& cardsO);

    // The first public journey whose "title" is `title` (a sponsor's
    // "pin"); null, with a warning, when none is.
    static JSON GetSponsorPublicJourney(std::string_view title);

    // The blank picture shown until a download arrives: the whole of the
    // white texture of the static data (a white pixel when it has none).
    static SpritePtr BlankSprite();

    // ----- Wiring ------------------------------------------------------------

    // Builds every list still null from the global document, storing the
    // default categories there first when it holds none.
    static void UpdateCatalogLists();
    // Forgets the in-memory list of a global key the synchronisation has
    // just replaced ("sponsors" or "publicJourneys"), so it is rebuilt.
    static void OnCatalogStored(std::string_view key);
    // Hooks the two functions above into the session and the progress store.
    static void Install();

    // Back to the start state (tests): every list null, no pending pictures.
    static void Reset();

  private:
    static SpritePtr WholePicture(const std::string& name,
                                  const std::shared_ptr<const engine::Texture>& texture);
    static void ClearSponsors();
    static void ClearPublicJourneys();
};

}  // namespace vorn
