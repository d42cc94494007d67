#pragma once

#include <filesystem>
#include <string>

#include "server/store/Database.h"
#include "server/store/LogStore.h"
#include "server/store/PasswordResetStore.h"
#include "server/store/ProgressLedger.h"
#include "server/store/QuestionStore.h"
#include "server/store/ScoreStore.h"
#include "server/store/SessionStore.h"
#include "server/store/UserStore.h"

namespace server {

// The server's store, migrated to the newest schema on open, with one
// accessor per table group: by default the SQLite file "vorn.db" in the data
// folder; the setting store.url names another file or a PostgreSQL database.
class Store {
  public:
    static constexpr const char* kFileName = "vorn.db";

    Store(const std::filesystem::path& dataDir, int64_t nowMs);
    Store(const std::string& storeUrl, const std::filesystem::path& dataDir, int64_t nowMs);

    Database& Db() { return db_; }
    UserStore& Users() { return users_; }
    SessionStore& Sessions() { return sessions_; }
    PasswordResetStore& PasswordResets() { return resets_; }
    LogStore& Logs() { return logs_; }
    QuestionStore& Questions() { return questions_; }
    ScoreStore& Scores() { return scores_; }
    ProgressLedger& Progress() { return progress_; }

  private:
    Database db_;
    UserStore users_{db_};
    SessionStore sessions_{db_};
    PasswordResetStore resets_{db_};
    LogStore logs_{db_};
    QuestionStore questions_{db_};
    ScoreStore scores_{db_};
    ProgressLedger progress_{db_};
};

}  // namespace server
