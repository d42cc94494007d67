#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/Database.h"

namespace server {

struct QuizRow {
    int64_t id = 0;
    std::string pin;
    int64_t adminId = 0;
    std::string name;
    std::string image;  // a resource path, or "" for none
    int64_t type = 0;   // 0: written by a user
    int64_t version = 1;
};

// One question as the author wrote it: two options for true/false, else three.
struct QuizQuestion {
    std::string question;
    std::vector<std::string> options;
    int64_t correctOption = 0;
};

struct QuizQuestionRow {
    int64_t id = 0;
    QuizQuestion content;
};

// A header of the quiz lists, with its number of participants.
struct QuizListRow {
    QuizRow quiz;
    int64_t players = 0;
};

// A caller's run through a quiz.
struct QuizPlayRow {
    int64_t version = 0;  // of the quiz when it started
    int64_t nextPosition = 0;
    int64_t hits = 0;
};

// The quiz tables (schema step 3): quizzes, their questions, participants,
// plays under way and the participants' answers. Bound values only.
class QuizStore {
  public:
    explicit QuizStore(Database& db) : db_(db) {}

    std::optional<QuizRow> FindByPin(const std::string& pin);
    int64_t CountByAdmin(int64_t adminId);
    // Throws StoreConstraintError when the PIN is taken.
    int64_t Create(int64_t adminId, const std::string& pin, const std::string& name,
                   const std::string& image, int64_t nowMs);
    // New title and picture, and a new version (players are told it changed).
    void UpdateHeader(int64_t quizId, const std::string& name, const std::string& image,
                      int64_t nowMs);
    void Delete(int64_t quizId);

    // The questions in play order.
    std::vector<QuizQuestionRow> Questions(int64_t quizId);
    // Makes the quiz's questions `wanted`, in that order. A question that
    // stays word for word keeps its row, and so the answers given to it;
    // one no longer wanted is retired (kept without a position).
    void SetQuestions(int64_t quizId, const std::vector<QuizQuestion>& wanted);

    // The quizzes `userId` wrote or entered, most recently changed first,
    // whose name holds `search` (ASCII letters in any case; "" keeps all).
    std::vector<QuizListRow> Lists(int64_t userId, const std::string& search, int limit);
    int64_t Players(int64_t quizId);

    // Participants: who entered a quiz of someone else.
    void Join(int64_t quizId, int64_t userId, int64_t nowMs);
    // False when the user was not a participant.
    bool Leave(int64_t quizId, int64_t userId);
    // The quiz version the participant last started; nullopt for none.
    std::optional<int64_t> SeenVersion(int64_t quizId, int64_t userId);
    void SetSeenVersion(int64_t quizId, int64_t userId, int64_t version);

    // Plays: one per user and quiz; starting again replaces it.
    void StartPlay(int64_t quizId, int64_t userId, int64_t version, int64_t nowMs);
    std::optional<QuizPlayRow> FindPlay(int64_t quizId, int64_t userId);
    void AdvancePlay(int64_t quizId, int64_t userId, bool hit);
    void EndPlay(int64_t quizId, int64_t userId);

    // One row per participant and question: a later answer replaces it.
    void RecordAnswer(int64_t quizId, int64_t questionId, int64_t userId, int64_t chosenOption,
                      bool correct, int64_t nowMs);

  private:
    Database& db_;
};

}  // namespace server
