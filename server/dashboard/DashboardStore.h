#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/store/Database.h"

namespace server {

struct DashboardQuiz {
    int64_t id = 0;
    int64_t adminId = 0;
    std::string name;
    std::string image;
};

struct DashboardJourney {
    int64_t id = 0;
    int64_t adminId = 0;
    std::string name;
    std::string image;
};

// A question of the quiz with how many participants got it right.
struct DashboardQuestion {
    int64_t id = 0;
    int64_t quizId = 0;
    int64_t adminId = 0;  // of the quiz it belongs to
    std::string question;
    std::vector<std::string> options;
    int64_t correctOption = 0;
    int64_t numCorrects = 0;
};

// A participant with their first and last answer and their hits.
struct DashboardParticipant {
    int64_t userId = 0;
    std::string name;
    std::string thumbnail;
    int64_t startMs = 0;
    int64_t endMs = 0;
    int64_t hits = 0;
};

// The figures of an author's dashboard, read from the quiz tables and the
// participants' summary (DashboardSummary). Only answers of current
// participants to current questions count, so every figure agrees with the
// participants list. The figures' readers sum the summary again first when
// the quiz was edited since it was last summed, so they may write. Bound
// values only.
class DashboardStore {
  public:
    explicit DashboardStore(Database& db) : db_(db) {}

    std::optional<DashboardQuiz> FindQuiz(int64_t quizId);
    // The quiz's questions in play order, each with its number of right answers.
    std::vector<DashboardQuestion> Questions(int64_t quizId);
    // Everyone who answered at least one question, by user id.
    std::vector<DashboardParticipant> Participants(int64_t quizId);
    // Both of the above, sharing their reads: the questions returned, each
    // participant handed to `each` as it is read (it may take the strings).
    // Call it inside a transaction so that the two agree.
    using ParticipantSink = std::function<void(DashboardParticipant&)>;
    std::vector<DashboardQuestion> Figures(int64_t quizId, const ParticipantSink& each);

    std::optional<DashboardJourney> FindJourney(int64_t journeyId);
    // The journey's quizzes in map order.
    std::vector<int64_t> JourneyQuizIds(int64_t journeyId);
    // The questions of each of `quizIds` (a journey's), counting the right
    // answers of the journey's participants, and each participant who
    // answered with their figures added up over those quizzes, by user id.
    // Call it inside a transaction so that the two agree.
    std::vector<std::vector<DashboardQuestion>> JourneyFigures(int64_t journeyId,
                                                               const std::vector<int64_t>& quizIds,
                                                               const ParticipantSink& each);

    // A question of any quiz, without its figures.
    std::optional<DashboardQuestion> FindQuestion(int64_t questionId);
    // The user ids that chose each option of the question, by time of answer:
    // participants of its quiz, or of the journey it is a phase of.
    std::vector<std::vector<int64_t>> ChoicesByOption(const DashboardQuestion& question);
    // The option `userId` chose in each of `questionIds` that they answered.
    std::map<int64_t, int64_t> ChosenOptions(int64_t userId,
                                             const std::vector<int64_t>& questionIds);

  private:
    std::vector<DashboardQuestion> CountRightAnswers(int64_t quizId);
    // The current participants to `each`; the users who left the quiz after
    // answering into `left` when given.
    void ReadParticipants(int64_t quizId, const ParticipantSink& each, std::vector<int64_t>* left);
    // Takes the right answers of `users` off the questions' counts.
    void TakeOffAnswersOf(const std::vector<int64_t>& users, int64_t quizId,
                          std::vector<DashboardQuestion>& questions);

    Database& db_;
};

}  // namespace server
