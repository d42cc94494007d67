/*
 * Loads the content files once into JSON members and answers later queries from memory. Load runs
 * the reader's checks in the order their references need; the const queries then filter by the
 * time they are given, so records start and end without a reload.
 */
#include "server/content/Catalog.h"

#include "server/api/JsonText.h"
#include "server/content/CatalogReader.h"
#include "server/util/Sha256.h"

namespace server {

namespace {
// Both ends are inclusive: with "dateEnd" 1000 a record is live at 1000 and gone at 1001. Without
// "dateEnd" it counts as long over; without "dateStart" it has already begun.
bool Live(const Json& record, int64_t nowMs) {
    const Json* start = record.contains("dateStart") ? &record["dateStart"] : nullptr;
    if (start && start->is_number_integer() && start->get<int64_t>() > nowMs) return false;
    return record.value("dateEnd", int64_t(0)) >= nowMs;
}

Json LiveOnly(const Json& list, int64_t nowMs) {
    Json live = Json::array();
    for (const Json& record : list) {
        if (Live(record, nowMs)) live.push_back(record);
    }
    return live;
}
}  // namespace

Catalog Catalog::Load(const std::filesystem::path& folder) {
    Catalog catalog;
    std::error_code ec;
    // The member defaults stand, with the card version of an empty list.
    if (!std::filesystem::is_directory(folder, ec)) return catalog;
    CatalogReader reader(folder);
    catalog.categories_ = reader.Categories();
    catalog.publicJourneys_ = reader.PublicJourneys();
    // Sponsors are checked against the categories and journey groups, and the introductions
    // against the sponsors, so those must be loaded first.
    catalog.sponsors_ = reader.Sponsors(catalog.categories_, catalog.publicJourneys_);
    catalog.sponsorIntros_ = reader.SponsorIntros(catalog.sponsors_);
    catalog.cards_ = reader.Cards(catalog.categories_);
    catalog.announcement_ = reader.Announcement();
    catalog.promotions_ = reader.Promotions();
    catalog.cardVersion_ = VersionOf(catalog.cards_);
    return catalog;
}

Json Catalog::Sponsors(int64_t nowMs) const {
    return LiveOnly(sponsors_, nowMs);
}

Json Catalog::SponsorIntros(int64_t nowMs) const {
    return LiveOnly(sponsorIntros_, nowMs);
}

Json Catalog::Announcement(int64_t nowMs) const {
    if (announcement_.is_null() || !Live(announcement_, nowMs)) return nullptr;
    return announcement_;
}

Json Catalog::Promotion(int64_t nowMs) const {
    for (const Json& promotion : promotions_) {
        if (!Live(promotion, nowMs)) continue;
        return Json{{"image", promotion["image"]},
                    {"name", promotion["name"]},
                    {"link", promotion["link"]}};
    }
    return nullptr;
}

int64_t Catalog::VersionOf(const Json& cards) {
    const std::string digest = Sha256::Hex(JsonText::Dump(cards));
    // Eight hexadecimal digits give 32 bits. "00000000" becomes 2, and "ffffffff" (4294967295)
    // leaves 5 after the division by 2147483645, so it becomes 7.
    const uint64_t head = std::stoull(digest.substr(0, 8), nullptr, 16);
    constexpr uint64_t kRange = (uint64_t(1) << 31) - 3;  // 2 .. 2^31 - 2
    return static_cast<int64_t>(head % kRange + 2);
}

}  // namespace server
