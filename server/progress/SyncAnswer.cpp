/*
 * Builds the answer to a device's synchronisation from returnInfos, an object whose integer fields
 * say which sections it wants. Build runs Check first, then grants the daily bonus, then adds the
 * sections in turn. "cards" and "questions" carry the version the device holds; the other fields
 * are yes or no flags.
 */
#include "server/progress/SyncAnswer.h"

#include "server/api/ApiError.h"
#include "server/api/FieldReader.h"
#include "server/progress/DailyBonus.h"
#include "server/records/ScoresRecord.h"
#include "server/records/UserRecord.h"

namespace server {

namespace {
constexpr const char* kKeys[] = {"user",      "scores",        "categories", "cards",
                                 "questions", "dailyBonus",    "popup",      "sponsorIntros",
                                 "sponsors",  "publicJourneys"};

// The announcement with a link on this server made absolute, so that the
// device's browser can open it.
Json Announcement(const ServerContext& server) {
    Json popup = server.catalog.Announcement(server.NowMs());
    if (popup.is_null()) return popup;
    if (popup.contains("link") && popup["link"].is_string()) {
        const std::string link = popup["link"];
        // "/news" becomes publicUrl followed by "/news"; a link that does not start with a slash
        // stays as it is.
        if (!link.empty() && link[0] == '/') popup["link"] = server.publicUrl + link;
    }
    return popup;
}
}  // namespace

void SyncAnswer::Check(const Json& returnInfos) {
    if (returnInfos.is_null()) return;
    if (!returnInfos.is_object()) throw ApiError::MissingField("returnInfos");
    const FieldReader fields(returnInfos);
    for (const char* key : kKeys) fields.OptionalInt(key);
}

Json SyncAnswer::Build(ServerContext& server, int64_t userId, const Json& returnInfos) {
    // Comes before the grant below, so a returnInfos that is neither null nor an object throws
    // before anything is credited.
    Check(returnInfos);
    const Json none = Json::object();
    const FieldReader wanted(returnInfos.is_object() ? returnInfos : none);
    // Absent and 0 both mean no; other integers mean yes.
    auto asks = [&](const char* name) { return wanted.OptionalInt(name).value_or(0) != 0; };
    const int64_t nowMs = server.NowMs();
    const Catalog& catalog = server.catalog;

    Json answer = Json::object();
    // Granted first, so that the user and scores below already hold it.
    Json dailyBonus = asks("dailyBonus") ? DailyBonus::Grant(server, userId) : Json();
    if (asks("user")) {
        if (auto user = server.store.Users().FindById(userId)) {
            answer["user"] = UserRecord::Build(server.store, *user);
        }
    }
    if (asks("scores")) answer["scores"] = ScoresRecord::Build(server.store, userId);
    if (asks("categories")) answer["categories"] = catalog.Categories();
    // Not read through asks, because 0 is a version here: a device sending 0 gets the cards unless
    // the catalog's version is also 0. Leaving the field out brings none.
    if (const auto held = wanted.OptionalInt("cards"); held && *held != catalog.CardVersion()) {
        answer["cards"] = catalog.Cards();
        answer["cardVersion"] = catalog.CardVersion();
    }
    const int64_t bank = server.store.Questions().Version();
    // Just the bank's version goes back, not its questions.
    if (const auto held = wanted.OptionalInt("questions"); held && bank > 0 && *held != bank) {
        answer["questionsLastUpdate"] = bank;
    }
    // Null when today's bonus was granted already; the key is there whenever it was asked for.
    if (asks("dailyBonus")) answer["dailyBonus"] = std::move(dailyBonus);
    if (asks("popup")) {
        Json popup = Announcement(server);
        // Without an announcement the popup is still sent, holding just the intros.
        if (popup.is_null()) popup = Json::object();
        popup["sponsorIntros"] = catalog.SponsorIntros(nowMs);
        answer["popup"] = std::move(popup);
    }
    if (asks("sponsorIntros")) answer["sponsorIntros"] = catalog.SponsorIntros(nowMs);
    if (asks("sponsors")) answer["sponsors"] = catalog.Sponsors(nowMs);
    if (asks("publicJourneys")) answer["publicJourneys"] = catalog.PublicJourneys();
    return answer;
}

}  // namespace server
