/*
 * Holds the steps the journey functions have in common: limits, look-ups, the authorship check and
 * the JSON records. PIN look-up, flood control and the header record are passed on to QuizCalls,
 * so journeys and quizzes behave alike, with the journey's own texts put in. The rest reads
 * JourneyStore and builds the records from its rows.
 */
#include "server/journey/JourneyCalls.h"

#include "server/api/ApiError.h"
#include "server/api/ErrorTypes.h"
#include "server/api/IdText.h"

namespace server {

namespace {
// More than an id can be; the look-up refuses it as unknown.
constexpr std::size_t kMaxIdBytes = 64;
}  // namespace

void JourneyCalls::CheckFlood(const CallContext& call, Limits& limits) {
    QuizCalls::CheckFlood(call, limits);
}

JourneyRow JourneyCalls::FindJourney(const CallContext& call, Limits& limits, JourneyStore& store) {
    // The store's query goes in as a callback, so the shared code handles the PIN and its limits
    // while only the table searched differs.
    return QuizCalls::FindByPin(call, limits, "Jornada não encontrada",
                                [&](const std::string& pin) { return store.FindByPin(pin); });
}

JourneyRow JourneyCalls::FindJourneyById(const CallContext& call, JourneyStore& store,
                                         const char* field) {
    // Text that is no id and an id without a journey end in the same 404, so the caller can't tell
    // them apart.
    const std::optional<int64_t> id = IdText::Parse(call.Fields().String(field, kMaxIdBytes));
    std::optional<JourneyRow> journey;
    if (id) journey = store.FindById(*id);
    if (!journey) throw ApiError(404, ErrorType::kNotFound, "Jornada não encontrada");
    return *journey;
}

void JourneyCalls::CheckAuthor(const CallContext& call, const JourneyRow& journey) {
    QuizCalls::CheckAuthor(call, journey.adminId, "Apenas o autor pode alterar esta jornada.");
}

Json JourneyCalls::Header(const JourneyRow& journey, int64_t players) {
    return QuizCalls::Header(journey, players);
}

Json JourneyCalls::Lists(const CallContext& call, JourneyStore& store, const std::string& search) {
    Json list = Json::array();
    for (const JourneyListRow& row : store.Lists(call.UserId(), search, kMaxListed)) {
        list.push_back(Header(row.journey, row.players));
    }
    return list;
}

// Keeps the order of `slots`. Ids go out as text, the form in which IdText::Parse takes them back.
Json JourneyCalls::QuizRecords(const std::vector<JourneySlot>& slots) {
    Json quizzes = Json::array();
    for (const JourneySlot& slot : slots) {
        quizzes.push_back({{"id", std::to_string(slot.quizId)},
                           {"completed", slot.completed},
                           {"best_number_hits", slot.bestHits},
                           {"number_questions", slot.questions}});
    }
    return quizzes;
}

Json JourneyCalls::PlayRecord(const CallContext& call, JourneyStore& store,
                              const JourneyRow& journey) {
    // Themes and player count belong to the journey, while `prize` and `quizzes` are read for the
    // calling user, so the record can't be shared between players.
    Json record = Header(journey, store.Players(journey.id));
    record["prize"] = store.PrizeGranted(journey.id, call.UserId());
    record["map_info"] = {{"blocksThemes", store.Themes(journey.id)}};
    record["quizzes"] = QuizRecords(store.Slots(journey.id, call.UserId()));
    return record;
}

}  // namespace server
