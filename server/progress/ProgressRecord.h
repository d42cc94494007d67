#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/api/Json.h"

namespace server {

// One entry of a device's progress list, checked: a "score", "items" or
// "newLevel" record, plain or merged (a merged record stands for the records
// whose times are in its "dates" and holds their sums).
struct ProgressRecord {
    static constexpr std::size_t kMaxDates = 10;          // the most records a device merges
    static constexpr int64_t kMaxAmount = 1'000'000'000;  // per record and per count

    std::string type;  // "score", "items" or "newLevel"
    int64_t datetime = 0;
    // The times of the records it stands for: its "dates", or its own time.
    std::vector<int64_t> dates;
    int64_t categoryId = 0;  // scores only; 0 for no category
    // What it adds: "score", "total_corrects" and "total_answers" for a
    // score, one count per item name for items, "level" for a new level.
    std::map<std::string, int64_t> amounts;
    // Item names the server does not know, left out of `amounts`.
    std::vector<std::string> unknownItems;

    struct Parsed;
    static Parsed Parse(const Json& record);
};

struct ProgressRecord::Parsed {
    std::optional<ProgressRecord> record;
    std::string refusal;  // why there is no record
};

}  // namespace server
