/*
 * Brings the questions table in line with a wanted list and serves the active rows. Sync matches
 * by category and question text, inserts what is new, updates what differs and marks the rest
 * inactive instead of deleting it, so a question that returns gets its old id back. A version
 * number in meta rises when a sync changed something.
 */
#include "server/store/QuestionStore.h"

#include <algorithm>
#include <map>
#include <utility>

namespace server {

namespace {
constexpr const char* kVersionKey = "questions_version";

// A table row during a sync: active is its state before the sync, wanted is set once the list
// names it.
struct Stored {
    QuestionRow row;
    bool active = false;
    bool wanted = false;
};

// Category and question text are left out because they are the key the two rows were matched by.
bool SameOptions(const QuestionRow& a, const QuestionRow& b) {
    return a.rightOption == b.rightOption && a.wrongOption1 == b.wrongOption1 &&
           a.wrongOption2 == b.wrongOption2;
}
}  // namespace

QuestionStore::SyncCounts QuestionStore::Sync(const std::vector<QuestionRow>& wanted,
                                              int64_t nowMs) {
    SyncCounts counts;
    db_.Transaction([&] {
        counts = {};  // a transaction may run again (PostgreSQL)
        std::map<std::pair<int64_t, std::string>, Stored> stored;
        Statement all = db_.Prepare(
            "SELECT id, category_id, question, right_option, wrong_option1, wrong_option2, "
            "active FROM questions ORDER BY id");
        while (all.Step()) {
            Stored s{{all.Int(0), all.Int(1), all.Text(2), all.Text(3), all.Text(4), all.Text(5)},
                     all.Int(6) != 0,
                     false};
            // Should a text be stored twice, the older id is the one kept.
            stored.try_emplace({s.row.categoryId, s.row.question}, std::move(s));
        }

        Statement insert = db_.Prepare(
            "INSERT INTO questions (category_id, question, right_option, wrong_option1, "
            "wrong_option2) VALUES (?, ?, ?, ?, ?)");
        Statement update = db_.Prepare(
            "UPDATE questions SET right_option = ?, wrong_option1 = ?, wrong_option2 = ?, "
            "active = 1 WHERE id = ?");
        for (const QuestionRow& q : wanted) {
            auto it = stored.find({q.categoryId, q.question});
            if (it == stored.end()) {
                insert.Bind(1, q.categoryId)
                    .Bind(2, q.question)
                    .Bind(3, q.rightOption)
                    .Bind(4, q.wrongOption1)
                    .Bind(5, q.wrongOption2)
                    .Run();
                insert.Reset();
                // Entered as active and wanted, so a second copy in the list is not inserted again
                // and the retiring loop passes over it.
                Stored s{q, true, true};
                s.row.id = db_.LastInsertId();
                stored.emplace(std::make_pair(q.categoryId, q.question), std::move(s));
                ++counts.added;
                continue;
            }
            Stored& s = it->second;
            if (s.wanted) continue;  // the same question twice: served once
            s.wanted = true;
            // An inactive question goes on to the update even with equal options, since the update
            // also sets active back to 1.
            if (s.active && SameOptions(s.row, q)) continue;
            update.Bind(1, q.rightOption)
                .Bind(2, q.wrongOption1)
                .Bind(3, q.wrongOption2)
                .Bind(4, s.row.id)
                .Run();
            update.Reset();
            ++counts.changed;
        }

        Statement retire = db_.Prepare("UPDATE questions SET active = 0 WHERE id = ?");
        for (const auto& [key, s] : stored) {
            // Rows already inactive are skipped; counting them would raise the version on every
            // sync.
            if (!s.active || s.wanted) continue;
            retire.Bind(1, s.row.id).Run();
            retire.Reset();
            ++counts.retired;
        }
        // Inside the transaction, so the new version and the changed questions are committed
        // together.
        if (counts.Any()) BumpVersion(nowMs);
    });
    return counts;
}

std::vector<QuestionRow> QuestionStore::AllActive() {
    Statement q = db_.Prepare(
        "SELECT id, category_id, question, right_option, wrong_option1, wrong_option2 "
        "FROM questions WHERE active = 1 ORDER BY category_id, id");
    std::vector<QuestionRow> rows;
    while (q.Step()) {
        rows.push_back({q.Int(0), q.Int(1), q.Text(2), q.Text(3), q.Text(4), q.Text(5)});
    }
    return rows;
}

int64_t QuestionStore::Count() {
    Statement q = db_.Prepare("SELECT COUNT(*) FROM questions WHERE active = 1");
    q.Step();
    return q.Int(0);
}

int64_t QuestionStore::Version() {
    // The value is stored as text, hence the cast; before the first bump there is no row and the
    // version is 0.
    Statement q = db_.Prepare("SELECT CAST(value AS INTEGER) FROM meta WHERE key = ?");
    q.Bind(1, kVersionKey);
    return q.Step() ? q.Int(0) : 0;
}

void QuestionStore::BumpVersion(int64_t nowMs) {
    // Rises even if the clock stands still or goes back: with version 1000, a time of 900 gives
    // 1001 and a time of 5000 gives 5000.
    const int64_t next = std::max(nowMs, Version() + 1);
    db_.Prepare(
           "INSERT INTO meta (key, value) VALUES (?, ?) "
           "ON CONFLICT(key) DO UPDATE SET value = excluded.value")
        .Bind(1, kVersionKey)
        .Bind(2, std::to_string(next))
        .Run();
}

}  // namespace server
