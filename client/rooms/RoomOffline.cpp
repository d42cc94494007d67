/*
 * Runs a single-player match as a chain of callbacks. EnterRoom checks the question bank, resets
 * the counters and starts the match screen; NewRound shows a banner, then the options;
 * SelectOption scores and schedules the next NewRound, until the questions run out and EndGame
 * books the result. The steps between are wrapped in WhilePlaying, which compares status and
 * generation_, so leaving or failing turns pending ones into no-ops.
 */
#include "client/rooms/RoomOffline.h"

#include <algorithm>
#include <exception>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/GlobalLog.h"
#include "client/core/Msg.h"
#include "client/match/Game.h"
#include "client/net/Server.h"
#include "client/ui/ScreenUI.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace {

constexpr const char* kMode = "SINGLE";

// The last match number given in this process.
std::uint64_t lastGeneration = 0;

void OpenHome() {
    try {
        ScreenUI::OpenRootScreen("Home");
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("RoomOffline: cannot open Home: ") + e.what());
    }
}

// Stream formatting drops trailing zeros: 2.5 gives "2.5", where std::to_string would give
// "2.500000".
std::string SecondsText(float seconds) {
    std::ostringstream out;
    out << seconds;
    return out.str();
}

}  // namespace

void RoomOffline::NextGeneration() {
    // The counter is shared by all rooms of the process and incremented first, so the first match
    // gets 1 and no match gets 0, the initial value of generation_.
    generation_ = ++lastGeneration;
}

// ----- Entering -----------------------------------------------------------------

void RoomOffline::EnterRoom(int catId, const std::string& /*inviteId*/) {
    // A match starts only from OFF; any other status is logged as an error and the call ends
    // without a message to the player.
    if (!CheckStatus(RoomStatus::OFF, true)) return;

    if (Server::questionStatus() != Server::QuestionStatus::DONE) {
        engine::Log::Warning(std::string("EnterRoom offline = Server.questionStatus ") +
                             Server::StatusName(Server::questionStatus()));
        // The general text stays for any status other than LOADING or FAIL.
        const char* text = START_FAILED_MESSAGE;
        if (Server::questionStatus() == Server::QuestionStatus::LOADING) text = LOADING_MESSAGE;
        if (Server::questionStatus() == Server::QuestionStatus::FAIL) text = LOAD_FAILED_MESSAGE;
        Msg::Alert("", text, [] { OpenHome(); });
        return;
    }

    const std::string key = std::to_string(catId);
    if (Server::categories().IsNull() || !Server::categories().HasKey(key)) {
        engine::Log::Error("EnterRoom offline categories doesn't contain this categoryId[" + key +
                           "]!");
        FailEnterRoom();
        return;
    }
    const auto lines = Server::questionsCrude().find(key);
    if (lines == Server::questionsCrude().end()) {
        engine::Log::Error("EnterRoom offline questionsCrude not loaded yet!");
        FailEnterRoom();
        return;
    }

    // From here on a failure must go through FailEnterRoom, which takes the status out of ONGAME
    // again; otherwise the check at the top would refuse the next match.
    status = RoomStatus::ONGAME;
    category = Server::categories()[key];
    categoryId_ = catId;
    Game::SetRoomMode(kMode);
    Game::SetRoom(this);
    roundNum = -1;
    score = corrects = totalAnswers = 0;
    answeredRound_ = -1;
    prize = JSON::Null();
    bonusAllCorrect = JSON::Null();
    // Must come before the first WhilePlaying below, which copies generation_ when the callback is
    // made, not when it runs.
    NextGeneration();
    users = {LocalPlayer()};

    try {
        // Priorities are optional: a category without them passes a null pointer to the picker.
        const auto groups = Server::questionPriorities().find(key);
        questions = OfflineQuestionPicker::ChooseQuestions(
            lines->second, groups == Server::questionPriorities().end() ? nullptr : &groups->second,
            numRounds, key, questionDice);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("EnterRoom offline error: ") + e.what() + " \n " +
                           GlobalLog::StackTrace());
        // A throw from the picker skips the assignment, so the previous match's questions would
        // still be here.
        questions.clear();
        FailEnterRoom();
        return;
    }

    // StartRoom only opens a closed match screen; a room left ONGAME
    // without one would refuse every later match.
    if (Game::instance() == nullptr || Game::state() != GameState::OFF) {
        engine::Log::Error(Game::instance() == nullptr
                               ? "EnterRoom offline: no match screen"
                               : std::string("EnterRoom offline: match screen in ") +
                                     GameStateName(Game::state()));
        FailEnterRoom();
        return;
    }
    Game::newRoundResp() = JSON::Null();
    Game::instance()->UpdateGamePlayers(true);
    Game::StartRoom(WhilePlaying([this] { NewRound(); }));
}

void RoomOffline::FailEnterRoom() {
    Msg::Alert("", START_FAILED_MESSAGE);
    if (status != RoomStatus::OFF_DISCONNECTED) status = RoomStatus::OFF;
    NextGeneration();
    OpenHome();
}

JSON RoomOffline::LocalPlayer() {
    return JSON::Rec({{"id", Server::id()},
                      {"thumbnail", Server::user()["thumbnail"].Str()},
                      {"name", Server::user()["name"].Str()},
                      {"level", Server::user()["level"].AsInt()},
                      {"on", true},
                      {"score", 0}});
}

// ----- Rounds -------------------------------------------------------------------

void RoomOffline::NewRound() {
    if (!CheckStatus(RoomStatus::ONGAME, true)) return;
    // Starting from -1, the first call plays round 0. With four questions the fifth call reaches 4
    // and ends the match.
    ++roundNum;
    if (roundNum >= static_cast<int>(questions.size())) {
        EndGame();
        return;
    }
    // Counted only after the end test, so the closing call adds no answer.
    ++totalAnswers;

    const JSON items = Server::user()["items"];
    const JSON nrr =
        JSON::Rec({{"roundNum", roundNum},
                   {"totalRounds", numRounds},
                   {"timeToShowNewRound", TIME_TO_SHOW_NEW_ROUND},
                   {"users", JSON(users)},
                   {"roundPlayerIndex", -1},
                   {"items", items.IsMap() ? items.Clone() : JSON::Rec({})},
                   {"question", questions[static_cast<std::size_t>(roundNum)]["question"]}});
    Game::newRoundResp() = nrr;
    if (Game::instance() == nullptr) {
        engine::Log::Error("RoomOffline NewRound: no match screen");
        status = RoomStatus::OFF;
        return;
    }
    Game::instance()->ShowNewRound(nrr,
                                   WhilePlaying([this](bool /*ended*/) { ShowRoundOptions(); }));
    Game::instance()->UpdateGamePlayers(false);
}

void RoomOffline::ShowRoundOptions() {
    if (Game::instance() == nullptr) {
        engine::Log::Error("RoomOffline ShowOptions: no match screen");
        return;
    }
    // The index is in range because NewRound checked it, and the wrapped banner callback runs only
    // while the same match is on.
    const JSON& round = questions[static_cast<std::size_t>(roundNum)];
    Game::instance()->ShowOptions(
        JSON::Rec({{"options", round["options"]}, {"timeToAnswer", TIME_TO_ANSWER}}), true);
}

void RoomOffline::SelectOption(int numOpc, float timeToAnswer) {
    engine::Log::Info("ROOMOFFLINE SelectOption " + std::to_string(numOpc) + " " +
                      SecondsText(timeToAnswer));
    if (!CheckStatus(RoomStatus::ONGAME, false)) return;
    if (roundNum < 0 || roundNum >= static_cast<int>(questions.size())) {
        engine::Log::Warning("ROOMOFFLINE SelectOption outside a round");
        return;
    }
    // One answer per round: a second would schedule a second next round.
    if (answeredRound_ == roundNum) {
        engine::Log::Warning("ROOMOFFLINE SelectOption round already answered");
        return;
    }
    answeredRound_ = roundNum;

    const int correct = questions[static_cast<std::size_t>(roundNum)]["correct_option"].AsInt();
    // A timeout (-1) neither scores nor reveals the right option, yet the round still counts as
    // answered and the next one is scheduled.
    if (numOpc >= 0) {
        if (numOpc == correct) {
            score += CORRECT_ANSWER_SCORE;
            ++corrects;
        }
        if (Game::instance()) Game::instance()->ShowCorrectOption(correct);
    }
    // EnterRoom put the local player in as the only entry, so the front record is the one to
    // update.
    if (!users.empty()) users.front().Set("score", score);
    if (Game::instance()) Game::instance()->UpdateGamePlayers(false);
    Global::Wait(TIME_AFTER_ANSWER, WhilePlaying([this] { NewRound(); }));
}

void RoomOffline::SendItem(const std::string& /*item*/, const std::string& /*target*/) {
    engine::Log::Info("ROOMOFFLINE SendItem");
}

void RoomOffline::ExitRoom() {
    engine::Log::Info("ROOMOFFLINE ExitRoom");
    status = RoomStatus::OFF;
    // Status alone would not stop a pending round: if a new match began within the two-second
    // wait, status would be ONGAME again and the old callback would advance it.
    NextGeneration();
}

bool RoomOffline::CheckStatus(RoomStatus toCheck, bool countAsError) const {
    if (status == toCheck) return true;
    const std::string line =
        std::string("RoomOFF status[") + RoomStatusName(status) + "] != " + RoomStatusName(toCheck);
    if (countAsError) {
        engine::Log::Error(line);
    } else {
        engine::Log::Warning(line);
    }
    return false;
}

bool RoomOffline::StillPlaying(std::uint64_t generation) const {
    return generation == generation_ && status == RoomStatus::ONGAME;
}

// ----- End of the match -----------------------------------------------------------

int RoomOffline::AllCorrectBonus(int rounds) {
    const auto& list = GameStaticData::numRoundsSingleList;
    const auto it = std::find(list.begin(), list.end(), rounds);
    // With the list 4, 6, 8, 10, 12, a match of 8 rounds has index 2 and earns 80, while 5 is not
    // found and falls back to index 0, worth 40. The clamp keeps a longer list from reading past
    // the bonus table.
    const std::size_t at = it == list.end() ? 0 : static_cast<std::size_t>(it - list.begin());
    return ALLCORRECT_BONUS_SCORE_SINGLE[std::min(at, ALLCORRECT_BONUS_SCORE_SINGLE.size() - 1)];
}

void RoomOffline::EndGame() {
    // Set first, so steps still pending from the match do nothing during the end sequence.
    status = RoomStatus::OFF;
    const bool allRight = !questions.empty() && corrects == static_cast<int>(questions.size());
    const int bonus = allRight ? AllCorrectBonus(numRounds) : 0;

    prize = JSON::Null();
    bonusAllCorrect = JSON::Null();
    if (corrects >= 1) {
        // Prize points are separate from the match score: three right answers give a prize of 15
        // and a score of 30.
        prize = JSON::Rec({{"score", corrects * CORRECT_ANSWER_SCORE_BONUS},
                           {"items", PrizeDraw::DrawItems(PRIZE_ITEMS, prizeDice)}});
        Server::GetPrize(prize, kMode);
    }
    // All booking comes before RoomEndGame, which starts the synchronisation with the server.
    Server::AddScoreProgress(score, corrects, totalAnswers, kMode, categoryId_);
    if (bonus > 0) {
        // The bonus is booked with zero answers, so the match's answers are not counted twice.
        // Four out of four books 40 points with 4 of 4, then 40 more with 0 of 0.
        Server::AddScoreProgress(bonus, 0, 0, kMode, categoryId_);
        bonusAllCorrect = JSON::Rec({{"score", bonus}});
    }

    // WhilePlaying would block this callback, since status is already OFF, so it checks only that
    // the room still exists.
    std::weak_ptr<const bool> life = life_;
    RoomEndGame(END_MESSAGE, [this, life] {
        if (!life.expired()) ContinueAfterMatch();
    });
}

void RoomOffline::ContinueAfterMatch() {
    OpenHome();
}

}  // namespace vorn
