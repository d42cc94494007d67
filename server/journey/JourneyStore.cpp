/*
 * Keeps journeys, their maps, participants, results and prizes in SQL tables. Blocks and slots
 * carry a position counted from 0, and the map is read back in that order. A participant row has
 * to exist before a seen version can be stored, so Join goes before SetSeenVersion. No method here
 * opens a transaction, so a caller that needs several steps to hold together wraps them in one.
 */
#include "server/journey/JourneyStore.h"

#include "server/store/LikePattern.h"

namespace server {

namespace {

// The order must match the indexes in ReadJourney. Lists spells out the same seven columns with a
// table prefix, so a change here has to be made there too.
constexpr const char* kColumns = "id, pin, admin_id, name, image, type, version";

JourneyRow ReadJourney(const Statement& q) {
    return {q.Int(0), q.Text(1), q.Int(2), q.Text(3), q.Text(4), q.Int(5), q.Int(6)};
}

}  // namespace

std::optional<JourneyRow> JourneyStore::FindByPin(const std::string& pin) {
    Statement q = db_.Prepare(std::string("SELECT ") + kColumns + " FROM journeys WHERE pin = ?");
    q.Bind(1, pin);
    if (!q.Step()) return std::nullopt;
    return ReadJourney(q);
}

std::optional<JourneyRow> JourneyStore::FindById(int64_t id) {
    Statement q = db_.Prepare(std::string("SELECT ") + kColumns + " FROM journeys WHERE id = ?");
    q.Bind(1, id);
    if (!q.Step()) return std::nullopt;
    return ReadJourney(q);
}

int64_t JourneyStore::CountByAdmin(int64_t adminId) {
    Statement q = db_.Prepare("SELECT COUNT(*) FROM journeys WHERE admin_id = ?");
    q.Bind(1, adminId);
    // COUNT yields one row even when nothing matches, so the result of Step needs no check and the
    // answer is then 0.
    q.Step();
    return q.Int(0);
}

int64_t JourneyStore::Create(int64_t adminId, const std::string& pin, const std::string& name,
                             const std::string& image, int64_t nowMs) {
    Statement q = db_.Prepare(
        "INSERT INTO journeys (pin, admin_id, name, image, type, created_at, updated_at) "
        "VALUES (?, ?, ?, ?, 0, ?, ?) RETURNING id");
    // The same time goes into both columns, so a journey that was never edited sorts by its
    // creation in Lists.
    q.Bind(1, pin).Bind(2, adminId).Bind(3, name).Bind(4, image).Bind(5, nowMs).Bind(6, nowMs);
    q.Step();
    const int64_t id = q.Int(0);
    // The id is copied out before stepping on, as its row is no longer current afterwards.
    // Stepping to the end lets the insert finish.
    while (q.Step()) {
    }
    return id;
}

void JourneyStore::UpdateHeader(int64_t journeyId, const std::string& name,
                                const std::string& image, int64_t nowMs) {
    // The step in `version` is what PlayJourney compares with the seen version, and it happens
    // even when name and image stay the same. SetMap leaves the version alone, so players notice a
    // changed map only if this runs as well.
    db_.Prepare(
           "UPDATE journeys SET name = ?, image = ?, version = version + 1, updated_at = ? "
           "WHERE id = ?")
        .Bind(1, name)
        .Bind(2, image)
        .Bind(3, nowMs)
        .Bind(4, journeyId)
        .Run();
}

void JourneyStore::Delete(int64_t journeyId) {
    // The quizzes go first, while the slot rows that name them are still there for the subquery.
    db_.Prepare(
           "DELETE FROM quizzes WHERE id IN "
           "(SELECT quiz_id FROM journey_quizzes WHERE journey_id = ?)")
        .Bind(1, journeyId)
        .Run();
    db_.Prepare("DELETE FROM journeys WHERE id = ?").Bind(1, journeyId).Run();
}

std::vector<std::string> JourneyStore::Themes(int64_t journeyId) {
    Statement q =
        db_.Prepare("SELECT theme FROM journey_blocks WHERE journey_id = ? ORDER BY position");
    q.Bind(1, journeyId);
    std::vector<std::string> themes;
    while (q.Step()) themes.push_back(q.Text(0));
    return themes;
}

std::vector<int64_t> JourneyStore::QuizIds(int64_t journeyId) {
    Statement q =
        db_.Prepare("SELECT quiz_id FROM journey_quizzes WHERE journey_id = ? ORDER BY position");
    q.Bind(1, journeyId);
    std::vector<int64_t> ids;
    while (q.Step()) ids.push_back(q.Int(0));
    return ids;
}

void JourneyStore::SetMap(int64_t journeyId, const std::vector<std::string>& themes,
                          const std::vector<int64_t>& quizIds) {
    // Taken before the slot rows are deleted; afterwards nothing would tell which quizzes have
    // dropped out.
    const std::vector<int64_t> before = QuizIds(journeyId);
    db_.Prepare("DELETE FROM journey_blocks WHERE journey_id = ?").Bind(1, journeyId).Run();
    // The map is rewritten whole, so a shorter one leaves no rows behind and reordering cannot
    // clash with old positions. Slots matches results by quiz id and not by position, so a result
    // follows its quiz to another slot.
    db_.Prepare("DELETE FROM journey_quizzes WHERE journey_id = ?").Bind(1, journeyId).Run();
    for (std::size_t i = 0; i < themes.size(); ++i) {
        db_.Prepare("INSERT INTO journey_blocks (journey_id, position, theme) VALUES (?, ?, ?)")
            .Bind(1, journeyId)
            .Bind(2, static_cast<int64_t>(i))
            .Bind(3, themes[i])
            .Run();
    }
    for (std::size_t i = 0; i < quizIds.size(); ++i) {
        db_.Prepare("INSERT INTO journey_quizzes (journey_id, position, quiz_id) VALUES (?, ?, ?)")
            .Bind(1, journeyId)
            .Bind(2, static_cast<int64_t>(i))
            .Bind(3, quizIds[i])
            .Run();
    }
    // Only quizzes absent from the new map are removed: with 4, 5, 6 before and 6, 4, 9 now, just
    // 5 is deleted. An empty `quizIds` removes them all.
    for (int64_t id : before) {
        bool kept = false;
        for (int64_t now : quizIds) kept = kept || now == id;
        if (!kept) db_.Prepare("DELETE FROM quizzes WHERE id = ?").Bind(1, id).Run();
    }
}

void JourneyStore::MarkJourneyQuiz(int64_t quizId) {
    db_.Prepare("UPDATE quizzes SET type = ? WHERE id = ?")
        .Bind(1, kJourneyQuizType)
        .Bind(2, quizId)
        .Run();
}

std::vector<JourneySlot> JourneyStore::Slots(int64_t journeyId, int64_t userId) {
    // The user id stands in the join condition and not in WHERE, because there it would drop the
    // slots this user has not finished. Questions without a position are left out of the count,
    // which Stars divides by.
    Statement q = db_.Prepare(
        "SELECT s.quiz_id, "
        "(SELECT COUNT(*) FROM quiz_questions qq "
        " WHERE qq.quiz_id = s.quiz_id AND qq.position IS NOT NULL), "
        "r.best_hits "
        "FROM journey_quizzes s LEFT JOIN journey_results r "
        "ON r.journey_id = s.journey_id AND r.quiz_id = s.quiz_id AND r.user_id = ? "
        "WHERE s.journey_id = ? ORDER BY s.position");
    // The user is bound first because the join comes before WHERE in the text.
    q.Bind(1, userId).Bind(2, journeyId);
    std::vector<JourneySlot> slots;
    while (q.Step()) {
        // A NULL best result means there is no result row. A quiz finished with 0 hits is
        // therefore completed with `bestHits` 0, which Playable does not accept for opening the
        // next one.
        JourneySlot slot{q.Int(0), q.Int(1), !q.IsNull(2), 0};
        if (slot.completed) slot.bestHits = q.Int(2);
        slots.push_back(slot);
    }
    return slots;
}

void JourneyStore::RecordResult(int64_t journeyId, int64_t quizId, int64_t userId, int64_t hits,
                                int64_t nowMs) {
    // One statement inserts or updates, so no earlier read is needed. With 5 stored and 3 new, 5
    // stays but `played_at` still moves; a replay never lowers the stars.
    db_.Prepare(
           "INSERT INTO journey_results (journey_id, quiz_id, user_id, best_hits, played_at) "
           "VALUES (?, ?, ?, ?, ?) ON CONFLICT (journey_id, quiz_id, user_id) DO UPDATE SET "
           "best_hits = CASE WHEN excluded.best_hits > journey_results.best_hits "
           "THEN excluded.best_hits ELSE journey_results.best_hits END, "
           "played_at = excluded.played_at")
        .Bind(1, journeyId)
        .Bind(2, quizId)
        .Bind(3, userId)
        .Bind(4, hits)
        .Bind(5, nowMs)
        .Run();
}

std::vector<JourneyListRow> JourneyStore::Lists(int64_t userId, const std::string& search,
                                                int limit) {
    // EXISTS lists a journey once even if the user is both its author and a participant. The id
    // settles the order of equal times, and the player count comes last so that ReadJourney's
    // indexes still fit.
    Statement q = db_.Prepare(
        "SELECT j.id, j.pin, j.admin_id, j.name, j.image, j.type, j.version, "
        "(SELECT COUNT(*) FROM journey_participants p WHERE p.journey_id = j.id) "
        "FROM journeys j "
        "WHERE (j.admin_id = ? OR EXISTS (SELECT 1 FROM journey_participants p "
        "WHERE p.journey_id = j.id AND p.user_id = ?)) "
        "AND LOWER(j.name) LIKE ? ESCAPE '\\' "
        "ORDER BY j.updated_at DESC, j.id DESC LIMIT ?");
    q.Bind(1, userId).Bind(2, userId).Bind(3, LikePattern::Holding(search)).Bind(4, limit);
    std::vector<JourneyListRow> rows;
    while (q.Step()) rows.push_back({ReadJourney(q), q.Int(7)});
    return rows;
}

int64_t JourneyStore::Players(int64_t journeyId) {
    Statement q = db_.Prepare("SELECT COUNT(*) FROM journey_participants WHERE journey_id = ?");
    q.Bind(1, journeyId);
    q.Step();
    return q.Int(0);
}

void JourneyStore::Join(int64_t journeyId, int64_t userId, int64_t nowMs) {
    // A repeated call changes nothing, so the handlers may join on each play without losing the
    // first `joined_at` or the seen version.
    db_.Prepare(
           "INSERT INTO journey_participants (journey_id, user_id, joined_at) VALUES (?, ?, ?) "
           "ON CONFLICT (journey_id, user_id) DO NOTHING")
        .Bind(1, journeyId)
        .Bind(2, userId)
        .Bind(3, nowMs)
        .Run();
}

bool JourneyStore::Leave(int64_t journeyId, int64_t userId) {
    db_.Prepare("DELETE FROM journey_participants WHERE journey_id = ? AND user_id = ?")
        .Bind(1, journeyId)
        .Bind(2, userId)
        .Run();
    // False means there was no row to delete. Leaving also discards the seen version, so a player
    // who returns starts without an update alert.
    return db_.Changes() > 0;
}

std::optional<int64_t> JourneyStore::SeenVersion(int64_t journeyId, int64_t userId) {
    Statement q = db_.Prepare(
        "SELECT seen_version FROM journey_participants WHERE journey_id = ? AND user_id = ?");
    q.Bind(1, journeyId).Bind(2, userId);
    if (!q.Step()) return std::nullopt;
    return q.Int(0);
}

void JourneyStore::SetSeenVersion(int64_t journeyId, int64_t userId, int64_t version) {
    // Without a participant row this updates nothing and reports no error.
    db_.Prepare(
           "UPDATE journey_participants SET seen_version = ? WHERE journey_id = ? AND user_id = ?")
        .Bind(1, version)
        .Bind(2, journeyId)
        .Bind(3, userId)
        .Run();
}

bool JourneyStore::PrizeGranted(int64_t journeyId, int64_t userId) {
    Statement q = db_.Prepare("SELECT 1 FROM journey_prizes WHERE journey_id = ? AND user_id = ?");
    q.Bind(1, journeyId).Bind(2, userId);
    return q.Step();
}

bool JourneyStore::GrantPrize(int64_t journeyId, int64_t userId, int64_t nowMs) {
    db_.Prepare(
           "INSERT INTO journey_prizes (journey_id, user_id, granted_at) VALUES (?, ?, ?) "
           "ON CONFLICT (journey_id, user_id) DO NOTHING")
        .Bind(1, journeyId)
        .Bind(2, userId)
        .Bind(3, nowMs)
        .Run();
    // The count is 1 for a new row and 0 on a conflict, and has to be read before another
    // statement changes it. Check and write are one statement, so two requests cannot both win.
    return db_.Changes() > 0;
}

}  // namespace server
