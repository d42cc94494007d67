#pragma once

#include <filesystem>
#include <string>

#include "server/api/Json.h"

namespace server {

// Reads and checks the catalog files of one folder. Each call reads one file
// and returns its records as they are written, once every field the client
// relies on has the right kind and every reference (a sponsor's category or
// public journey, an introduction's sponsor, a card's category) exists.
// Refusals throw SeedError naming the file and the entry.
class CatalogReader {
  public:
    explicit CatalogReader(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // categories.json, a list; returned as a map from the id as text.
    Json Categories() const;
    Json PublicJourneys() const;
    Json Sponsors(const Json& categories, const Json& publicJourneys) const;
    Json SponsorIntros(const Json& sponsors) const;
    Json Cards(const Json& categories) const;
    // popup.json, one object; null when the file does not exist.
    Json Announcement() const;
    // promotions.json, a list of {name, image, link, dateStart?, dateEnd};
    // empty when the file does not exist.
    Json Promotions() const;

  private:
    Json List(const char* name) const;
    std::string Where(const char* name, std::size_t index) const;

    std::filesystem::path folder_;
};

}  // namespace server
