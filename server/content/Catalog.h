#pragma once

#include <cstdint>
#include <filesystem>

#include "server/api/Json.h"

namespace server {

// The content catalog devices keep for every user: categories, sponsors,
// their introductions, public journey groups, reward cards and the start-up
// announcement. Read once from the shipped JSON files and served from memory.
class Catalog {
  public:
    // categories.json, sponsors.json, sponsorIntros.json, publicJourneys.json,
    // cards.json, popup.json and promotions.json of `folder`, each checked (CatalogReader). A
    // missing folder gives an empty catalog; a missing or malformed file in it
    // throws SeedError.
    static Catalog Load(const std::filesystem::path& folder);

    // A map from the category id as text to its record, in id order.
    const Json& Categories() const { return categories_; }
    // The records whose "dateEnd" has not passed (and whose "dateStart", when
    // they have one, has come).
    Json Sponsors(int64_t nowMs) const;
    Json SponsorIntros(int64_t nowMs) const;
    const Json& PublicJourneys() const { return publicJourneys_; }
    const Json& Cards() const { return cards_; }
    // A number from the cards' content: it changes when any card changes, is
    // never below 2 (devices without cards hold 1) and fits 31 bits.
    int64_t CardVersion() const { return cardVersion_; }
    // The announcement while now lies between its "dateStart" and "dateEnd";
    // null otherwise.
    Json Announcement(int64_t nowMs) const;

    // The first promotion whose dates hold now, as devices show it ({image,
    // name, link}); null when none does.
    Json Promotion(int64_t nowMs) const;

    static int64_t VersionOf(const Json& cards);

  private:
    Json categories_ = Json::object();
    Json sponsors_ = Json::array();
    Json sponsorIntros_ = Json::array();
    Json publicJourneys_ = Json::array();
    Json cards_ = Json::array();
    Json announcement_ = nullptr;
    Json promotions_ = Json::array();
    int64_t cardVersion_ = VersionOf(Json::array());
};

}  // namespace server
