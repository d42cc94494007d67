/*
 * Keeps in two tables which progress times were already applied: a progress_groups row for each
 * application, with the text of what it added, and a progress_dates row for each time it covered,
 * pointing to its group. Record writes both, and GroupsHolding goes back from times to whole
 * groups. No transaction is opened here, so a caller that needs a check and the Record after it to
 * hold together must provide one.
 */
#include "server/store/ProgressLedger.h"

#include <algorithm>

namespace server {

std::vector<ProgressGroup> ProgressLedger::GroupsHolding(const ProgressKey& key,
                                                         const std::vector<int64_t>& dates) {
    Statement owner = db_.Prepare(
        "SELECT group_id FROM progress_dates "
        "WHERE user_id = ? AND type = ? AND category_id = ? AND datetime = ?");
    std::vector<int64_t> ids;
    for (int64_t date : dates) {
        owner.Bind(1, key.userId).Bind(2, key.type).Bind(3, key.categoryId).Bind(4, date);
        // Several times may lead to one group: if 10 and 20 both belong to group 7, its id is kept
        // once.
        if (owner.Step() && std::find(ids.begin(), ids.end(), owner.Int(0)) == ids.end()) {
            ids.push_back(owner.Int(0));
        }
        owner.Reset();
    }

    Statement added = db_.Prepare("SELECT added FROM progress_groups WHERE id = ?");
    Statement covered =
        db_.Prepare("SELECT datetime FROM progress_dates WHERE group_id = ? ORDER BY datetime");
    std::vector<ProgressGroup> groups;
    for (int64_t id : ids) {
        ProgressGroup group;
        group.id = id;
        added.Bind(1, id);
        if (added.Step()) group.added = added.Text(0);
        added.Reset();
        // Loads all the times of the group, including those the caller did not ask about.
        covered.Bind(1, id);
        while (covered.Step()) group.dates.push_back(covered.Int(0));
        covered.Reset();
        groups.push_back(std::move(group));
    }
    return groups;
}

void ProgressLedger::Record(const ProgressKey& key, const std::vector<int64_t>& dates,
                            const std::string& addedText, int64_t nowMs) {
    db_.Prepare(
           "INSERT INTO progress_groups (user_id, type, category_id, added, applied_at) "
           "VALUES (?, ?, ?, ?, ?)")
        .Bind(1, key.userId)
        .Bind(2, key.type)
        .Bind(3, key.categoryId)
        .Bind(4, addedText)
        .Bind(5, nowMs)
        .Run();
    // Read before the date rows go in, as those inserts could change the last id.
    const int64_t groupId = db_.LastInsertId();
    Statement insert = db_.Prepare(
        "INSERT INTO progress_dates (user_id, type, category_id, datetime, group_id) "
        "VALUES (?, ?, ?, ?, ?)");
    for (int64_t date : dates) {
        insert.Bind(1, key.userId)
            .Bind(2, key.type)
            .Bind(3, key.categoryId)
            .Bind(4, date)
            .Bind(5, groupId)
            .Run();
        insert.Reset();
    }
}

int64_t ProgressLedger::CountDates(const ProgressKey& key) {
    Statement count = db_.Prepare(
        "SELECT COUNT(*) FROM progress_dates WHERE user_id = ? AND type = ? AND category_id = ?");
    count.Bind(1, key.userId).Bind(2, key.type).Bind(3, key.categoryId);
    return count.Step() ? count.Int(0) : 0;
}

}  // namespace server
