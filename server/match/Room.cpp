/*
 * Drives a match by a phase and a due time. Advance() runs the handler of a phase that has come
 * due, and the handlers set the next phase and its dueMs_; what players send, or their leaving,
 * can bring that time forward or close a phase early. The time comes in as nowMs, so no clock is
 * read here. Once the match starts, seats keep their place in the vector, because throws and
 * copies refer to them by index. Someone who leaves stays as a seat with `on` false, which the
 * checks for a finished phase count as done.
 */
#include "server/match/Room.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "server/api/JsonText.h"
#include "server/game/ItemNames.h"
#include "server/match/MatchRules.h"

namespace server {

namespace {
// Serializes once into a shared string, so one frame can go to several peers without being built
// again.
std::shared_ptr<const std::string> Frame(const std::string& task, const Json& payload) {
    Json frame = Json::object();
    frame[task] = payload;
    return std::make_shared<const std::string>(JsonText::Dump(frame));
}
}  // namespace

Room::Room(int64_t id, int64_t categoryId, RoomServices& services, int64_t nowMs)
    : id_(id),
      categoryId_(categoryId),
      services_(services),
      createdMs_(nowMs),
      counter_(MatchRules::kLobbySeconds),
      dueMs_(nowMs + services.timing.lobbyStepMs) {}

// Matches by the peer's address. A seat whose person left has its peer reset and is no longer
// found. The pointer is good only until seats_ grows or shrinks.
Seat* Room::SeatOf(const SocketPeer& peer) {
    for (Seat& seat : seats_) {
        if (seat.peer.get() == &peer) return &seat;
    }
    return nullptr;
}

int Room::HumansOn() const {
    return int(std::count_if(seats_.begin(), seats_.end(),
                             [](const Seat& s) { return !s.IsBot() && s.on; }));
}

// Does nothing when the lobby is over or full, so the caller has to check first if the person must
// be told. The newcomer is seated before the broadcast and so gets the list too, then the current
// countdown value.
void Room::Join(Seat seat, int64_t nowMs) {
    if (!InLobby() || !HasFreeSeat()) return;
    seats_.push_back(std::move(seat));
    Broadcast("LobbyInfo", Json{{"users", UsersJson(false)}});
    SendTo(seats_.back(), "Counter", counter_);
    if (!HasFreeSeat()) StartMatch(nowMs);
}

void Room::Leave(const SocketPeer& peer, int64_t nowMs) {
    Seat* seat = SeatOf(peer);
    if (!seat) return;
    if (InLobby()) {
        // Turns the pointer into an iterator by its offset. After the erase `seat` no longer
        // points at the person who left and must not be used.
        seats_.erase(seats_.begin() + (seat - seats_.data()));
        // A lobby without people ends with no results and no booking, unlike a match, which goes
        // through EndMatch().
        if (HumansOn() == 0) {
            phase_ = Phase::Ended;
            return;
        }
        Broadcast("LobbyInfo", Json{{"users", UsersJson(false)}});
        return;
    }
    if (Ended()) return;
    // The seat is kept, not erased: indices held by other seats stay right, and the score still
    // appears in the final list.
    seat->on = false;
    seat->peer.reset();
    if (HumansOn() == 0) {
        EndMatch(nowMs);
        return;
    }
    // The others see the seat grey; the marks of this round only reach those
    // who have answered it.
    const bool answering = phase_ == Phase::Answer;
    const auto withMarks = Frame("UserAnswer", Json{{"users", UsersJson(true)}});
    const auto without = Frame("UserAnswer", Json{{"users", UsersJson(false)}});
    for (Seat& other : seats_) {
        if (other.IsBot() || !other.on || !other.peer) continue;
        other.peer->SendText(!answering || other.answered ? withMarks : without);
    }
    // The person who left may have been the last one the round was waiting for.
    if (answering && AllAnswered()) CloseAnswers(nowMs);
    // Brings the end of the item phase forward, but not before the banner has been shown. With a
    // 3000 ms banner, a leave 1000 ms into the round makes it due at 3000, and one at 5000 makes
    // it due at once. The next Advance() does the work.
    if (phase_ == Phase::Items && AllItemsSent())
        dueMs_ = std::max(roundStartMs_ + T().bannerMs, nowMs);
}

void Room::SendItem(const std::shared_ptr<SocketPeer>& peer, const Json& payload, int64_t nowMs) {
    Seat* seat = SeatOf(*peer);
    if (!seat) return;
    // Set before the checks, so even a malformed or refused message counts as a sign of life for
    // the idle count in CloseAnswers().
    seat->heard = true;
    const bool shaped =
        payload.is_object() &&
        (!payload.contains("item") || payload["item"].is_null() || payload["item"].is_string()) &&
        (!payload.contains("target") || payload["target"].is_null() ||
         payload["target"].is_string());
    if (!shaped) {
        peer->SendError("SendItem", SocketError::kBadRequest,
                        "Mensagem inválida: \"SendItem\" leva \"item\" e \"target\".");
        return;
    }
    ThrowItem(*seat, peer, payload, nowMs);
}

void Room::SelectOption(const std::shared_ptr<SocketPeer>& peer, const Json& payload,
                        int64_t nowMs) {
    Seat* seat = SeatOf(*peer);
    if (!seat) return;
    seat->heard = true;
    // "timeToAnswer" is checked for its type but not used: the time that scores is measured by the
    // room in Answer().
    if (!payload.is_object() || !payload.contains("numOpc") ||
        !payload["numOpc"].is_number_integer() ||
        (payload.contains("timeToAnswer") && !payload["timeToAnswer"].is_number() &&
         !payload["timeToAnswer"].is_null())) {
        peer->SendError("SelectOption", SocketError::kBadRequest,
                        "Mensagem inválida: \"SelectOption\" leva \"numOpc\" e \"timeToAnswer\".");
        return;
    }
    const int64_t option = payload["numOpc"].get<int64_t>();
    if (phase_ != Phase::Answer) {
        // The device reports its own time-over (-1) a little after ours.
        if (phase_ == Phase::Reveal && option == -1) return;
        peer->SendError("SelectOption", SocketError::kNotAllowed,
                        "Fora do tempo de resposta desta rodada.");
        return;
    }
    if (!seat->on || seat->answered) {
        peer->SendError("SelectOption", SocketError::kNotAllowed,
                        "Resposta já registrada nesta rodada.");
        return;
    }
    const auto& options = questions_[std::size_t(round_)].options;
    // Checked as a 64-bit value before the cast to int below, so a huge number cannot wrap into a
    // valid option. -1 is accepted and means no answer.
    if (option < -1 || option >= int64_t(options.size())) {
        peer->SendError("SelectOption", SocketError::kBadRequest, "Opção inválida.");
        return;
    }
    Answer(*seat, int(option), nowMs);
}

// Loops because one handler may leave the next phase already due. Outside the lobby the handlers
// count from nowMs, not from the old due time, so a late call shifts the following phases instead
// of cutting them short.
void Room::Advance(int64_t nowMs) {
    while (!Ended() && NextDueMs() <= nowMs) {
        switch (phase_) {
            case Phase::Lobby: {
                const int64_t elapsed = nowMs - createdMs_;
                if (elapsed >= T().LobbyMs()) {
                    StartMatch(nowMs);
                    break;
                }
                // Worked out from the creation time, so a late call skips counts and does not
                // drift. With 10 steps of 1000 ms, 3200 ms in gives 10 - 3 = 7, and the next step
                // is due at (10 - 7 + 1) * 1000 = 4000 ms.
                counter_ = MatchRules::kLobbySeconds - int(elapsed / T().lobbyStepMs);
                SendCounter();
                dueMs_ = createdMs_ + (MatchRules::kLobbySeconds - counter_ + 1) * T().lobbyStepMs;
                break;
            }
            case Phase::Starting:
                StartRound(nowMs);
                break;
            case Phase::Items:
                ItemsOver(nowMs);
                break;
            case Phase::Uses:
                ShowOptions(nowMs);
                break;
            case Phase::Answer:
                for (Seat& seat : seats_) {
                    if (seat.IsBot() && seat.on && !seat.answered && seat.botAnswerAtMs <= nowMs) {
                        Answer(seat, BotOption(seat), nowMs);
                        // The last bot's answer can close the round inside Answer(). Leaving the
                        // loop here, and testing the phase again below, keeps the round from being
                        // closed twice.
                        if (phase_ != Phase::Answer) break;
                    }
                }
                if (phase_ == Phase::Answer && dueMs_ <= nowMs) CloseAnswers(nowMs);
                break;
            case Phase::Reveal:
                // round_ counts from 0: with 4 questions, round 3 is the last, since 3 + 1 is not
                // below 4.
                if (round_ + 1 < int(questions_.size())) {
                    StartRound(nowMs);
                } else {
                    EndMatch(nowMs);
                }
                break;
            case Phase::Ended:
                break;
        }
    }
}

// An ended room reports the largest time, so it is not due again. In the answer phase the bots'
// planned answers count as well as the deadline. Bots that have answered must be left out, or
// their past times would keep Advance() looping.
int64_t Room::NextDueMs() const {
    if (Ended()) return std::numeric_limits<int64_t>::max();
    int64_t due = dueMs_;
    if (phase_ == Phase::Answer) {
        for (const Seat& seat : seats_) {
            if (seat.IsBot() && seat.on && !seat.answered) due = std::min(due, seat.botAnswerAtMs);
        }
    }
    return due;
}

// The bots are seated before "StartRoom" is built, so its player list is the final one. All
// rounds' questions are drawn here, once for the match.
void Room::StartMatch(int64_t nowMs) {
    FillWithBots();
    questions_ = services_.deck.Draw(categoryId_, MatchRules::kRounds, services_.random);
    phase_ = Phase::Starting;
    Broadcast("StartRoom", Json{{"users", UsersJson(false)}});
    dueMs_ = nowMs + T().startMs;
}

void Room::FillWithBots() {
    const auto& roster = services_.bots.All();
    // Without a roster the match starts with the seats it has; the modulo below also needs a
    // roster that is not empty.
    if (roster.empty()) return;
    std::vector<std::size_t> order(roster.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::shuffle(order.begin(), order.end(), services_.random);
    // A roster shorter than the free seats is used again in the same order: 2 bots for 3 seats
    // give bots 0, 1, 0, while the ids stay distinct as bot-1, bot-2 and bot-3.
    for (std::size_t k = 0; HasFreeSeat(); ++k) {
        const BotProfile& bot = roster[order[k % order.size()]];
        Seat seat;
        seat.id = "bot-" + std::to_string(k + 1);
        seat.name = bot.name;
        seat.thumbnail = bot.thumbnail;
        seat.level = bot.level;
        seat.skill = bot.skill;
        for (int i = 0; i < MatchRules::kBotItemsEach; ++i) {
            std::string_view item;
            // Draws again on the unfreeze item, which BotsChooseItems() leaves out. The same item
            // drawn twice becomes a count of 2.
            do {
                item = ItemNames::kAll[std::uniform_int_distribution<std::size_t>(
                    0, ItemNames::kAll.size() - 1)(services_.random)];
            } while (item == ItemNames::kUnfreeze);
            seat.items[std::string(item)] = seat.items.value(std::string(item), 0) + 1;
        }
        seats_.push_back(std::move(seat));
    }
}

void Room::StartRound(int64_t nowMs) {
    // Must come before dueMs_ is set below, since it still holds the time this round was meant to
    // start.
    if (services_.roundStarted) services_.roundStarted(nowMs - dueMs_);
    ++round_;
    // Clears what belongs to one round; score, stock and idleRounds carry over. It has to run
    // before UsersJson(), or "NewRound" would show last round's effects.
    for (Seat& seat : seats_) {
        seat.sentItem = seat.answered = seat.correct = seat.heard = false;
        seat.option = -1;
        seat.elapsedMs = 0;
        if (seat.on) ++seat.roundsPlayed;
        seat.itemSent.clear();
        seat.itemTarget = -1;
        seat.effects = SeatEffects();
        seat.answerMs = T().answerMs;
    }
    phase_ = Phase::Items;
    roundStartMs_ = nowMs;
    // The longest the item phase can last. ThrowItem() and Leave() shorten it once nobody is left
    // to wait for.
    dueMs_ = nowMs + T().bannerMs + T().itemsMs + T().itemsGraceMs;
    const RoundQuestion& question = questions_[std::size_t(round_)];
    const Json users = UsersJson(false);
    for (Seat& seat : seats_) {
        // Sent seat by seat because each person sees their own stock. The question goes out now,
        // the options only with ShowOptions().
        SendTo(seat, "NewRound",
               Json{{"roundNum", round_},
                    {"totalRounds", int(questions_.size())},
                    {"timeToShowNewRound", MatchTiming::Seconds(T().bannerMs)},
                    {"timeToItems", MatchTiming::Seconds(T().itemsMs)},
                    {"users", users},
                    {"roundPlayerIndex", -1},
                    {"items", seat.items},
                    {"question", question.question}});
    }
}

void Room::ShowOptions(int64_t nowMs) {
    phase_ = Phase::Answer;
    optionsAtMs_ = nowMs;
    // The deadline is the full answer time for the whole room; a seat with less time is held to
    // its own limit in Answer().
    dueMs_ = nowMs + T().answerMs + T().answerGraceMs;
    for (Seat& seat : seats_) {
        if (!seat.IsBot()) continue;
        // Better players answer sooner, with a spread, never in the last half
        // second of their time.
        const double answerMs = double(seat.answerMs);
        // With 15000 ms and a skill of 0.5 the base is 0.33 of the time, 4950 ms, and the spread
        // moves it to between 3450 and 6450. The clamp keeps any result between 1500 and 14500 ms.
        // A seat with halved time scales all of this down.
        const double base = answerMs * (0.13 + (1 - seat.skill) * 0.4);
        const double jitter =
            std::uniform_real_distribution<double>(-0.1, 0.1)(services_.random) * answerMs;
        seat.botAnswerAtMs =
            nowMs + std::clamp(int64_t(base + jitter), seat.answerMs / 10, seat.answerMs * 29 / 30);
    }
    for (Seat& seat : seats_) {
        if (!seat.IsBot() && seat.on && seat.peer) SendTo(seat, "ShowOptions", OptionsFor(seat));
    }
}

// Records one answer, tells those allowed to know, and closes the round if it was the last. The
// seat must not have answered yet, as the score is added to. Callers check this: SelectOption()
// for people, Advance() for bots.
void Room::Answer(Seat& seat, int option, int64_t nowMs) {
    const RoundQuestion& question = questions_[std::size_t(round_)];
    seat.elapsedMs = nowMs - optionsAtMs_;
    // Destroyed or frozen options take no answer, and none counts past the
    // seat's own time (shortened by "Menos tempo").
    if (seat.effects.Has("Terremoto") || seat.effects.Has("Congelar") ||
        seat.elapsedMs > seat.answerMs + T().answerGraceMs) {
        // The right option is between 0 and 2, so -1 cannot match it and the answer counts as
        // wrong.
        option = -1;
    }
    seat.answered = true;
    seat.option = option;
    seat.correct = option == question.correctOption;
    seat.score += PointsUnder(seat.effects, T().PointsFor(seat.correct, seat.elapsedMs));
    if (seat.correct) {
        ++seat.corrects;
        // Adds up the time of right answers only; EndMatch() uses it to break ties.
        seat.answerTimeMs += seat.elapsedMs;
    }
    const Json users = UsersJson(true);
    if (!seat.IsBot()) {
        SendTo(seat, "UserAnswer",
               Json{{"users", users}, {"correct_option", question.correctOption}});
    }
    // This frame leaves out the right option, and it goes only to people who have answered, so
    // those still thinking learn nothing from it.
    const auto others = Frame("UserAnswer", Json{{"users", users}});
    for (Seat& other : seats_) {
        if (&other == &seat || other.IsBot() || !other.on || !other.answered || !other.peer)
            continue;
        other.peer->SendText(others);
    }
    SendCopies(seat);
    // Comes last because it moves the room to the reveal, and the messages above belong to the
    // answer phase.
    if (AllAnswered()) CloseAnswers(nowMs);
}

// Reached by the deadline or by the last answer. People who did not answer now get the right
// option, which the others received with their own answer; their seats stay unanswered and so
// carry no mark.
void Room::CloseAnswers(int64_t nowMs) {
    phase_ = Phase::Reveal;
    dueMs_ = nowMs + T().revealMs;
    const Json users = UsersJson(true);
    const auto late = Frame(
        "UserAnswer",
        Json{{"users", users}, {"correct_option", questions_[std::size_t(round_)].correctOption}});
    for (Seat& seat : seats_) {
        if (seat.IsBot() || !seat.on || seat.answered || !seat.peer) continue;
        seat.peer->SendText(late);
    }
    for (Seat& seat : seats_) {
        if (seat.IsBot() || !seat.on || !seat.peer) continue;
        // A round with any message resets the count. With a limit of 2, two silent rounds in a row
        // put the person on the list that TakeIdle() hands over; the seat itself is not touched
        // here. Messages during the reveal come too late for this count, and StartRound() clears
        // them.
        seat.idleRounds = seat.heard ? 0 : seat.idleRounds + 1;
        if (seat.idleRounds >= MatchRules::kIdleRoundsOut) idle_.push_back(seat.peer);
    }
}

void Room::EndMatch(int64_t nowMs) {
    phase_ = Phase::Ended;
    std::vector<std::size_t> order(seats_.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // Higher score first, then less time spent on right answers: 900 points in 9000 ms rank above
    // 900 in 12000. The sort is stable, so a full tie keeps the seat order.
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        const Seat& x = seats_[a];
        const Seat& y = seats_[b];
        if (x.score != y.score) return x.score > y.score;
        return x.answerTimeMs < y.answerTimeMs;
    });
    Json resultList = Json::array();
    for (std::size_t i : order) {
        const Seat& seat = seats_[i];
        resultList.push_back(Json{{"id", seat.id},
                                  {"name", seat.name},
                                  {"thumbnail", seat.thumbnail},
                                  {"level", seat.level},
                                  {"score", seat.score}});
    }
    // 0 if everyone left before the first round, as round_ is still -1 then.
    const int rounds = round_ + 1;
    for (std::size_t position = 0; position < order.size(); ++position) {
        const Seat& seat = seats_[order[position]];
        if (seat.IsBot()) continue;
        // Each person's booking is its own job, so a wave of matches ending
        // together never holds back the rounds of the others.
        auto job = [book = services_.book, seat = seat, position, categoryId = categoryId_, rounds,
                    nowMs, resultList] {
            Json extras = book ? book(seat, int(position), categoryId, rounds, seat.on, nowMs)
                               : Json::object();
            // Someone who left is still booked above, but gets no "EndGame".
            if (!seat.on || !seat.peer) return;
            Json endGame{{"resultList", resultList}};
            // Extras may be null, in which case the result list goes out alone. A key also present
            // in endGame would replace it.
            if (extras.is_object()) {
                for (const auto& [key, value] : extras.items()) endGame[key] = value;
            }
            seat.peer->Send("EndGame", std::move(endGame));
        };
        if (services_.later) {
            services_.later(std::move(job));
        } else {
            job();
        }
    }
}

bool Room::AllAnswered() const {
    return std::all_of(seats_.begin(), seats_.end(),
                       [](const Seat& s) { return !s.on || s.answered; });
}

// Bots count as done because they choose only when the phase is over, in ItemsOver().
bool Room::AllItemsSent() const {
    return std::all_of(seats_.begin(), seats_.end(),
                       [](const Seat& s) { return s.IsBot() || !s.on || s.sentItem; });
}

Json Room::PlayerJson(const Seat& seat, bool withAnswer) const {
    Json player{{"id", seat.id},           {"name", seat.name}, {"thumbnail", seat.thumbnail},
                {"level", seat.level},     {"on", seat.on},     {"score", seat.score},
                {"effects", Json::array()}};
    for (const std::string& item : seat.effects.items) {
        player["effects"].push_back(Json{{"item", item}});
    }
    // The mark says whether the answer was right and how long it took, not which option was
    // chosen.
    if (withAnswer && seat.answered) {
        player["lastAnswer"] =
            Json{{"correct", seat.correct}, {"time", double(seat.elapsedMs) / 1000}};
    }
    return player;
}

Json Room::UsersJson(bool withAnswers) const {
    Json users = Json::array();
    for (const Seat& seat : seats_) users.push_back(PlayerJson(seat, withAnswers));
    return users;
}

void Room::Broadcast(const std::string& task, const Json& payload) {
    const auto frame = Frame(task, payload);
    for (Seat& seat : seats_) {
        if (!seat.IsBot() && seat.on && seat.peer) seat.peer->SendText(frame);
    }
}

void Room::SendTo(Seat& seat, const std::string& task, Json payload) {
    if (!seat.IsBot() && seat.on && seat.peer) seat.peer->Send(task, std::move(payload));
}

void Room::SendCounter() {
    Broadcast("Counter", counter_);
}

}  // namespace server
