#pragma once

#include "server/api/Json.h"
#include "server/store/Store.h"

namespace server {

// The user record as the client reads it ("name", "email", "level", "items",
// "thumbnail", "new_level_bonus", "allow_push", "agree_terms_conditions" and
// the profile fields).
class UserRecord {
  public:
    static Json Build(Store& store, const UserRow& user);
};

}  // namespace server
