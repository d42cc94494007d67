/*
 * Books what a player earns as dated records in the user document, sends them to the server and
 * works out the user and scores held in memory. A synchronisation compacts a long list, notes its
 * newest time, sends it and, on success, drops the records up to that time, so a record booked
 * while the call runs stays. The server's "user" and "scores" then replace the stored ones, and
 * UpdateLocalValues adds what is still unsent to clones of them. A JSON value here is a handle to
 * a shared node: Set through a const copy changes the same record, hence the clones wherever an
 * original must stay as it is.
 */
#include "client/net/ServerProgress.h"

#include <algorithm>
#include <exception>
#include <map>
#include <string>
#include <utility>

#include "client/core/Global.h"
#include "client/core/GlobalLog.h"
#include "client/core/Msg.h"
#include "client/data/LocalStorage.h"
#include "client/data/PPrefs.h"
#include "client/net/Server.h"
#include "client/net/ServerFunctions.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace {

// The state behind the accessors of the same names.
struct ServerProgressState {
    // A floor for new times beside the list itself: it still holds after a synchronisation has
    // emptied the list, and starting from 0 after a restart does no harm because AddProgress reads
    // the list too.
    std::int64_t lastProgressDatetime = 0;
    std::int64_t lastSentProgressDate = 0;
    std::function<void()> updateCatalogLists;
};
ServerProgressState state;

std::int64_t Datetime(const JSON& record) {
    return record["datetime"].AsLong();
}

// The newest "datetime" of a list (records are meant to be in time order, but
// a list written by an older build may not be).
std::int64_t NewestDatetime(const JSON& list) {
    // An empty list gives 0, which OnSynced takes as nothing sent.
    std::int64_t newest = 0;
    if (const auto& items = list.list()) {
        for (const JSON& record : *items) newest = std::max(newest, Datetime(record));
    }
    return newest;
}

// ----- Merging ---------------------------------------------------------------

bool HasDates(const JSON& info) {
    // "dates" marks a record that came out of a merge; a plain record has none.
    return info.IsMap() && info.HasKey("dates");
}

// `target` is const only as a handle, the sum is written to the node the caller holds. It also
// serves keys not there yet, whose missing value has to read as 0: 20 added to {} under "score"
// gives {"score": 20}.
void AddCount(const JSON& target, const std::string& key, const JSON& amount) {
    target.Set(key, target[key].AsLong() + amount.AsLong());
}

// A copy of a record that starts an accumulator; a plain record gets its own
// time as its one date.
JSON StartAccumulator(const JSON& record, bool isScore) {
    // Cloned because later sums are written into the accumulator and must not reach the caller's
    // record. `info` is a handle into the clone, so setting it changes `acc`.
    JSON acc = record.Clone();
    const JSON info = acc["info"];
    // A record merged in an earlier pass keeps its dates and goes on filling up: with 4 dates it
    // has room for 6 more.
    if (HasDates(info)) return acc;
    info.Set("dates", JSON::List({JSON(Datetime(record))}));
    if (isScore) {
        if (!info.HasKey("total_corrects")) info.Set("total_corrects", 0);
        if (!info.HasKey("total_answers")) info.Set("total_answers", 0);
    }
    return acc;
}

// Adds a plain record into an accumulator; true when it is then full.
bool Accumulate(const JSON& acc, const JSON& record, bool isScore) {
    const std::int64_t t = Datetime(record);
    const JSON accInfo = acc["info"];
    const JSON info = record["info"];
    accInfo["dates"].Add(JSON(t));
    // Records come in rising time, so the accumulator carries the time of its newest member.
    // RemoveSentProgress compares that one value, and so drops a merged record only when all its
    // members are old enough.
    acc.Set("datetime", t);
    if (isScore) {
        AddCount(accInfo, "score", info["score"]);
        if (info.HasKey("total_corrects"))
            AddCount(accInfo, "total_corrects", info["total_corrects"]);
        if (info.HasKey("total_answers")) AddCount(accInfo, "total_answers", info["total_answers"]);
    } else if (const auto& entries = info.dict()) {
        // The result has the items of both records: {"a": 1} and {"a": 2, "b": 1} give {"a": 3,
        // "b": 1}.
        for (const auto& [key, count] : *entries) {
            if (key != "dates") AddCount(accInfo, key, count);
        }
    }
    // True at the tenth date. The caller must then put the accumulator out and open a new one, or
    // it would grow past the limit.
    return accInfo["dates"].Count() >= static_cast<std::size_t>(ServerProgress::MAX_MERGE_PROGRESS);
}

// ----- Local values ------------------------------------------------------------

void AddScores(const JSON& scores, const std::string& key, const JSON& info) {
    // A category without scores gets an empty map first. The entry is read again after Set so that
    // the sums go into the node that `scores` really holds.
    JSON entry = scores[key];
    if (!entry.IsMap()) {
        scores.Set(key, JSON::Dict());
        entry = scores[key];
    }
    AddCount(entry, "score", info["score"]);
    if (info.HasKey("total_corrects")) AddCount(entry, "total_corrects", info["total_corrects"]);
    if (info.HasKey("total_answers")) AddCount(entry, "total_answers", info["total_answers"]);
}

}  // namespace

// ----- State -----------------------------------------------------------------

std::int64_t ServerProgress::lastProgressDatetime() {
    return state.lastProgressDatetime;
}
std::int64_t ServerProgress::lastSentProgressDate() {
    return state.lastSentProgressDate;
}
void ServerProgress::SetLastSentProgressDate(std::int64_t datetime) {
    state.lastSentProgressDate = datetime;
}
// An empty function switches the catalog step of UpdateLocalValues off.
void ServerProgress::SetUpdateCatalogLists(std::function<void()> build) {
    state.updateCatalogLists = std::move(build);
}

// ----- Booking -------------------------------------------------------------------

void ServerProgress::AddScoreProgress(std::int32_t score, std::int32_t total_corrects,
                                      std::int32_t total_answers, const std::string& type,
                                      std::int32_t categoryId) {
    // The category travels inside "info": the merge groups by it, and ApplyProgress uses it to
    // find the second score entry to raise.
    AddProgress("score", JSON::Rec({{"score", score},
                                    {"total_corrects", total_corrects},
                                    {"total_answers", total_answers},
                                    {"type", type},
                                    {"categoryId", categoryId}}));
}

// The clone keeps the booked record apart from the caller's map, which may change afterwards.
void ServerProgress::AddItemProgress(const JSON& newItems) {
    AddProgress("items", newItems.Clone());
}

void ServerProgress::AddNewLevelProgress(const JSON& newLevel) {
    AddProgress("newLevel", newLevel.Clone());
}

// At most two records, the score first; the items record gets a time at least 1 ms later. The
// totals are 0 so that prize points leave the answer counts alone.
void ServerProgress::GetPrize(const JSON& prize, const std::string& type) {
    if (prize["score"].AsBool()) AddScoreProgress(prize["score"].AsInt(), 0, 0, type, 0);
    if (prize["items"].AsBool()) AddItemProgress(prize["items"]);
}

void ServerProgress::AddProgress(const char* type, const JSON& info) {
    LocalStorage* storage = Server::userStorage();
    if (!storage) {
        engine::Log::Error(std::string("progress \"") + type +
                           "\" booked without a user document: " + info.ToString());
        return;
    }
    const JSON list = ProgressList(storage);
    // Strictly after every record already kept, whatever the device clock
    // does: a clock set back (even across restarts) must not make a new
    // record look older than one that may have been sent already.
    const std::int64_t last = std::max(state.lastProgressDatetime, NewestDatetime(list));
    std::int64_t datetime = Global::GetJsTime();
    // This also separates two bookings within one millisecond: with the last record at 1000, a
    // clock showing 1000 or 900 gives 1001 either way.
    if (datetime <= last) datetime = last + 1;
    list.Add(JSON::Rec({{"type", type}, {"datetime", datetime}, {"info", info}}));
    state.lastProgressDatetime = datetime;
}

// The result is a handle to the node inside the document, so Add on it changes the document. A
// later Set of "progress" puts another node there, and a handle taken before that no longer shows
// the document's list.
JSON ServerProgress::ProgressList(LocalStorage* storage) {
    const JSON data = storage->data;
    JSON list = data["progress"];
    if (!list.IsList()) {
        data.Set("progress", JSON::List());
        list = data["progress"];
    }
    return list;
}

// ----- Merging ---------------------------------------------------------------------

JSONList ServerProgress::MergeProgressList(const JSONList& records) {
    // In time order first: a list an older build wrote with a clock that went
    // back still merges into records the server can place.
    JSONList sorted = records;
    // Stable, so records of equal time keep their list order and the first of them is the one that
    // can be merged.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const JSON& a, const JSON& b) { return Datetime(a) < Datetime(b); });

    // Twelve plain score records of one category, for example, leave as two: one with 10 dates,
    // put out as soon as it is full, and one with 2, put out after the loop.
    JSONList output;
    // One open accumulator per category id. The "type" inside "info" is not part of the key: a
    // merged record keeps that of its first member.
    std::map<std::string, JSON> scoreAccs;
    JSON itemsAcc = JSON::Null();
    std::int64_t lastTime = 0;
    JSON lastRecord = JSON::Null();

    for (const JSON& record : sorted) {
        const std::int64_t t = Datetime(record);
        // After the sort this means an equal time, or a time of 0 or less at the start. With times
        // 5, 5 and 8 the second 5 goes out alone, and 8 still merges with the first.
        if (t <= lastTime) {
            // Two records of one time cannot be told apart inside a merged
            // record, so this one travels on its own rather than being lost.
            engine::Log::Error("progress " + record.ToString() + " has lower datetime than " +
                               lastRecord.ToString());
            output.push_back(record.Clone());
            continue;
        }
        lastTime = t;
        lastRecord = record;

        const JSON info = record["info"];
        const bool partly = HasDates(info);
        // Already full from an earlier pass: it goes through unchanged, and an open accumulator of
        // its kind stays open.
        if (partly && info["dates"].Count() >= static_cast<std::size_t>(MAX_MERGE_PROGRESS)) {
            output.push_back(record.Clone());
            continue;
        }
        const std::string type = record["type"].Str();
        if (type == "score") {
            const std::string category = info["categoryId"].Str();
            auto found = scoreAccs.find(category);
            if (found == scoreAccs.end()) {
                scoreAccs.emplace(category, StartAccumulator(record, true));
            } else if (partly) {
                // Two merged records are not added together, since Accumulate takes over just one
                // date per record and the other dates would be lost. The open one is closed and
                // this one goes on in its place: 3 dates and 4 dates stay two records.
                output.push_back(found->second);
                found->second = record.Clone();
            } else if (Accumulate(found->second, record, true)) {
                output.push_back(found->second);
                scoreAccs.erase(found);
            }
        } else if (type == "items") {
            if (itemsAcc.IsNull()) {
                itemsAcc = StartAccumulator(record, false);
            } else if (partly) {
                output.push_back(itemsAcc);
                itemsAcc = record.Clone();
            } else if (Accumulate(itemsAcc, record, false)) {
                output.push_back(itemsAcc);
                itemsAcc = JSON::Null();
            }
        } else {
            // "newLevel" and unknown types have no sums to form and are passed on one by one.
            output.push_back(record.Clone());
        }
    }
    // Accumulators that did not fill up are still open here; without these two lines their
    // progress would vanish from the list.
    for (auto& [category, acc] : scoreAccs) output.push_back(acc);
    if (!itemsAcc.IsNull()) output.push_back(itemsAcc);
    // Every record at its place by time, flushed accumulators too: one
    // flushed behind a newer record would be taken for a clock error (and
    // left out of later merges) the next time.
    std::stable_sort(output.begin(), output.end(),
                     [](const JSON& a, const JSON& b) { return Datetime(a) < Datetime(b); });
    return output;
}

void ServerProgress::MergeLocalProgress() {
    MergeStorage(Server::userStorage());
}

void ServerProgress::MergeStorage(LocalStorage* storage) {
    if (!storage) {
        engine::Log::Warning("MergeLocalProgress ERROR::userStorage == null");
        return;
    }
    try {
        const JSON list = ProgressList(storage);
        // The document is changed only after the merge has returned. If a malformed record makes
        // it throw, the stored list stays as it was and a send goes on with the unmerged records.
        JSONList merged = MergeProgressList(list.As<JSONList>());
        storage->data.Set("progress", JSON(std::move(merged)));
        storage->Save();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("ERROR IN MergeLocalProgress: ") + e.what());
    }
}

// ----- Local values ------------------------------------------------------------------

void ServerProgress::UpdateLocalValues() {
    LocalStorage* storage = Server::userStorage();
    if (!storage) {
        engine::Log::Warning("UpdateLocalValues without a user document");
        return;
    }
    const JSON data = storage->data;
    // Clones, because ApplyProgress writes into what it is given. Starting from the stored records
    // each time also means that calling this twice does not count the progress twice.
    Server::user() = data["user"].Clone();
    Server::scores() = data["scores"].Clone();
    // ApplyProgress skips scores that are not a map, so a user without stored scores needs an
    // empty one for the unsent points to show.
    if (!Server::scores().IsMap()) Server::scores() = JSON::Dict();
    // A copy is run, so the hook may be replaced or cleared while it works. If it throws, the
    // progress below is still applied.
    if (auto build = state.updateCatalogLists) {
        try {
            build();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("UpdateLocalValues catalog lists: ") + e.what());
        }
    }
    ApplyProgress(Server::user(), Server::scores(), ProgressList(storage).As<JSONList>());
}

// Adds straight into the two records passed in. They are handled apart: without a user record the
// scores are still raised, and the other way round.
void ServerProgress::ApplyProgress(const JSON& userRecord, const JSON& scoresRecord,
                                   const JSONList& progress) {
    const bool hasUser = userRecord.IsMap();
    JSON items = JSON::Null();
    if (hasUser) {
        items = userRecord["items"];
        if (!items.IsMap()) {
            userRecord.Set("items", JSON::Dict());
            items = userRecord["items"];
        }
    }
    for (const JSON& record : progress) {
        const std::string type = record["type"].Str();
        const JSON info = record["info"];
        if (type == "score") {
            if (!scoresRecord.IsMap()) continue;
            // Each score counts once for "0" and once for its own category: 30 points in category
            // 4 raise "0" and "4" by 30, while 30 points in category 0 raise "0" alone.
            AddScores(scoresRecord, "0", info);
            const JSON category = info["categoryId"];
            if (!category.IsNull() && category.Str() != "0") {
                AddScores(scoresRecord, category.Str(), info);
            }
        } else if (type == "items") {
            if (!hasUser || !info.IsMap()) continue;
            for (const auto& [key, count] : *info.dict()) {
                if (key != "dates") AddCount(items, key, count);
            }
        } else if (type == "newLevel") {
            // The reward was shown and booked on this device already.
            if (hasUser) userRecord.Set("new_level_bonus", JSON::Null());
        }
    }
    if (!hasUser) return;
    // Clamped after all records are added, not at each step: 48, then +5, then -4 ends at 49,
    // where clamping on the way would give 46.
    for (const auto& [key, count] : items.As<JSONMap>()) {
        const std::int64_t value = count.AsLong();
        const std::int64_t clamped = std::clamp<std::int64_t>(value, 0, MAX_ITEMS);
        // A count of another type is written back even when its value is in range, so that every
        // count ends up as a LONG.
        if (clamped != value || count.type() != JSONTYPE::LONG) items.Set(key, clamped);
    }
}

// ----- Synchronisation -------------------------------------------------------------------

std::int64_t ServerProgress::PrepareProgressToSend(LocalStorage* storage) {
    JSON list = ProgressList(storage);
    if (list.Count() == 0) return 0;
    // Five records are sent as they are, six are merged first.
    if (list.Count() > MERGE_ABOVE) {
        MergeStorage(storage);
        // MergeStorage has put a new list into the document, so the old handle must not be used
        // for the newest time.
        list = ProgressList(storage);
    }
    return NewestDatetime(list);
}

void ServerProgress::RemoveSentProgress(LocalStorage* storage, std::int64_t lastSent) {
    JSONList kept;
    for (const JSON& record : ProgressList(storage).As<JSONList>()) {
        // With `lastSent` 1000, records of 990 and 1000 go and one of 1001 stays. This relies on
        // AddProgress giving each new record a later time than those in the list.
        if (Datetime(record) > lastSent) kept.push_back(record);
    }
    storage->data.Set("progress", JSON(kept));
}

// `cbSync` hears false after a local refresh in offline mode, and otherwise the outcome of the
// call. Without a user document it is not called at all.
void ServerProgress::SyncWithServer(const JSON& returnInfos, SyncCallback cbSync) {
    engine::Log::Info(std::string("SyncWithServer offlineMode[") +
                      GlobalLog::TrueFalse(Server::offlineMode()) + "]");
    LocalStorage* storage = Server::userStorage();
    if (!storage) {
        engine::Log::Error(
            " CALL SyncWithServer without userStorage! - SyncWithServer after logout?");
        Server::Logout();
        return;
    }
    auto report = [cbSync = std::move(cbSync)](bool ok) {
        if (cbSync) cbSync(ok);
    };
    // During a reconnect attempt the call goes out even though offline mode is still on.
    if (Server::offlineMode() && !Server::tryingToReconnect()) {
        UpdateLocalValues();
        report(false);
        return;
    }
    // Kept with this call: another synchronisation may start before this one
    // ends, and only what this call sent may be removed when it succeeds.
    const std::int64_t lastSent = PrepareProgressToSend(storage);
    state.lastSentProgressDate = lastSent;
    // Both handlers keep the plain `storage` pointer, so the document has to stay alive until the
    // answer comes, even past a logout.
    Server::Call(
        Fn::userProgress,
        JSON::Rec({{"progressList", ProgressList(storage)}, {"returnInfos", returnInfos}}),
        [storage, lastSent, report](JSON resp) {
            OnSynced(storage, lastSent, resp);
            report(true);
        },
        [storage, report](JSON error) {
            if (Server::tryingToReconnect()) {
                engine::Log::Warning("Error while trying to reconnect :" + error.ToString());
            } else if (error["type"] == "CONNECTION") {
                engine::Log::Warning("FAIL to SyncWithServer because of CONNECTION");
            } else {
                Msg::Error(error);
            }
            // The records were not removed, so they still count in the values on screen and go out
            // again with the next synchronisation.
            if (storage == Server::userStorage()) UpdateLocalValues();
            report(false);
        },
        JSON::Rec({{"_deviceid", PPrefs::Get("deviceID", "").Str()}}));
}

void ServerProgress::OnSynced(LocalStorage* storage, std::int64_t lastSent, const JSON& resp) {
    engine::Log::Info("respSyncWithServer: " + resp.ToString());
    // The sent records must go before UpdateLocalValues runs on the new totals. If 20 points were
    // sent on top of 100 and the server answers 120, a record left in the list would make it 140.
    if (lastSent > 0) RemoveSentProgress(storage, lastSent);
    for (const char* key : {"user", "scores"}) {
        // A part missing from the answer leaves the stored one in place.
        if (resp[key].AsBool()) storage->data.Set(key, resp[key]);
    }
    storage->TrySave("SyncWithServer");
    // The user may have logged out while the call ran: that document is
    // up to date now, but it is not the one on screen.
    if (storage == Server::userStorage()) UpdateLocalValues();
}

// The catalog hook is dropped as well and has to be set again; documents are not touched.
void ServerProgress::Reset() {
    state.lastProgressDatetime = 0;
    state.lastSentProgressDate = 0;
    state.updateCatalogLists = nullptr;
}

}  // namespace vorn
