/*
 * Turns one JSON progress entry into a checked ProgressRecord, or into a refusal text saying why
 * not. Parse reads the type, time and dates first, then hands "info" to ReadScore, ReadItems or
 * ReadNewLevel, which fill the amounts. A reader that fails returns false with the refusal set,
 * and that ends the parse. Whether the times were applied before is left to ProgressApplier.
 */
#include "server/progress/ProgressRecord.h"

#include <algorithm>
#include <cmath>

#include "server/game/ItemNames.h"
#include "server/game/LevelTable.h"
#include "server/game/MatchLimits.h"

namespace server {

namespace {
// A whole number given as an integer or as a whole-valued float.
std::optional<int64_t> Whole(const Json& value) {
    if (value.is_number_integer()) return value.get<int64_t>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Below 9e15 a double still holds each whole number exactly (the limit is 2^53, about
        // 9.007e15), and the bound keeps the cast in range. So 3.0 reads as 3, while 2.5 gives
        // nothing.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15) {
            return static_cast<int64_t>(d);
        }
    }
    return std::nullopt;
}

// A count from 0 to kMaxAmount under `key`; absent counts as `fallback`.
bool ReadCount(const Json& info, const char* key, std::optional<int64_t> fallback, int64_t& out,
               std::string& refusal) {
    auto it = info.find(key);
    if (it == info.end() || it->is_null()) {
        // A null counts as absent too. Having no fallback makes the field required.
        if (!fallback) {
            refusal = std::string("\"") + key + "\" is missing";
            return false;
        }
        out = *fallback;
        return true;
    }
    const auto value = Whole(*it);
    if (!value || *value < 0 || *value > ProgressRecord::kMaxAmount) {
        refusal = std::string("\"") + key + "\" is not a count";
        return false;
    }
    out = *value;
    return true;
}

// Leaves the dates ascending and without repeats; ProgressApplier::Apply needs that order for its
// binary searches. A plain record gets its own datetime as the one date.
bool ReadDates(const Json& info, int64_t datetime, std::vector<int64_t>& dates,
               std::string& refusal) {
    auto it = info.find("dates");
    if (it == info.end() || it->is_null()) {
        dates = {datetime};
        return true;
    }
    if (!it->is_array() || it->empty() || it->size() > ProgressRecord::kMaxDates) {
        refusal =
            "\"dates\" must list 1 to " + std::to_string(ProgressRecord::kMaxDates) + " times";
        return false;
    }
    for (const Json& date : *it) {
        const auto value = Whole(date);
        if (!value || *value <= 0) {
            refusal = "\"dates\" holds something that is not a time";
            return false;
        }
        dates.push_back(*value);
    }
    std::sort(dates.begin(), dates.end());
    // Repeats are neighbours after the sort. A time listed twice would also raise the ceilings in
    // ReadScore, which grow with the number of dates.
    if (std::adjacent_find(dates.begin(), dates.end()) != dates.end()) {
        refusal = "\"dates\" holds a time twice";
        return false;
    }
    return true;
}

bool ReadScore(const Json& info, ProgressRecord& r, std::string& refusal) {
    int64_t score = 0, corrects = 0, answers = 0, category = 0;
    // Only "score" is required. The chain stops at the first bad field, so the refusal names that
    // one.
    if (!ReadCount(info, "score", std::nullopt, score, refusal) ||
        !ReadCount(info, "total_corrects", 0, corrects, refusal) ||
        !ReadCount(info, "total_answers", 0, answers, refusal) ||
        !ReadCount(info, "categoryId", 0, category, refusal)) {
        return false;
    }
    if (info.contains("type") && !info["type"].is_string() && !info["type"].is_null()) {
        refusal = "\"type\" is not a text";
        return false;
    }
    // Each time the record stands for is at most one match's worth.
    const auto events = static_cast<int64_t>(r.dates.size());
    // Three dates allow up to three times kMaxPoints, so r.dates must be filled before this runs.
    if (score > events * MatchLimits::kMaxPoints) {
        refusal = "\"score\" is more than " + std::to_string(events) + " match(es) can give";
        return false;
    }
    if (answers > events * MatchLimits::kMaxRounds) {
        refusal =
            "\"total_answers\" is more than " + std::to_string(events) + " match(es) can have";
        return false;
    }
    // An absent "total_answers" is 0, so right answers sent without it are refused here.
    if (corrects > answers) {
        refusal = "\"total_corrects\" is more than \"total_answers\"";
        return false;
    }
    r.categoryId = category;
    r.amounts = {{"score", score}, {"total_corrects", corrects}, {"total_answers", answers}};
    return true;
}

bool ReadItems(const Json& info, ProgressRecord& r, std::string& refusal) {
    for (const auto& [name, value] : info.items()) {
        if (name == "dates") continue;
        const auto count = Whole(value);
        // Checked before the name, so a bad count refuses the whole record even for an unknown
        // item. A null is refused too, unlike in ReadCount.
        if (!count || *count < 0 || *count > ProgressRecord::kMaxAmount) {
            refusal = "the count of an item is not a count";
            return false;
        }
        // An unknown name is set aside without failing the record, so the other items are still
        // read.
        if (!ItemNames::IsItem(name)) {
            r.unknownItems.push_back(name);
            continue;
        }
        r.amounts[name] = *count;
    }
    return true;
}

bool ReadNewLevel(const Json& info, ProgressRecord& r, std::string& refusal) {
    // Even a null "dates" is refused here, though ReadDates takes it as absent.
    if (info.contains("dates")) {
        refusal = "a new level is never merged";
        return false;
    }
    int64_t level = 0;
    if (!ReadCount(info, "level", std::nullopt, level, refusal)) return false;
    if (level >= LevelTable::kLevelCount) {
        refusal = "\"level\" is past the last level";
        return false;
    }
    r.amounts = {{"level", level}};
    return true;
}
}  // namespace

ProgressRecord::Parsed ProgressRecord::Parse(const Json& json) {
    Parsed parsed;
    std::string& refusal = parsed.refusal;
    if (!json.is_object()) {
        refusal = "not an object";
        return parsed;
    }
    ProgressRecord r;
    auto type = json.find("type");
    if (type == json.end() || !type->is_string()) {
        refusal = "\"type\" is missing";
        return parsed;
    }
    r.type = type->get<std::string>();
    auto datetime = json.find("datetime");
    const auto time = datetime == json.end() ? std::nullopt : Whole(*datetime);
    if (!time || *time <= 0) {
        refusal = "\"datetime\" is not a time";
        return parsed;
    }
    r.datetime = *time;
    auto info = json.find("info");
    if (info == json.end() || !info->is_object()) {
        refusal = "\"info\" is not an object";
        return parsed;
    }
    if (!ReadDates(*info, r.datetime, r.dates, refusal)) return parsed;

    bool ok = false;
    if (r.type == "score") {
        ok = ReadScore(*info, r, refusal);
    } else if (r.type == "items") {
        ok = ReadItems(*info, r, refusal);
    } else if (r.type == "newLevel") {
        ok = ReadNewLevel(*info, r, refusal);
    } else {
        refusal = "unknown type";
    }
    // A failed reader may leave r half filled, so it is moved out only on success; otherwise the
    // record stays empty beside its refusal.
    if (ok) parsed.record = std::move(r);
    return parsed;
}

}  // namespace server
