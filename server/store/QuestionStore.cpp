#include "server/store/QuestionStore.h"

#include <algorithm>

namespace server {

namespace {
constexpr const char* kVersionKey = "questions_version";
}

void QuestionStore::Add(const std::vector<QuestionRow>& questions, int64_t nowMs) {
    db_.Transaction([&] {
        Statement insert = db_.Prepare(
            "INSERT INTO questions (category_id, question, right_option, wrong_option1, "
            "wrong_option2) VALUES (?, ?, ?, ?, ?)");
        for (const QuestionRow& q : questions) {
            insert.Bind(1, q.categoryId)
                .Bind(2, q.question)
                .Bind(3, q.rightOption)
                .Bind(4, q.wrongOption1)
                .Bind(5, q.wrongOption2)
                .Run();
            insert.Reset();
        }
        BumpVersion(nowMs);
    });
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
    Statement q = db_.Prepare("SELECT CAST(value AS INTEGER) FROM meta WHERE key = ?");
    q.Bind(1, kVersionKey);
    return q.Step() ? q.Int(0) : 0;
}

void QuestionStore::BumpVersion(int64_t nowMs) {
    const int64_t next = std::max(nowMs, Version() + 1);
    db_.Prepare(
           "INSERT INTO meta (key, value) VALUES (?, ?) "
           "ON CONFLICT(key) DO UPDATE SET value = excluded.value")
        .Bind(1, kVersionKey)
        .Bind(2, std::to_string(next))
        .Run();
}

}  // namespace server
