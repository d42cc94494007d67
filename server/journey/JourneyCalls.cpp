#include "server/journey/JourneyCalls.h"

#include "server/api/ApiError.h"
#include "server/api/ErrorTypes.h"
#include "server/api/IdText.h"
#include "server/quiz/QuizErrors.h"
#include "server/quiz/QuizPin.h"

namespace server {

namespace {
constexpr std::size_t kMaxPinBytes = 64;
}  // namespace

void JourneyCalls::CheckFlood(const CallContext& call, Limits& limits) {
    QuizCalls::CheckFlood(call, limits);
}

JourneyRow JourneyCalls::FindJourney(const CallContext& call, Limits& limits, JourneyStore& store) {
    const std::string key = std::to_string(call.UserId());
    const int64_t now = call.server.NowMs();
    if (limits.pinMisses.RetryAfterMs(key, now) > 0) {
        throw ApiError(429, ErrorType::kTooManyAttempts,
                       "Muitas tentativas de PIN. Tente de novo em alguns minutos.");
    }
    const std::string pin = call.Fields().String("pin", kMaxPinBytes);
    std::optional<JourneyRow> journey;
    if (pin.size() == QuizPin::kLength) journey = store.FindByPin(QuizPin::Normalize(pin));
    if (!journey) {
        limits.pinMisses.Allow(key, now);
        throw ApiError(404, ErrorType::kNotFound, "Jornada não encontrada");
    }
    return *journey;
}

JourneyRow JourneyCalls::FindJourneyById(const CallContext& call, JourneyStore& store,
                                         const char* field) {
    const std::optional<int64_t> id = IdText::Parse(call.Fields().String(field, kMaxPinBytes));
    std::optional<JourneyRow> journey;
    if (id) journey = store.FindById(*id);
    if (!journey) throw ApiError(404, ErrorType::kNotFound, "Jornada não encontrada");
    return *journey;
}

void JourneyCalls::CheckAuthor(const CallContext& call, const JourneyRow& journey) {
    if (journey.adminId != call.UserId()) {
        throw ApiError(403, QuizErrors::kForbidden, "Apenas o autor pode alterar esta jornada.");
    }
}

Json JourneyCalls::Header(const JourneyRow& journey, int64_t players) {
    return {{"id", std::to_string(journey.id)},
            {"pin", journey.pin},
            {"name", journey.name},
            {"image", journey.image},
            {"num_players", players},
            {"admin_id", journey.adminId},
            {"type", journey.type}};
}

Json JourneyCalls::Lists(const CallContext& call, JourneyStore& store, const std::string& search) {
    Json list = Json::array();
    for (const JourneyListRow& row : store.Lists(call.UserId(), search, kMaxListed)) {
        list.push_back(Header(row.journey, row.players));
    }
    return list;
}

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
    Json record = Header(journey, store.Players(journey.id));
    record["prize"] = store.PrizeGranted(journey.id, call.UserId());
    record["map_info"] = {{"blocksThemes", store.Themes(journey.id)}};
    record["quizzes"] = QuizRecords(store.Slots(journey.id, call.UserId()));
    return record;
}

}  // namespace server
