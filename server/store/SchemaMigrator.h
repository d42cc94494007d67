#pragma once

#include <span>

#include "server/store/Database.h"
#include "server/store/Migration.h"

namespace server {

// Brings a store up to the newest schema: each migration whose version is
// above the recorded one runs in its own transaction together with its row
// in "schema_version", so a failed step leaves the store at the step before.
class SchemaMigrator {
  public:
    // Returns how many migrations ran. Throws StoreError when the store was
    // written by a newer server (its version is above every known step) or
    // when the list is not in strictly increasing version order.
    static int Apply(Database& db, std::span<const Migration> migrations, int64_t nowMs);
    static int CurrentVersion(Database& db);
};

}  // namespace server
