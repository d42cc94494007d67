#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/data/JSON.h"
#include "client/match/Room.h"
#include "client/rooms/OfflineQuestionPicker.h"
#include "client/rooms/PrizeDraw.h"

namespace vorn {

// The single-player room ("SINGLE" mode): a match played on the device,
// with or without a connection. It picks the questions of one category from
// the local bank, plays them one per round on the match screen with the
// same messages the server sends in a versus match, scores the answers,
// draws prize items, books the progress locally and runs the end-of-match
// sequence.
class RoomOffline : public Room {
  public:
    static constexpr int CORRECT_ANSWER_SCORE = 10;
    // Prize points per right answer.
    static constexpr int CORRECT_ANSWER_SCORE_BONUS = 5;
    // Seconds to answer each question.
    static constexpr int TIME_TO_ANSWER = 20;
    // The all-right bonus by the position of numRounds in
    // GameStaticData::numRoundsSingleList (4, 6, 8, 10, 12).
    static constexpr std::array<int, 5> ALLCORRECT_BONUS_SCORE_SINGLE = {40, 60, 80, 100, 120};
    // Seconds the round banner stays.
    static constexpr float TIME_TO_SHOW_NEW_ROUND = 1.5f;
    // Seconds between an answer (or the time running out) and the next round.
    static constexpr float TIME_AFTER_ANSWER = 2.f;
    // Items drawn for a prize.
    static constexpr int PRIZE_ITEMS = 3;
    static constexpr const char* END_MESSAGE = "Partida\nEncerrada";
    static constexpr const char* START_FAILED_MESSAGE = "Problemas para iniciar a sala";
    static constexpr const char* LOADING_MESSAGE =
        "Ainda estamos carregando as perguntas, aguarde um instante e tente novamente.";
    static constexpr const char* LOAD_FAILED_MESSAGE =
        "Problemas para carregar as perguntas, verifique a sua conexão e reinicie o app !";

    // The rarity classes of the prize draw, in draw order with their weights.
    static inline const std::vector<PrizeDraw::RarityClass>& itemsByRarity =
        PrizeDraw::itemsByRarity;

    RoomOffline() = default;

    // Questions of the next match; set before EnterRoom.
    int numRounds = 4;
    // The round records {"question", "options", "correct_option"}.
    JSONList questions;
    // The current round; -1 before the first.
    int roundNum = -1;
    int score = 0;
    int corrects = 0;
    // Rounds shown, answered or not.
    int totalAnswers = 0;
    // The last match's rewards: {"score": bonus} when every answer was right
    // and {"score", "items"} when at least one was; null otherwise.
    JSON bonusAllCorrect = JSON::Null();
    JSON prize = JSON::Null();

    // Starts a match in catId (inviteId is not used here). Refused, with a
    // message and back to "Home", while the bank is not ready, for a
    // category the catalogue or the bank lacks, or when no questions can be
    // chosen.
    void EnterRoom(int catId, const std::string& inviteId) override;
    // The next round, or the end of the match after the last.
    void NewRound();
    // The player's answer (-1: the time ran out); timeToAnswer is only logged.
    void SelectOption(int numOpc, float timeToAnswer) override;
    // Items are not played alone: only logged.
    void SendItem(const std::string& item, const std::string& target) override;
    // The player leaves: nothing of the match is booked, and a next round
    // still pending does nothing.
    void ExitRoom() override;
    // Whether status is toCheck; otherwise logs "RoomOFF status[<status>] !=
    // <toCheck>" (as an error when countAsError, else as a warning).
    bool CheckStatus(RoomStatus toCheck, bool countAsError) const;
    // Books the match (score, prize, bonus) and runs the end sequence.
    void EndGame();

    // The all-right bonus for a match of `rounds` questions (the first entry
    // for a count that is not offered).
    static int AllCorrectBonus(int rounds);

    // The dice of the question choice and of the prize draw (tests may set
    // others).
    OfflineQuestionPicker::Dice questionDice = OfflineQuestionPicker::EngineDice();
    PrizeDraw::Dice prizeDice = PrizeDraw::EngineDice();

  private:
    // Alert, status back to OFF (unless disconnected) and "Home".
    void FailEnterRoom();
    // The player record of the signed-in user.
    static JSON LocalPlayer();
    // Whether a step scheduled for match `generation` may still run.
    bool StillPlaying(std::uint64_t generation) const;
    // Shows the options of the current round once its banner has gone.
    void ShowRoundOptions();
    // `step` as a callback that runs only while this room exists and the
    // match it was made in is still on; otherwise it does nothing.
    template <class F>
    auto WhilePlaying(F step) {
        return [this, life = std::weak_ptr<const bool>(life_), generation = generation_,
                step = std::move(step)](auto&&... args) {
            if (life.expired() || !StillPlaying(generation)) return;
            step(std::forward<decltype(args)>(args)...);
        };
    }
    // A new match number, never given before in this process.
    void NextGeneration();
    // What follows the end display: the results and reward screens. Until
    // those exist the player goes back to the home screen.
    void ContinueAfterMatch();

    std::uint64_t generation_ = 0;
    // Alive as long as the room: delayed steps hold it weakly.
    std::shared_ptr<const bool> life_ = std::make_shared<const bool>(true);
    int categoryId_ = 0;
    // The round whose answer was taken; -1 for none.
    int answeredRound_ = -1;
};

}  // namespace vorn
