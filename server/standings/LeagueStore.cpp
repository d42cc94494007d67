/*
 * Reads and writes leagues and their memberships in SQL. A user's tie to a league is one row of
 * league_members, whose role says administrator, participant or invited, so inviting inserts a
 * row, accepting changes its role and leaving or refusing deletes it. Limits and permissions are
 * not checked here: callers do that first. The steps that touch both tables run in a transaction.
 */
#include "server/standings/LeagueStore.h"

namespace server {

namespace {

// Reads by position: both SELECTs that use it must list id, name, description, image and role in
// this order.
LeagueRow ReadRow(Statement& q) {
    return {q.Int(0), q.Text(1), q.Text(2), q.Text(3), q.Text(4)};
}

}  // namespace

std::vector<LeagueRow> LeagueStore::OfUser(int64_t userId) {
    // Administered leagues come first, then joined ones, then invitations. The second sort key is
    // 0 except for invitations, so the first two groups go by name and the invitations by age: one
    // from time 100 stands before one from time 200 whatever their names. The id settles equal
    // names.
    Statement q = db_.Prepare(
        "SELECT l.id, l.name, l.description, l.image, m.role FROM league_members m "
        "JOIN leagues l ON l.id = m.league_id WHERE m.user_id = ? "
        "ORDER BY CASE m.role WHEN 'admin' THEN 0 WHEN 'participant' THEN 1 ELSE 2 END, "
        "CASE WHEN m.role = 'invite' THEN m.since ELSE 0 END, l.name, l.id");
    q.Bind(1, userId);
    std::vector<LeagueRow> rows;
    while (q.Step()) rows.push_back(ReadRow(q));
    return rows;
}

std::optional<LeagueRow> LeagueStore::Find(int64_t leagueId, int64_t userId) {
    // Starts from the membership row, so the result is empty without one, even when the league
    // exists. An invitation is enough to find it.
    Statement q = db_.Prepare(
        "SELECT l.id, l.name, l.description, l.image, m.role FROM league_members m "
        "JOIN leagues l ON l.id = m.league_id WHERE m.league_id = ? AND m.user_id = ?");
    q.Bind(1, leagueId).Bind(2, userId);
    if (!q.Step()) return std::nullopt;
    return ReadRow(q);
}

int64_t LeagueStore::Create(int64_t adminId, const std::string& name,
                            const std::string& description, const std::string& image,
                            int64_t nowMs) {
    int64_t id = 0;
    // League and administrator row are written together, so no league is left without someone to
    // run it.
    db_.Transaction([&] {
        Statement insert = db_.Prepare(
            "INSERT INTO leagues (name, description, image, created_at, updated_at) "
            "VALUES (?, ?, ?, ?, ?) RETURNING id");
        insert.Bind(1, name).Bind(2, description).Bind(3, image).Bind(4, nowMs).Bind(5, nowMs);
        insert.Step();
        // The new id must be read before the reset, which gives up the returned row; the
        // membership below needs it.
        id = insert.Int(0);
        insert.Reset();
        db_.Prepare(
               "INSERT INTO league_members (league_id, user_id, role, since) VALUES (?, ?, ?, ?)")
            .Bind(1, id)
            .Bind(2, adminId)
            .Bind(3, kAdmin)
            .Bind(4, nowMs)
            .Run();
    });
    return id;
}

void LeagueStore::Update(int64_t leagueId, const std::string& name, const std::string& description,
                         const std::string& image, int64_t nowMs) {
    // Matches on the league id alone and does not look at who asks, so the caller must have
    // checked the role.
    db_.Prepare(
           "UPDATE leagues SET name = ?, description = ?, image = ?, updated_at = ? WHERE id = ?")
        .Bind(1, name)
        .Bind(2, description)
        .Bind(3, image)
        .Bind(4, nowMs)
        .Bind(5, leagueId)
        .Run();
}

void LeagueStore::Delete(int64_t leagueId) {
    db_.Transaction([&] {
        // Not left to ON DELETE CASCADE alone: a store without foreign keys
        // would keep the rows.
        db_.Prepare("DELETE FROM league_members WHERE league_id = ?").Bind(1, leagueId).Run();
        db_.Prepare("DELETE FROM leagues WHERE id = ?").Bind(1, leagueId).Run();
    });
}

// Turns an invitation into a membership, and `since` becomes the time of joining. The old role is
// in the condition, so a second accept changes nothing and returns false.
bool LeagueStore::Accept(int64_t leagueId, int64_t userId, int64_t nowMs) {
    db_.Prepare(
           "UPDATE league_members SET role = ?, since = ? "
           "WHERE league_id = ? AND user_id = ? AND role = ?")
        .Bind(1, kParticipant)
        .Bind(2, nowMs)
        .Bind(3, leagueId)
        .Bind(4, userId)
        .Bind(5, kInvite)
        .Run();
    // Speaks of the statement just run, so no other may come between.
    return db_.Changes() > 0;
}

// Deletes the row only while it still has the given role; false means there was no such row.
bool LeagueStore::Remove(int64_t leagueId, int64_t userId, const char* role) {
    db_.Prepare("DELETE FROM league_members WHERE league_id = ? AND user_id = ? AND role = ?")
        .Bind(1, leagueId)
        .Bind(2, userId)
        .Bind(3, role)
        .Run();
    return db_.Changes() > 0;
}

// Relies on league and user being unique together. Any existing row wins, so inviting the
// administrator or a participant does not turn them back into an invited player, and a repeated
// invitation keeps its first date.
bool LeagueStore::Invite(int64_t leagueId, int64_t userId, int64_t nowMs) {
    db_.Prepare(
           "INSERT INTO league_members (league_id, user_id, role, since) VALUES (?, ?, ?, ?) "
           "ON CONFLICT (league_id, user_id) DO NOTHING")
        .Bind(1, leagueId)
        .Bind(2, userId)
        .Bind(3, kInvite)
        .Bind(4, nowMs)
        .Run();
    return db_.Changes() > 0;
}

// Counts one role at a time; callers add the results when they need several.
int64_t LeagueStore::CountOfUser(int64_t userId, const char* role) {
    Statement q = db_.Prepare("SELECT COUNT(*) FROM league_members WHERE user_id = ? AND role = ?");
    q.Bind(1, userId).Bind(2, role);
    q.Step();
    return q.Int(0);
}

// Has no condition on the role, so open invitations take up places in the league too.
int64_t LeagueStore::CountMembers(int64_t leagueId) {
    Statement q = db_.Prepare("SELECT COUNT(*) FROM league_members WHERE league_id = ?");
    q.Bind(1, leagueId);
    q.Step();
    return q.Int(0);
}

bool LeagueStore::UserExists(int64_t userId) {
    Statement q = db_.Prepare("SELECT 1 FROM users WHERE id = ?");
    q.Bind(1, userId);
    return q.Step();
}

}  // namespace server
