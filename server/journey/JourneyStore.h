#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/Database.h"

namespace server {

struct JourneyRow {
    int64_t id = 0;
    std::string pin;
    int64_t adminId = 0;
    std::string name;
    std::string image;    // a resource path, or "" for none
    int64_t type = 0;     // 0: written by a user
    int64_t version = 1;  // one more at every edit by the author
};

struct JourneyListRow {
    JourneyRow journey;
    int64_t players = 0;
};

// One slot of a journey's map as a player sees it: the quiz, its number of
// questions and the player's best result in it.
struct JourneySlot {
    int64_t quizId = 0;
    int64_t questions = 0;
    bool completed = false;
    int64_t bestHits = 0;
};

// The journey tables (schema step 7): journeys, their blocks, the quizzes in
// their slots (rows of the quiz store), participants, each player's best
// result per quiz and the prizes granted. Bound values only.
class JourneyStore {
  public:
    // The type of the quiz-store rows that belong to a journey: they have a
    // PIN like any quiz but are listed and played only through the journey.
    static constexpr int64_t kJourneyQuizType = 2;

    explicit JourneyStore(Database& db) : db_(db) {}

    std::optional<JourneyRow> FindByPin(const std::string& pin);
    std::optional<JourneyRow> FindById(int64_t id);
    int64_t CountByAdmin(int64_t adminId);
    // Throws StoreConstraintError when the PIN is taken.
    int64_t Create(int64_t adminId, const std::string& pin, const std::string& name,
                   const std::string& image, int64_t nowMs);
    void UpdateHeader(int64_t journeyId, const std::string& name, const std::string& image,
                      int64_t nowMs);
    // Deletes the journey and the quizzes of its slots.
    void Delete(int64_t journeyId);

    std::vector<std::string> Themes(int64_t journeyId);
    // The quiz ids in slot order (three per block).
    std::vector<int64_t> QuizIds(int64_t journeyId);
    // Makes the map `themes` with `quizIds` in its slots; quizzes of the
    // journey no longer in a slot are deleted with their results.
    void SetMap(int64_t journeyId, const std::vector<std::string>& themes,
                const std::vector<int64_t>& quizIds);
    // Marks a quiz-store row as a journey's.
    void MarkJourneyQuiz(int64_t quizId);

    // The slots in order with `userId`'s results.
    std::vector<JourneySlot> Slots(int64_t journeyId, int64_t userId);
    // Keeps the better of the recorded and the new number of hits.
    void RecordResult(int64_t journeyId, int64_t quizId, int64_t userId, int64_t hits,
                      int64_t nowMs);

    // Journeys `userId` wrote or entered, most recently changed first, whose
    // name holds `search` (ASCII letters in any case; "" keeps all).
    std::vector<JourneyListRow> Lists(int64_t userId, const std::string& search, int limit);
    int64_t Players(int64_t journeyId);
    void Join(int64_t journeyId, int64_t userId, int64_t nowMs);
    bool Leave(int64_t journeyId, int64_t userId);
    // The journey version the participant last played; nullopt for none.
    std::optional<int64_t> SeenVersion(int64_t journeyId, int64_t userId);
    void SetSeenVersion(int64_t journeyId, int64_t userId, int64_t version);

    bool PrizeGranted(int64_t journeyId, int64_t userId);
    // False when it was granted before: the first grant wins.
    bool GrantPrize(int64_t journeyId, int64_t userId, int64_t nowMs);

  private:
    Database& db_;
};

}  // namespace server
