/*
 * Implements the calls that list, enter, leave, edit and delete journeys. Each one passes the
 * flood check first, then finds its journey by PIN where it needs one, and then checks the
 * caller's role before it reads or writes further. Saving is the long path: the draft is checked,
 * the cover prepared, and header, quizzes and map written in one transaction that may be repeated
 * with new PINs. All of them share one Limits object with the play functions registered beside
 * them.
 */
#include "server/journey/JourneyFunctions.h"

#include <memory>
#include <string>

#include "engine/platform/Log.h"
#include "server/api/ApiError.h"
#include "server/api/ErrorTypes.h"
#include "server/journey/JourneyCalls.h"
#include "server/journey/JourneyDraft.h"
#include "server/journey/JourneyPlayFunctions.h"
#include "server/journey/JourneyStore.h"
#include "server/quiz/QuizCalls.h"
#include "server/quiz/QuizCover.h"
#include "server/quiz/QuizErrors.h"
#include "server/quiz/QuizImages.h"
#include "server/quiz/QuizPin.h"
#include "server/quiz/QuizStore.h"
#include "server/store/StoreError.h"

namespace server {

namespace {

using Limits = JourneyCalls::Limits;

Json GetJourneys(CallContext& call, Limits& limits) {
    JourneyCalls::CheckFlood(call, limits);
    const std::string search = QuizCalls::Search(call);
    JourneyStore store(call.server.store.Db());
    return JourneyCalls::Lists(call, store, search);
}

Json EnterJourney(CallContext& call, Limits& limits) {
    JourneyCalls::CheckFlood(call, limits);
    JourneyStore store(call.server.store.Db());
    const JourneyRow journey = JourneyCalls::FindJourney(call, limits, store);
    // The author is never joined as a player of their own journey; they get the header all the
    // same.
    if (journey.adminId != call.UserId()) {
        store.Join(journey.id, call.UserId(), call.server.NowMs());
    }
    return JourneyCalls::Header(journey, store.Players(journey.id));
}

Json LeaveJourney(CallContext& call, Limits& limits) {
    JourneyCalls::CheckFlood(call, limits);
    JourneyStore store(call.server.store.Db());
    const JourneyRow journey = JourneyCalls::FindJourney(call, limits, store);
    if (journey.adminId == call.UserId()) {
        throw ApiError(403, QuizErrors::kForbidden,
                       "O autor não pode sair da própria jornada; ele pode apagá-la.");
    }
    // The results stay, so entering again finds the map as it was left.
    store.Leave(journey.id, call.UserId());
    // The answer is the caller's fresh list without a search text, read after the change so the
    // client can replace what it shows.
    return JourneyCalls::Lists(call, store);
}

Json DeleteJourney(CallContext& call, Limits& limits) {
    JourneyCalls::CheckFlood(call, limits);
    JourneyStore store(call.server.store.Db());
    const JourneyRow journey = JourneyCalls::FindJourney(call, limits, store);
    JourneyCalls::CheckAuthor(call, journey);
    // The rows go before the picture: if the transaction throws, the picture is still there for
    // the journey that remains.
    call.server.store.Db().Transaction([&] { store.Delete(journey.id); });
    QuizImages(call.server.settings.ContentDir()).Remove(journey.image);
    engine::Log::Info("journey " + std::to_string(journey.id) + " deleted by its author");
    return JourneyCalls::Lists(call, store);
}

Json GetJourneyData(CallContext& call, Limits& limits) {
    JourneyCalls::CheckFlood(call, limits);
    JourneyStore store(call.server.store.Db());
    const JourneyRow journey = JourneyCalls::FindJourney(call, limits, store);
    // The quizzes hold their right options: only the author reads them.
    JourneyCalls::CheckAuthor(call, journey);
    QuizStore quizzes(call.server.store.Db());
    Json record = JourneyCalls::Header(journey, store.Players(journey.id));
    record["map_info"] = {{"blocksThemes", store.Themes(journey.id)}};
    Json list = Json::array();
    // Quizzes follow the order of QuizIds, the same list SetJourney later compares with the ids
    // sent back, so the client must return each id unchanged to keep that quiz.
    for (int64_t quizId : store.QuizIds(journey.id)) {
        list.push_back({{"id", std::to_string(quizId)},
                        {"questions", QuizCalls::AuthorQuestions(quizzes.Questions(quizId))}});
    }
    record["quizzes"] = std::move(list);
    return record;
}

// Writes the slots' quizzes: a quiz the journey had keeps its row (and the
// players' results) when sent back with its id; a new one gets a row of its
// own. An id of a quiz outside this journey is refused.
std::vector<int64_t> SaveQuizzes(CallContext& call, const JourneyDraft& draft,
                                 const std::vector<int64_t>& had, int64_t now) {
    // Must run inside the caller's transaction: quizzes are written one by one, and a refusal
    // halfway throws after earlier ones are already changed. The ids returned are in slot order,
    // one for each quiz of the draft.
    QuizStore quizzes(call.server.store.Db());
    JourneyStore store(call.server.store.Db());
    std::vector<int64_t> ids;
    for (const JourneyDraft::Quiz& quiz : draft.quizzes) {
        if (quiz.id) {
            bool ours = false;
            // With `had` = {7, 8, 9}, sending 7, 8, 7 passes twice and fails on the third, as 7 is
            // already in `ids`. For a new journey `had` is empty, so any id sent is refused.
            for (int64_t id : had) ours = ours || id == *quiz.id;
            for (int64_t id : ids) {
                if (id == *quiz.id) ours = false;  // one row fills one slot only
            }
            if (!ours) {
                throw ApiError(400, QuizErrors::kInvalidQuiz, "Sala da jornada inválida.");
            }
            quizzes.SetQuestions(*quiz.id, quiz.questions);
            ids.push_back(*quiz.id);
            continue;
        }
        // A quiz-store row needs a PIN; a taken one aborts the save, which
        // the caller retries with new PINs.
        const int64_t id =
            quizzes.Create(call.UserId(), QuizPin::Draw(), draft.header.name, "", now);
        // Marks the row as part of a journey, since it was made by the same Create as a quiz; a
        // quiz that keeps its row skips this step.
        store.MarkJourneyQuiz(id);
        quizzes.SetQuestions(id, quiz.questions);
        ids.push_back(id);
    }
    return ids;
}

Json SetJourney(CallContext& call, Limits& limits) {
    JourneyCalls::CheckFlood(call, limits);
    const JourneyDraft draft = JourneyDraft::Read(call.fields);
    JourneyStore store(call.server.store.Db());
    std::optional<JourneyRow> existing;
    // A PIN in the draft means an edit, which must name an existing journey of the caller. Only a
    // new journey counts against the author's limit, so an author who has reached it can still
    // edit.
    if (draft.pin) {
        existing = JourneyCalls::FindJourney(call, limits, store);
        JourneyCalls::CheckAuthor(call, *existing);
    } else if (store.CountByAdmin(call.UserId()) >= JourneyCalls::kMaxJourneysPerAuthor) {
        throw ApiError(409, QuizErrors::kQuizLimit,
                       "Você atingiu o limite de " +
                           std::to_string(JourneyCalls::kMaxJourneysPerAuthor) + " jornadas.");
    }
    // Asked only after the draft, the authorship and the limit have passed, so a save refused for
    // those reasons doesn't reach this limiter.
    if (!limits.saves.Allow(std::to_string(call.UserId()), call.server.NowMs())) {
        throw ApiError(429, ErrorType::kTooManyRequests,
                       "Muitas jornadas salvas seguidas. Aguarde alguns minutos.");
    }

    // Prepared before the transaction because the header row stores its address. From here on,
    // each way out must settle it: Keep after a save, Abandon after a failure. For an edit it is
    // also given the picture the journey has now.
    QuizCover cover(call.server.settings.ContentDir(), draft.header,
                    existing ? std::optional<std::string>(existing->image) : std::nullopt);
    const std::string& image = cover.Address();

    const int64_t now = call.server.NowMs();
    Database& db = call.server.store.Db();
    std::optional<JourneyRow> saved;
    try {
        // The journey's new quizzes draw PINs too, so an edit may retry.
        QuizPin::SaveUnderFreshPin("journey", [&] {
            // Local to the attempt, so each retry of a new journey draws again; an edit keeps the
            // journey's PIN, and only its new quizzes draw others.
            std::string pin;
            db.Transaction([&] {
                int64_t id = 0;
                std::vector<int64_t> had;
                if (existing) {
                    id = existing->id;
                    pin = existing->pin;
                    // Read inside the transaction and before SetMap replaces the map, since
                    // SaveQuizzes needs the quizzes as they were to recognise the ids sent back.
                    had = store.QuizIds(id);
                    store.UpdateHeader(id, draft.header.name, image, now);
                } else {
                    pin = QuizPin::Draw();
                    id = store.Create(call.UserId(), pin, draft.header.name, image, now);
                }
                // SaveQuizzes is an argument, so it finishes before SetMap runs and the map is
                // given rows that already exist. For 2 themes it hands over 6 ids.
                store.SetMap(id, draft.themes, SaveQuizzes(call, draft, had, now));
            });
            // Read back after the transaction, so the answer shows the stored row and not the
            // draft.
            saved = store.FindByPin(pin);
            return saved.has_value();
        });
    } catch (...) {
        // Covers every failure, from a refused quiz id to the end of the PIN retries; the rethrow
        // lets the caller's error answer stay the same.
        cover.Abandon();
        throw;
    }
    cover.Keep();
    return JourneyCalls::Header(*saved, store.Players(saved->id));
}

}  // namespace

void JourneyFunctions::Register(FunctionTable& table) {
    // The functions are called long after Register returns, so the limits live in a shared
    // pointer. Handing the same one to the play functions makes their calls count together with
    // these.
    auto limits = std::make_shared<Limits>();
    QuizCalls::Add(table, limits, "getJourneys", GetJourneys);
    QuizCalls::Add(table, limits, "enterJourney", EnterJourney);
    QuizCalls::Add(table, limits, "leaveJourney", LeaveJourney);
    QuizCalls::Add(table, limits, "deleteJourney", DeleteJourney);
    QuizCalls::Add(table, limits, "getJourneyData", GetJourneyData);
    QuizCalls::Add(table, limits, "setJourney", SetJourney);
    JourneyPlayFunctions::Register(table, limits);
}

}  // namespace server
