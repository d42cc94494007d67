/*
 * Answers the calls a player makes while going through a journey: opening the map, starting a
 * quiz, answering its questions and collecting the prize. The handlers call CheckFlood first, then
 * find the journey and read the caller's slots from the store, so that opening a quiz or the prize
 * is decided on stored results and not on what the client claims. Starting a quiz stores a play,
 * later answers are judged against it, and the last one records the hits that open further slots
 * and in the end the prize.
 */
#include "server/journey/JourneyPlayFunctions.h"

#include <map>
#include <string>
#include <vector>

#include "server/api/ApiError.h"
#include "server/api/ErrorTypes.h"
#include "server/api/IdText.h"
#include "server/api/JsonText.h"
#include "server/game/ItemNames.h"
#include "server/journey/JourneyRules.h"
#include "server/journey/JourneyStore.h"
#include "server/progress/ProgressApplier.h"
#include "server/quiz/QuizPlay.h"
#include "server/quiz/QuizStore.h"
#include "server/store/ProgressLedger.h"

namespace server {

namespace {

using Limits = JourneyCalls::Limits;

constexpr std::size_t kMaxIdBytes = 64;
constexpr const char* kUpdatedMessage =
    "O autor fez mudanças nesta jornada desde a sua última visita. Vamos ver como ficou!";

// The grant, the ledger entry and the reply all read this one table, so they cannot name different
// items. BookPrize's record holds these names beside "score", so no item may use that name.
const std::map<std::string, int64_t>& PrizeItems() {
    static const std::map<std::string, int64_t> items = {{"Escudo", 1}, {"Resposta certa", 1}};
    return items;
}

// Slot `quizId` of the journey, or NOTFOUND when the journey has no such quiz.
std::size_t SlotOf(const std::vector<JourneySlot>& slots, const std::string& quizIdText) {
    // Text that does not parse leaves `quizId` empty, which skips the loop and ends in the same
    // error as an id the journey does not hold. The result is a position because JourneyRules
    // works by slot order.
    const std::optional<int64_t> quizId = IdText::Parse(quizIdText);
    for (std::size_t k = 0; quizId && k < slots.size(); ++k) {
        if (slots[k].quizId == *quizId) return k;
    }
    throw ApiError(404, ErrorType::kNotFound, "Sala não encontrada nesta jornada");
}

Json PlayJourney(CallContext& call, Limits& limits) {
    JourneyCalls::CheckFlood(call, limits);
    JourneyStore store(call.server.store.Db());
    const JourneyRow journey = JourneyCalls::FindJourney(call, limits, store);
    const int64_t userId = call.UserId();
    if (journey.adminId != userId) {
        // Read before the two writes below, which replace the old value. It is nullopt for a user
        // with no participant row yet.
        const std::optional<int64_t> seen = store.SeenVersion(journey.id, userId);
        // Join comes first because SetSeenVersion only updates an existing participant row. The
        // author skips this whole branch, so their own edits raise no alert for them.
        store.Join(journey.id, userId, call.server.NowMs());
        store.SetSeenVersion(journey.id, userId, journey.version);
        // Played before the author changed it: say so once.
        if (seen && *seen > 0 && *seen < journey.version) {
            // The new version is already stored, so the next call gets the map. With seen 2 and
            // version 3 the alert goes out now, and the following call finds 3 and passes.
            return {{"updateAlert", {{"message", kUpdatedMessage}}}};
        }
    }
    return JourneyCalls::PlayRecord(call, store, journey);
}

Json PlayJourneyQuiz(CallContext& call, Limits& limits) {
    JourneyCalls::CheckFlood(call, limits);
    JourneyStore store(call.server.store.Db());
    const JourneyRow journey = JourneyCalls::FindJourneyById(call, store, "journeyId");
    const std::vector<JourneySlot> slots = store.Slots(journey.id, call.UserId());
    const std::size_t k = SlotOf(slots, call.Fields().String("quizId", kMaxIdBytes));
    // Checked before Join and StartPlay, so a locked slot leaves neither a participant row nor a
    // started play. The code below relies on NoPlay not returning.
    if (!JourneyRules::Playable(slots, k)) {
        QuizPlay::NoPlay("Esta sala da jornada ainda está fechada.");
    }
    QuizStore quizzes(call.server.store.Db());
    const std::vector<QuizQuestionRow> questions = QuizPlay::Questions(quizzes, slots[k].quizId);
    // Whoever plays a journey takes part in it.
    if (journey.adminId != call.UserId()) {
        store.Join(journey.id, call.UserId(), call.server.NowMs());
    }
    quizzes.StartPlay(slots[k].quizId, call.UserId(), 0, call.server.NowMs());
    return {{"nextQuestion", QuizPlay::QuestionFor(questions, 0)}};
}

// "answerQuestion" naming a journey's quiz: judged as a quiz answer, and the
// last answer records the best result and sends the updated map.
Json AnswerJourneyQuestion(CallContext& call, Limits& limits) {
    JourneyCalls::CheckFlood(call, limits);
    const FieldReader fields = call.Fields();
    // Read as optional so that a missing answer gets its own error while 0 stays a valid answer.
    const std::optional<int64_t> answer = fields.OptionalInt("answer");
    if (!answer) throw ApiError::MissingField("answer");
    JourneyStore store(call.server.store.Db());
    const JourneyRow journey = JourneyCalls::FindJourneyById(call, store, "journeyId");
    const int64_t userId = call.UserId();
    const std::vector<JourneySlot> slots = store.Slots(journey.id, userId);
    // Looking the quiz up among this journey's slots keeps a result from being recorded for a quiz
    // the journey does not hold.
    const std::size_t k = SlotOf(slots, fields.String("quizIdforJourney", kMaxIdBytes));
    const int64_t quizId = slots[k].quizId;

    QuizStore quizzes(call.server.store.Db());
    // A journey's quiz is played from its version 0: only a play past the
    // last question is stale.
    const QuizPlay::Judged judged = QuizPlay::Judge(quizzes, quizId, userId, *answer, std::nullopt);
    // The answer and the journey result are stored in one transaction, so a play cannot end
    // without its result reaching the map.
    call.server.store.Db().Transaction([&] {
        QuizPlay::Record(quizzes, quizId, userId, judged, journey.adminId != userId,
                         call.server.NowMs());
        // Hits count only once the last question is answered; a play given up halfway leaves the
        // best result as it was.
        if (judged.last) {
            store.RecordResult(journey.id, quizId, userId, judged.hits, call.server.NowMs());
        }
    });

    Json response = QuizPlay::Reply(judged);
    if (judged.last) {
        // The slots are read again because `slots` dates from before the result was stored and
        // would show the old map.
        response["quizzes"] = JourneyCalls::QuizRecords(store.Slots(journey.id, userId));
    }
    return response;
}

// Books the prize in the ledger under a time of its own: the grant row is
// what makes it once per journey, the ledger keeps what it added.
void BookPrize(CallContext& call, const Json& added) {
    ProgressLedger& ledger = call.server.store.Progress();
    const ProgressKey key{call.UserId(), "journeyPrize", 0};
    // The key is the same for all journeys of a user, so two prizes could fall on one millisecond.
    // If 1000 and 1001 are held, the entry gets 1002; the last argument of Record still gives the
    // clock's time.
    int64_t date = call.server.NowMs();
    while (!ledger.GroupsHolding(key, {date}).empty()) ++date;
    ledger.Record(key, {date}, JsonText::Dump(added), call.server.NowMs());
}

Json GetPrizeJourney(CallContext& call, Limits& limits) {
    JourneyCalls::CheckFlood(call, limits);
    JourneyStore store(call.server.store.Db());
    const JourneyRow journey = JourneyCalls::FindJourney(call, limits, store);
    const int64_t userId = call.UserId();
    if (!JourneyRules::Completed(store.Slots(journey.id, userId))) {
        QuizPlay::NoPlay("Complete a jornada para abrir o baú.");
    }
    Json added = {{"score", JourneyPlayFunctions::kPrizeScore}};
    for (const auto& [name, count] : PrizeItems()) added[name] = count;
    bool granted = false;
    // Grant row, score, items, level and ledger entry belong in one transaction: a grant row kept
    // without the rest would block the prize for good.
    call.server.store.Db().Transaction([&] {
        // The insert itself decides who is first, so it must precede the additions. A repeated
        // call returns from the lambda here with nothing added.
        granted = store.GrantPrize(journey.id, userId, call.server.NowMs());
        if (!granted) return;
        call.server.store.Scores().Add(userId, {0, JourneyPlayFunctions::kPrizeScore, 0, 0});
        for (const auto& [name, count] : PrizeItems()) {
            call.server.store.Users().AddItem(userId, name, count, 0, ItemNames::kMaxItems);
        }
        // Must follow the score addition, or the new points would not count towards the level.
        ProgressApplier(call.server, userId, 0).RaiseLevelByScore();
        BookPrize(call, added);
    });
    if (!granted) QuizPlay::NoPlay("Já coletou o prêmio!");
    Json items = Json::object();
    for (const auto& [name, count] : PrizeItems()) items[name] = count;
    return {{"prize", {{"score", JourneyPlayFunctions::kPrizeScore}, {"items", items}}}};
}

}  // namespace

void JourneyPlayFunctions::Register(FunctionTable& table, std::shared_ptr<Limits> limits) {
    QuizCalls::Add(table, limits, "playJourney", PlayJourney);
    QuizCalls::Add(table, limits, "playJourneyQuiz", PlayJourneyQuiz);
    QuizCalls::Add(table, limits, "getPrizeJourney", GetPrizeJourney);
    // An answer naming a journey is this domain's; any other stays the quiz's.
    table.Wrap("answerQuestion", [limits](FunctionTable::AsyncHandler quizAnswer) {
        // The handler outlives Register, so it holds its own copies: the shared pointer keeps the
        // limits alive and common to all the journey calls.
        return [limits, quizAnswer](CallContext& call, FunctionTable::Complete complete) {
            // An absent "journeyId" and a null one both mean a plain quiz answer.
            const auto journeyId = call.fields.find("journeyId");
            if (journeyId == call.fields.end() || journeyId->is_null()) {
                return quizAnswer(call, std::move(complete));
            }
            // The callable refers to `call` and does not copy it, so it has to run while `call`
            // still exists.
            complete([&] { return AnswerJourneyQuestion(call, *limits); });
        };
    });
}

}  // namespace server
