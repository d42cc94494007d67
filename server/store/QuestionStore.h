#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/store/Database.h"

namespace server {

struct QuestionRow {
    int64_t id = 0;
    int64_t categoryId = 0;
    std::string question;
    std::string rightOption;
    std::string wrongOption1;
    std::string wrongOption2;
};

// The single-player question bank and its version. A question keeps its id
// for as long as its category and text stay the same, so the ids that devices
// and priority groups hold stay meaningful across restarts and edits. The
// version is a millisecond time that moves forward at every change, so a
// device holding an older number knows to download the bank again, even
// after the store was rebuilt from scratch.
class QuestionStore {
  public:
    explicit QuestionStore(Database& db) : db_(db) {}

    struct SyncCounts {
        int added = 0;    // new questions, with new ids
        int changed = 0;  // same text, other options, or back after a removal
        int retired = 0;  // no longer wanted: kept (their ids are never reused) but not served
        bool Any() const { return added + changed + retired > 0; }
    };

    // Makes the active bank exactly `wanted` (their ids are ignored; a
    // question is matched by category and text). New questions get ids in
    // the order given. The version moves on only when something changed.
    SyncCounts Sync(const std::vector<QuestionRow>& wanted, int64_t nowMs);
    // Active questions by category, then id.
    std::vector<QuestionRow> AllActive();
    int64_t Count();
    // 0 while the bank has never been written.
    int64_t Version();

  private:
    void BumpVersion(int64_t nowMs);

    Database& db_;
};

}  // namespace server
