#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/store/Database.h"

namespace server {

struct UserRow {
    int64_t id = 0;
    std::string email;  // as the user typed it
    std::string name;
    std::optional<std::string> passwordHash;  // none for accounts of social sign-in only
    int64_t level = 0;
    std::string thumbnail;
    int64_t allowPush = 1;
    int64_t agreeTermsConditions = 0;
    std::optional<std::string> birthDate, gender, state, city;
    std::optional<std::string> googleId, facebookId, appleId;
    std::optional<std::string> newLevelBonus;  // JSON text
};

struct NewUser {
    std::string email;
    std::string emailKey;  // the unique, case-folded form
    std::string name;
    std::string passwordHash;
    int64_t agreeTermsConditions = 0;
};

// Fields a user may change on the account. Unset fields stay as they are.
struct UserUpdate {
    std::optional<int64_t> agreeTermsConditions;  // 0 or 1
    std::optional<int64_t> allowPush;             // 0 or 1
    std::optional<std::string> name;              // checked by PersonName

    bool Empty() const { return !agreeTermsConditions && !allowPush && !name; }
};

// The users table and the per-user item stock.
class UserStore {
  public:
    explicit UserStore(Database& db) : db_(db) {}

    // Throws StoreConstraintError when the e-mail key is already taken.
    int64_t Create(const NewUser& user, int64_t nowMs);
    std::optional<UserRow> FindById(int64_t id);
    std::optional<UserRow> FindByEmailKey(const std::string& emailKey);
    void SetPasswordHash(int64_t id, const std::string& hash, int64_t nowMs);
    void Update(int64_t id, const UserUpdate& update, int64_t nowMs);
    // The level, and the bonus of a level reached and not yet shown (JSON
    // text; none clears it).
    void SetLevel(int64_t id, int64_t level, const std::optional<std::string>& newLevelBonus,
                  int64_t nowMs);
    void SetNewLevelBonus(int64_t id, const std::optional<std::string>& newLevelBonus,
                          int64_t nowMs);
    // (item name, count) in name order.
    std::vector<std::pair<std::string, int64_t>> Items(int64_t id);
    // Adds `delta` to one item's count, keeping it within [minCount, maxCount].
    void AddItem(int64_t id, const std::string& item, int64_t delta, int64_t minCount,
                 int64_t maxCount);
    // Takes one unit of an item; false (and nothing changed) when the user
    // holds none.
    bool TakeItem(int64_t id, const std::string& item);

  private:
    Database& db_;
};

}  // namespace server
