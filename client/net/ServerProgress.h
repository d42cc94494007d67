#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "client/data/JSON.h"

namespace vorn {

class LocalStorage;

// The local progress store. Everything a player earns outside a real-time
// match (offline rounds, prizes, a new level) is first appended to the
// "progress" list of the user's document, so that it survives without
// network and across restarts. "userProgress" carries the whole list to the
// server; the records the server accepted are then removed, and nothing else.
//
// A record is {"type": "score" | "items" | "newLevel", "datetime": ms since
// 1970 UTC, "info": {...}}; "datetime" is strictly increasing along the list,
// which is what tells sent records from records booked later. Long lists are
// compacted before a send: records of one kind (and category) merge into one
// holding the sums and the "dates" of its members, at most MAX_MERGE_PROGRESS.
//
// A base of Server: reach these as Server::AddScoreProgress and so on. Main
// thread only.
class ServerProgress {
  public:
    using SyncCallback = std::function<void(bool ok)>;

    // Members of one merged record, at most.
    static constexpr int MAX_MERGE_PROGRESS = 10;
    // Lists longer than this are merged before a send.
    static constexpr std::size_t MERGE_ABOVE = 5;
    // The most units of one item a player may hold.
    static constexpr std::int64_t MAX_ITEMS = 50;

    // The "datetime" of the last record added in this process.
    static std::int64_t lastProgressDatetime();
    // The newest "datetime" of the list the last synchronisation sent; 0 for
    // an empty list.
    static std::int64_t lastSentProgressDate();
    static void SetLastSentProgressDate(std::int64_t datetime);

    // Builds the catalog's in-memory lists still missing from the global
    // document (and stores the default categories when it has none); run by
    // every UpdateLocalValues. The catalog sets it.
    static void SetUpdateCatalogLists(std::function<void()> build);

    // ----- Booking -----------------------------------------------------------

    static void AddScoreProgress(std::int32_t score, std::int32_t total_corrects,
                                 std::int32_t total_answers, const std::string& type,
                                 std::int32_t categoryId);
    // "info" is a copy of newItems (item name to count).
    static void AddItemProgress(const JSON& newItems);
    // "info" is a copy of newLevel ({"level": n}).
    static void AddNewLevelProgress(const JSON& newLevel);
    // A prize {"score", "items"}: a "score" record of category 0 when it has
    // points, then an "items" record when it has items.
    static void GetPrize(const JSON& prize, const std::string& type);

    // ----- Merging -----------------------------------------------------------

    // Compacts the user document's "progress" list in place and saves it.
    static void MergeLocalProgress();
    // The merge itself, on a copy: the compacted list, in time order.
    // Throws on a malformed record.
    static JSONList MergeProgressList(const JSONList& records);

    // ----- Local values and synchronisation --------------------------------

    // Server::user() and Server::scores() := the stored records with the unsent
    // progress applied on top; item counts clamped to 0..MAX_ITEMS.
    static void UpdateLocalValues();
    // The user record and scores record with `progress` applied (pure).
    static void ApplyProgress(const JSON& userRecord, const JSON& scoresRecord,
                              const JSONList& progress);

    // Sends the progress with "userProgress", asking for `returnInfos` back;
    // cbSync(true) when the server accepted it. Not called without a user
    // document (that logs out).
    static void SyncWithServer(const JSON& returnInfos, SyncCallback cbSync);

    // Merges when needed and returns the newest "datetime" of the list that
    // is about to be sent (0 for an empty list).
    static std::int64_t PrepareProgressToSend(LocalStorage* storage);
    // After the server accepted a list whose newest record is `lastSent`:
    // drops the records up to it, keeps those booked since. No save.
    static void RemoveSentProgress(LocalStorage* storage, std::int64_t lastSent);
    // The user document's "progress" list node, created when missing.
    static JSON ProgressList(LocalStorage* storage);

    // Back to the start state (tests).
    static void Reset();

  private:
    static void MergeStorage(LocalStorage* storage);
    static void AddProgress(const char* type, const JSON& info);
    static void OnSynced(LocalStorage* storage, std::int64_t lastSent, const JSON& resp);
};

}  // namespace vorn
