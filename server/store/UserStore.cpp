/*
 * Reads and writes account rows and per-user item counts through the shared Database reference,
 * with values bound as parameters. Both lookups use one column list and one row reader, so they
 * fill a UserRow in the same way. Writes to an account also stamp updated_at with the caller's
 * time, while item changes leave the account row alone.
 */
#include "server/store/UserStore.h"

namespace server {

namespace {
// ReadUser reads these columns by position, from id at 0 to new_level_bonus at 15. A column added,
// removed or moved here needs the same change there. The trailing space lets callers append their
// WHERE clause.
constexpr const char* kSelectUser =
    "SELECT id, email, name, password_hash, level, thumbnail, allow_push, "
    "agree_terms_conditions, birth_date, gender, state, city, google_id, facebook_id, apple_id, "
    "new_level_bonus FROM users ";

UserRow ReadUser(const Statement& q) {
    UserRow u;
    u.id = q.Int(0);
    u.email = q.Text(1);
    u.name = q.Text(2);
    u.passwordHash = q.OptionalText(3);
    u.level = q.Int(4);
    u.thumbnail = q.Text(5);
    u.allowPush = q.Int(6);
    u.agreeTermsConditions = q.Int(7);
    u.birthDate = q.OptionalText(8);
    u.gender = q.OptionalText(9);
    u.state = q.OptionalText(10);
    u.city = q.OptionalText(11);
    u.googleId = q.OptionalText(12);
    u.facebookId = q.OptionalText(13);
    u.appleId = q.OptionalText(14);
    u.newLevelBonus = q.OptionalText(15);
    return u;
}
}  // namespace

// Level starts at 0 by the literal in the SQL, so seven values are bound for eight columns. The
// new id is read from the connection right after the insert; another insert in between would
// change it.
int64_t UserStore::Create(const NewUser& user, int64_t nowMs) {
    db_.Prepare(
           "INSERT INTO users (email, email_key, name, password_hash, agree_terms_conditions, "
           "level, created_at, updated_at) VALUES (?, ?, ?, ?, ?, 0, ?, ?)")
        .Bind(1, user.email)
        .Bind(2, user.emailKey)
        .Bind(3, user.name)
        .Bind(4, user.passwordHash)
        .Bind(5, user.agreeTermsConditions)
        .Bind(6, nowMs)
        .Bind(7, nowMs)
        .Run();
    return db_.LastInsertId();
}

std::optional<UserRow> UserStore::FindById(int64_t id) {
    Statement q = db_.Prepare(std::string(kSelectUser) + "WHERE id = ?");
    q.Bind(1, id);
    if (!q.Step()) return std::nullopt;
    return ReadUser(q);
}

// The key is compared as given, so the caller must fold the address the same way as for
// NewUser::emailKey.
std::optional<UserRow> UserStore::FindByEmailKey(const std::string& emailKey) {
    Statement q = db_.Prepare(std::string(kSelectUser) + "WHERE email_key = ?");
    q.Bind(1, emailKey);
    if (!q.Step()) return std::nullopt;
    return ReadUser(q);
}

void UserStore::SetPasswordHash(int64_t id, const std::string& hash, int64_t nowMs) {
    db_.Prepare("UPDATE users SET password_hash = ?, updated_at = ? WHERE id = ?")
        .Bind(1, hash)
        .Bind(2, nowMs)
        .Bind(3, id)
        .Run();
}

// Builds the SET list from the fields that are present, then binds in a second pass. With only
// allowPush and name set, the SQL is "UPDATE users SET allow_push = ?, name = ?, updated_at = ?
// WHERE id = ?", and the values take indexes 1 to 4.
void UserStore::Update(int64_t id, const UserUpdate& update, int64_t nowMs) {
    // Column names come from these lists only; every value is bound.
    const std::pair<const char*, const std::optional<int64_t>*> numbers[] = {
        {"agree_terms_conditions", &update.agreeTermsConditions},
        {"allow_push", &update.allowPush},
    };
    const std::pair<const char*, const std::optional<std::string>*> texts[] = {
        {"name", &update.name},
    };
    std::string sql = "UPDATE users SET ";
    for (const auto& [column, value] : numbers) {
        if (*value) sql += std::string(column) + " = ?, ";
    }
    for (const auto& [column, value] : texts) {
        if (*value) sql += std::string(column) + " = ?, ";
    }
    // Each optional column ends in a comma, so this fixed last column keeps the statement valid
    // even when no field is set.
    sql += "updated_at = ? WHERE id = ?";
    Statement q = db_.Prepare(sql);
    int index = 1;
    // Must visit the lists in the same order and with the same tests as above, or values land in
    // the wrong columns.
    for (const auto& [column, value] : numbers) {
        if (*value) q.Bind(index++, **value);
    }
    for (const auto& [column, value] : texts) {
        if (*value) q.Bind(index++, **value);
    }
    q.Bind(index, nowMs);
    q.Bind(index + 1, id).Run();
}

void UserStore::SetLevel(int64_t id, int64_t level, const std::optional<std::string>& newLevelBonus,
                         int64_t nowMs) {
    db_.Prepare("UPDATE users SET level = ?, new_level_bonus = ?, updated_at = ? WHERE id = ?")
        .Bind(1, level)
        .Bind(2, newLevelBonus)
        .Bind(3, nowMs)
        .Bind(4, id)
        .Run();
}

void UserStore::SetNewLevelBonus(int64_t id, const std::optional<std::string>& newLevelBonus,
                                 int64_t nowMs) {
    db_.Prepare("UPDATE users SET new_level_bonus = ?, updated_at = ? WHERE id = ?")
        .Bind(1, newLevelBonus)
        .Bind(2, nowMs)
        .Bind(3, id)
        .Run();
}

std::vector<std::pair<std::string, int64_t>> UserStore::Items(int64_t id) {
    Statement q = db_.Prepare("SELECT item, count FROM user_items WHERE user_id = ? ORDER BY item");
    q.Bind(1, id);
    std::vector<std::pair<std::string, int64_t>> items;
    while (q.Step()) items.emplace_back(q.Text(0), q.Int(1));
    return items;
}

// The numbered parameters let each bound value appear twice. A first insert clamps delta itself,
// and a conflict clamps the stored count plus delta: count 4, delta 3 and maximum 5 give MIN(5, 7)
// = 5. The minimum is applied last.
void UserStore::AddItem(int64_t id, const std::string& item, int64_t delta, int64_t minCount,
                        int64_t maxCount) {
    db_.Prepare(
           "INSERT INTO user_items (user_id, item, count) VALUES (?1, ?2, MAX(?4, MIN(?5, ?3))) "
           "ON CONFLICT(user_id, item) DO UPDATE SET count = MAX(?4, MIN(?5, count + ?3))")
        .Bind(1, id)
        .Bind(2, item)
        .Bind(3, delta)
        .Bind(4, minCount)
        .Bind(5, maxCount)
        .Run();
}

// The test for stock and the decrement are one statement, so no other write can slip in between
// them. A row that reaches 0 stays in the table and is no longer matched.
bool UserStore::TakeItem(int64_t id, const std::string& item) {
    db_.Prepare(
           "UPDATE user_items SET count = count - 1 WHERE user_id = ? AND item = ? AND count > 0")
        .Bind(1, id)
        .Bind(2, item)
        .Run();
    return db_.Changes() == 1;
}

}  // namespace server
