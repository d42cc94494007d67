#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/store/Database.h"

namespace server {

// What a progress record is known by, besides its time: its user, its type
// and, for a score, its category.
struct ProgressKey {
    int64_t userId = 0;
    std::string type;
    int64_t categoryId = 0;
};

// One earlier application of progress: the times it covered and what it
// added (JSON text written by the progress functions).
struct ProgressGroup {
    int64_t id = 0;
    std::vector<int64_t> dates;  // ascending
    std::string added;
};

// The progress records already applied, so that none counts twice.
class ProgressLedger {
  public:
    explicit ProgressLedger(Database& db) : db_(db) {}

    // The earlier applications that covered any of `dates`, each with all its
    // times, in the order first met.
    std::vector<ProgressGroup> GroupsHolding(const ProgressKey& key,
                                             const std::vector<int64_t>& dates);
    // Records an application covering `dates`, none of which is known yet.
    void Record(const ProgressKey& key, const std::vector<int64_t>& dates, const std::string& added,
                int64_t nowMs);
    // How many times of `key` were applied.
    int64_t CountDates(const ProgressKey& key);

  private:
    Database& db_;
};

}  // namespace server
