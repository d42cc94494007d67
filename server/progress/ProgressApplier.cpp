#include "server/progress/ProgressApplier.h"

#include <algorithm>

#include "server/api/JsonText.h"
#include "server/game/ItemNames.h"
#include "server/game/LevelTable.h"

namespace server {

namespace {
std::map<std::string, int64_t> ReadAmounts(const std::string& text) {
    std::map<std::string, int64_t> amounts;
    const auto json = JsonText::Parse(text);
    if (!json || !json->is_object()) return amounts;
    for (const auto& [key, value] : json->items()) {
        if (value.is_number_integer()) amounts[key] = value.get<int64_t>();
    }
    return amounts;
}

std::string WriteAmounts(const std::map<std::string, int64_t>& amounts) {
    Json json = Json::object();
    for (const auto& [key, value] : amounts) json[key] = value;
    return JsonText::Dump(json);
}
}  // namespace

ProgressApplier::Result ProgressApplier::Apply(const ProgressRecord& record) {
    if (record.type == "score" && record.categoryId != 0 &&
        !server_.catalog.Categories().contains(std::to_string(record.categoryId))) {
        return {Outcome::Refused, "\"categoryId\" is not a category"};
    }
    if (record.type == "newLevel") {
        // The device reports the level it has shown, which the server granted
        // from the score; it never raises the level by itself.
        const auto user = server_.store.Users().FindById(userId_);
        if (user && record.amounts.at("level") > user->level) {
            return {Outcome::Refused, "\"level\" is above the level reached"};
        }
    }
    const ProgressKey key{userId_, record.type, record.type == "score" ? record.categoryId : 0};
    ProgressLedger& ledger = server_.store.Progress();
    const std::vector<ProgressGroup> earlier = ledger.GroupsHolding(key, record.dates);

    std::vector<int64_t> fresh;
    for (int64_t date : record.dates) {
        const bool known = std::any_of(earlier.begin(), earlier.end(), [&](const ProgressGroup& g) {
            return std::binary_search(g.dates.begin(), g.dates.end(), date);
        });
        if (!known) fresh.push_back(date);
    }
    if (fresh.empty()) return {Outcome::Repeated, ""};

    // A device only ever merges whole records into bigger ones, so each
    // earlier application lies wholly inside this record, and what is new
    // is this record's sums less what those applications added.
    std::map<std::string, int64_t> added = record.amounts;
    for (const ProgressGroup& group : earlier) {
        for (int64_t date : group.dates) {
            if (!std::binary_search(record.dates.begin(), record.dates.end(), date)) {
                return {Outcome::Refused, "it covers part of a record applied before"};
            }
        }
        for (const auto& [name, amount] : ReadAmounts(group.added)) added[name] -= amount;
    }
    for (const auto& [name, amount] : added) {
        if (amount < 0) return {Outcome::Refused, "it holds less than was applied before"};
    }

    if (record.type == "score") {
        const int64_t points = added["score"];
        if (points > pointsLeft_) {
            return {Outcome::Refused, "more points than one call may carry"};
        }
        pointsLeft_ -= points;
        AddScore(record.categoryId, added);
    } else if (record.type == "items") {
        AddItems(added);
    } else {
        ReachLevel(added["level"]);
    }
    ledger.Record(key, fresh, WriteAmounts(added), server_.NowMs());
    return {Outcome::Applied, ""};
}

void ProgressApplier::AddScore(int64_t categoryId, const std::map<std::string, int64_t>& added) {
    auto amount = [&](const char* name) {
        auto it = added.find(name);
        return it == added.end() ? int64_t(0) : it->second;
    };
    ScoreRow row{0, amount("score"), amount("total_corrects"), amount("total_answers")};
    ScoreStore& scores = server_.store.Scores();
    scores.Add(userId_, row);
    if (categoryId != 0) {
        row.categoryId = categoryId;
        scores.Add(userId_, row);
    }
    RaiseLevelByScore();
}

void ProgressApplier::AddItems(const std::map<std::string, int64_t>& added) {
    for (const auto& [name, count] : added) {
        server_.store.Users().AddItem(userId_, name, count, 0, ItemNames::kMaxItems);
    }
}

void ProgressApplier::ReachLevel(int64_t level) {
    UserStore& users = server_.store.Users();
    const auto user = users.FindById(userId_);
    if (!user) return;
    const int64_t reached = std::max(user->level, level);
    // The device has shown the bonus of the level it names; a bonus of a
    // higher level, granted since, stays to be shown.
    const auto bonus = level >= reached ? std::nullopt : user->newLevelBonus;
    users.SetLevel(userId_, reached, bonus, server_.NowMs());
}

void ProgressApplier::RaiseLevelByScore() {
    UserStore& users = server_.store.Users();
    const auto user = users.FindById(userId_);
    if (!user) return;
    int64_t level = user->level;
    LevelTable::Bonus shown;
    // A bonus's points may pass another threshold, hence the loop; it ends
    // at the last level at the latest.
    for (;;) {
        const int64_t total = server_.store.Scores().Of(userId_, 0).score;
        const int reached = LevelTable::LevelForScore(total);
        if (reached <= level) break;
        level = reached;
        // Each level's bonus is booked in the ledger under the level, so it
        // is credited once whatever happens to the level afterwards.
        const ProgressKey key{userId_, "levelBonus", 0};
        ProgressLedger& ledger = server_.store.Progress();
        if (!ledger.GroupsHolding(key, {reached}).empty()) continue;
        const LevelTable::Bonus bonus = LevelTable::BonusFor(reached);
        server_.store.Scores().Add(userId_, {0, bonus.score, 0, 0});
        AddItems(bonus.items);
        std::map<std::string, int64_t> booked = bonus.items;
        booked["score"] = bonus.score;
        ledger.Record(key, {reached}, WriteAmounts(booked), server_.NowMs());
        shown.score += bonus.score;
        for (const auto& [name, count] : bonus.items) shown.items[name] += count;
    }
    if (level == user->level) return;
    if (shown.score == 0 && shown.items.empty()) {
        // Every level passed had its bonus already: nothing new to show.
        users.SetLevel(userId_, level, user->newLevelBonus, server_.NowMs());
        return;
    }
    Json items = Json::object();
    for (const auto& [name, count] : shown.items) items[name] = count;
    users.SetLevel(userId_, level, JsonText::Dump(Json{{"score", shown.score}, {"items", items}}),
                   server_.NowMs());
}

}  // namespace server
