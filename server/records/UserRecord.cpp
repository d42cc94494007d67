/*
 * Gathers a user's row and item counts into one JSON object, in which missing or unreadable
 * optional values become null while their keys stay.
 */
#include "server/records/UserRecord.h"

#include <exception>
#include <string>

#include "server/api/JsonText.h"

namespace server {

namespace {
Json OrNull(const std::optional<std::string>& text) {
    return text ? Json(*text) : Json(nullptr);
}

// Devices read the birth date as milliseconds since 1970; the column keeps
// it as decimal text.
Json BirthDate(const std::optional<std::string>& text) {
    if (!text || text->empty()) return nullptr;
    try {
        std::size_t used = 0;
        // stoll stops at the first character that is no digit, so `used` must reach the end: "12x"
        // uses 2 of 3 characters and gives null. Text without a number, or one too large, throws
        // and gives null too.
        const int64_t ms = std::stoll(*text, &used);
        if (used == text->size()) return ms;
    } catch (const std::exception&) {
    }
    return nullptr;
}
}  // namespace

Json UserRecord::Build(Store& store, const UserRow& user) {
    Json items = Json::object();
    for (const auto& [name, count] : store.Users().Items(user.id)) items[name] = count;

    Json bonus = nullptr;
    if (user.newLevelBonus) {
        // The column holds JSON text; parsing it puts the value itself into the record, not a
        // quoted string.
        if (auto parsed = JsonText::Parse(*user.newLevelBonus)) bonus = std::move(*parsed);
    }

    return Json{
        {"id", user.id},
        {"name", user.name},
        {"email", user.email},
        {"level", user.level},
        {"items", std::move(items)},
        {"thumbnail", user.thumbnail},
        {"new_level_bonus", std::move(bonus)},
        {"allow_push", user.allowPush},
        {"agree_terms_conditions", user.agreeTermsConditions},
        {"birth_date", BirthDate(user.birthDate)},
        {"gender", OrNull(user.gender)},
        {"state", OrNull(user.state)},
        {"city", OrNull(user.city)},
        {"google_id", OrNull(user.googleId)},
        {"facebook_id", OrNull(user.facebookId)},
    };
}

}  // namespace server
