/*
 * Handlers of the quiz functions and their registration. Each handler starts with CheckFlood and
 * works on a QuizStore over the server's database; those that name a quiz find it through
 * FindQuiz, and CheckAuthor guards deleting, reading the questions and editing. SetQuiz checks the
 * draft and the limits first, then writes the cover, then the rows, and last clears up the picture
 * left over. The handlers and the play functions share one Limits, so a user's calls count
 * together.
 */
#include "server/quiz/QuizFunctions.h"

#include <memory>
#include <string>

#include "engine/platform/Log.h"
#include "server/api/ApiError.h"
#include "server/api/ErrorTypes.h"
#include "server/quiz/QuizCalls.h"
#include "server/quiz/QuizCover.h"
#include "server/quiz/QuizDraft.h"
#include "server/quiz/QuizErrors.h"
#include "server/quiz/QuizImages.h"
#include "server/quiz/QuizPin.h"
#include "server/quiz/QuizPlayFunctions.h"
#include "server/quiz/QuizStore.h"
#include "server/store/StoreError.h"

namespace server {

namespace {

using Limits = QuizCalls::Limits;

Json GetQuizzes(CallContext& call, Limits& limits) {
    QuizCalls::CheckFlood(call, limits);
    const std::string search = QuizCalls::Search(call);
    QuizStore store(call.server.store.Db());
    return QuizCalls::Lists(call, store, search);
}

Json EnterQuiz(CallContext& call, Limits& limits) {
    QuizCalls::CheckFlood(call, limits);
    QuizStore store(call.server.store.Db());
    const QuizRow quiz = QuizCalls::FindQuiz(call, limits, store);
    // The author's own quizzes are listed as theirs already.
    if (quiz.adminId != call.UserId()) store.Join(quiz.id, call.UserId(), call.server.NowMs());
    return QuizCalls::Header(quiz, store.Players(quiz.id));
}

Json LeaveQuiz(CallContext& call, Limits& limits) {
    QuizCalls::CheckFlood(call, limits);
    QuizStore store(call.server.store.Db());
    const QuizRow quiz = QuizCalls::FindQuiz(call, limits, store);
    if (quiz.adminId == call.UserId()) {
        throw ApiError(403, QuizErrors::kForbidden,
                       "O autor não pode sair da própria sala; ele pode apagá-la.");
    }
    // The answers stay: they are the author's record of who played.
    store.Leave(quiz.id, call.UserId());
    // No search is passed, so the answer is the caller's list after the change, without a filter.
    return QuizCalls::Lists(call, store);
}

Json DeleteQuiz(CallContext& call, Limits& limits) {
    QuizCalls::CheckFlood(call, limits);
    QuizStore store(call.server.store.Db());
    const QuizRow quiz = QuizCalls::FindQuiz(call, limits, store);
    QuizCalls::CheckAuthor(call, quiz);
    // The row goes before the picture: if the store throws, the quiz still has its cover. `quiz`
    // is a copy, so its image address can still be used afterwards.
    store.Delete(quiz.id);
    QuizImages(call.server.settings.ContentDir()).Remove(quiz.image);
    engine::Log::Info("quiz " + std::to_string(quiz.id) + " deleted by its author");
    return QuizCalls::Lists(call, store);
}

Json GetQuizData(CallContext& call, Limits& limits) {
    QuizCalls::CheckFlood(call, limits);
    QuizStore store(call.server.store.Db());
    const QuizRow quiz = QuizCalls::FindQuiz(call, limits, store);
    // The record holds the right options: only the author reads it.
    QuizCalls::CheckAuthor(call, quiz);
    Json record = QuizCalls::Header(quiz, store.Players(quiz.id));
    record["questions"] = QuizCalls::AuthorQuestions(store.Questions(quiz.id));
    return record;
}

Json SetQuiz(CallContext& call, Limits& limits) {
    QuizCalls::CheckFlood(call, limits);
    // Read before the look-up and the save limit, so a faulty record costs the caller neither a
    // PIN miss nor a save.
    const QuizDraft draft = QuizDraft::Read(call.fields);
    QuizStore store(call.server.store.Db());
    std::optional<QuizRow> existing;
    // Just a new quiz is held to the author's limit: with 199 quizzes one more can be created,
    // with 200 none, though the existing ones can still be edited.
    if (draft.pin) {
        existing = QuizCalls::FindQuiz(call, limits, store);
        QuizCalls::CheckAuthor(call, *existing);
    } else if (store.CountByAdmin(call.UserId()) >= QuizCalls::kMaxQuizzesPerAuthor) {
        throw ApiError(409, QuizErrors::kQuizLimit,
                       "Você atingiu o limite de " +
                           std::to_string(QuizCalls::kMaxQuizzesPerAuthor) + " salas.");
    }
    // Counted once the draft, the PIN, the author and the quiz limit have passed, so those
    // refusals don't use up a save. A save that fails further down has been counted.
    if (!limits.saves.Allow(std::to_string(call.UserId()), call.server.NowMs())) {
        throw ApiError(429, ErrorType::kTooManyRequests,
                       "Muitas salas salvas seguidas. Aguarde alguns minutos.");
    }

    // The file is written before the row that names it, so a stored address never points to a
    // picture still to be written.
    QuizCover cover(call.server.settings.ContentDir(), draft,
                    existing ? std::optional<std::string>(existing->image) : std::nullopt);
    const std::string& image = cover.Address();

    const int64_t now = call.server.NowMs();
    std::optional<QuizRow> saved;
    try {
        Database& db = call.server.store.Db();
        if (existing) {
            // Header and questions change in one transaction, so a new title is not kept without
            // its questions.
            db.Transaction([&] {
                store.UpdateHeader(existing->id, draft.name, image, now);
                store.SetQuestions(existing->id, draft.questions);
            });
            saved = store.FindByPin(existing->pin);
        } else {
            QuizPin::SaveUnderFreshPin("quiz", [&] {
                // Drawn inside the attempt, so a try after a taken PIN gets a new one. The cover
                // was written outside and is reused by the next try.
                const std::string pin = QuizPin::Draw();
                db.Transaction([&] {
                    const int64_t id = store.Create(call.UserId(), pin, draft.name, image, now);
                    store.SetQuestions(id, draft.questions);
                });
                saved = store.FindByPin(pin);
                return saved.has_value();
            });
        }
    } catch (const StoreError&) {
        // No row names the new file now. Running out of PINs ends here too, since
        // SaveUnderFreshPin reports it as a StoreError.
        cover.Abandon();
        throw;
    }
    // Comes after the transaction: until then the stored row still names the former picture.
    cover.Keep();
    return QuizCalls::Header(*saved, store.Players(saved->id));
}

}  // namespace

void QuizFunctions::Register(FunctionTable& table) {
    // One set of limits per server: the table lives as long as it.
    auto limits = std::make_shared<Limits>();
    QuizCalls::Add(table, limits, "getQuizzes", GetQuizzes);
    QuizCalls::Add(table, limits, "enterQuiz", EnterQuiz);
    QuizCalls::Add(table, limits, "leaveQuiz", LeaveQuiz);
    QuizCalls::Add(table, limits, "deleteQuiz", DeleteQuiz);
    QuizCalls::Add(table, limits, "getQuizData", GetQuizData);
    QuizCalls::Add(table, limits, "setQuiz", SetQuiz);
    QuizPlayFunctions::Register(table, limits);
}

}  // namespace server
