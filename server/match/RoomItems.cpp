// The room's items: the throws of the item phase, checked and taken from the
// stock once, the bots' throws, the round's outcome sent as "ExecuteItems",
// the options each player gets under their effects, the copies of "Cola"
// and the unfreeze of the answer phase.

#include <algorithm>

#include "server/game/ItemNames.h"
#include "server/match/ItemEffects.h"
#include "server/match/Room.h"

namespace server {

namespace {
constexpr const char* kNotYours = "Você não tem este item.";
}  // namespace

// An empty, null or missing item is a pass: it uses up the round's throw but takes nothing from
// the stock. A refused item returns before sentItem is set, so the person can try again while the
// phase lasts.
void Room::ThrowItem(Seat& seat, const std::shared_ptr<SocketPeer>& peer, const Json& payload,
                     int64_t nowMs) {
    const std::string item = payload.value("item", Json(nullptr)).is_string()
                                 ? payload["item"].get<std::string>()
                                 : std::string();
    // Only the answer phase takes this path. In the item phase the unfreeze goes on to
    // AcceptItem(), which refuses it.
    if (item == ItemNames::kUnfreeze && seat.on && phase_ == Phase::Answer) {
        Unfreeze(seat, peer);
        return;
    }
    if (phase_ != Phase::Items || !seat.on) {
        peer->SendError("SendItem", SocketError::kNotAllowed, "Fora da fase de itens.");
        return;
    }
    if (seat.sentItem) {
        peer->SendError("SendItem", SocketError::kNotAllowed, "Item já enviado nesta rodada.");
        return;
    }
    if (!item.empty() && !AcceptItem(seat, peer, item, payload.value("target", Json(nullptr)))) {
        return;
    }
    seat.sentItem = true;
    // The last person to choose ends the phase early, though not before the banner is over.
    if (AllItemsSent()) dueMs_ = std::max(roundStartMs_ + T().bannerMs, nowMs);
}

// Every check comes before TakeItem(), so a refused throw costs nothing. Kinds without a target
// ignore any that was sent and keep -1.
bool Room::AcceptItem(Seat& seat, const std::shared_ptr<SocketPeer>& peer, const std::string& item,
                      const Json& target) {
    const auto kind = ItemNames::KindOf(item);
    if (!kind) {
        peer->SendError("SendItem", SocketError::kBadRequest, "Item desconhecido.");
        return false;
    }
    if (item == ItemNames::kUnfreeze) {
        peer->SendError("SendItem", SocketError::kNotAllowed,
                        "O descongelar só vale quando você está congelado.");
        return false;
    }
    int targetSeat = -1;
    if (*kind == ItemNames::Kind::Target) {
        const std::string id = target.is_string() ? target.get<std::string>() : std::string();
        // Bots are found by their ids like anyone else, so they can be targets too.
        for (const Seat& other : seats_) {
            if (other.id == id) targetSeat = IndexOf(other);
        }
        if (targetSeat < 0 || targetSeat == IndexOf(seat)) {
            peer->SendError("SendItem", SocketError::kBadRequest,
                            "Este item pede um adversário da sala como alvo.");
            return false;
        }
        if (!seats_[std::size_t(targetSeat)].on) {
            peer->SendError("SendItem", SocketError::kNotAllowed, "Este jogador saiu da partida.");
            return false;
        }
    }
    // Has to be the last step that can fail: once the item is taken, the throw is recorded.
    if (!TakeItem(seat, item)) {
        peer->SendError("SendItem", SocketError::kNotAllowed, kNotYours);
        return false;
    }
    seat.itemSent = item;
    seat.itemTarget = targetSeat;
    return true;
}

// Takes one unit, from the store first for people and then from the seat's count; a bot has only
// the seat's count. An item the seat does not list counts as 0.
bool Room::TakeItem(Seat& seat, const std::string& item) {
    const Json count = seat.items.value(item, Json(0));
    if (!count.is_number_integer() || count.get<int64_t>() < 1) return false;
    if (!seat.IsBot() && services_.takeItem && !services_.takeItem(seat, item)) {
        // Spent elsewhere since the player entered: the store has the say.
        seat.items[item] = 0;
        return false;
    }
    // Lowered only after the store agreed, so a failed take does not cost a unit here.
    seat.items[item] = count.get<int64_t>() - 1;
    return true;
}

void Room::ReturnItem(Seat& seat, const std::string& item) {
    seat.items[item] = seat.items.value(item, int64_t(0)) + 1;
    if (!seat.IsBot() && services_.returnItem) services_.returnItem(seat, item);
}

// Works only while the seat is frozen and has not answered. Success sends nothing back: with the
// effect gone, Answer() accepts the seat's next option. The time already spent still counts.
void Room::Unfreeze(Seat& seat, const std::shared_ptr<SocketPeer>& peer) {
    if (seat.answered || !seat.effects.Has("Congelar")) {
        peer->SendError("SendItem", SocketError::kNotAllowed,
                        "O descongelar só vale quando você está congelado.");
        return;
    }
    if (!TakeItem(seat, std::string(ItemNames::kUnfreeze))) {
        peer->SendError("SendItem", SocketError::kNotAllowed, kNotYours);
        return;
    }
    auto& items = seat.effects.items;
    items.erase(std::remove(items.begin(), items.end(), "Congelar"), items.end());
}

void Room::BotsChooseItems() {
    for (Seat& bot : seats_) {
        if (!bot.IsBot() || !bot.on) continue;
        // Each bot rolls once a round; most of the steps below can still leave it without a throw,
        // and then it keeps its item.
        if (!std::bernoulli_distribution(services_.botItemChance)(services_.random)) continue;
        std::vector<std::string> held;
        for (const auto& [name, count] : bot.items.items()) {
            if (name != ItemNames::kUnfreeze && count.is_number_integer() &&
                count.get<int64_t>() > 0) {
                held.push_back(name);
            }
        }
        if (held.empty()) continue;
        const std::string item =
            held[std::uniform_int_distribution<std::size_t>(0, held.size() - 1)(services_.random)];
        int target = -1;
        if (ItemNames::KindOf(item) == ItemNames::Kind::Target) {
            std::vector<int> others;
            for (const Seat& other : seats_) {
                // Any other seat still in the match qualifies, person or bot.
                if (&other != &bot && other.on) others.push_back(IndexOf(other));
            }
            if (others.empty()) continue;
            target = others[std::uniform_int_distribution<std::size_t>(
                0, others.size() - 1)(services_.random)];
        }
        // Taken only after a target was found, so a bot with nobody to aim at loses nothing.
        if (!TakeItem(bot, item)) continue;
        bot.itemSent = item;
        bot.itemTarget = target;
    }
}

// Settles the round's throws. The bots must choose before the throws are gathered, and the effects
// must be on the seats before the broadcast, since UsersJson() reads them from there.
void Room::ItemsOver(int64_t nowMs) {
    BotsChooseItems();
    std::vector<ItemUse> sent;
    std::vector<bool> on;
    for (const Seat& seat : seats_) {
        on.push_back(seat.on);
        if (!seat.itemSent.empty()) sent.push_back({IndexOf(seat), seat.itemSent, seat.itemTarget});
    }
    ItemRound round = ResolveItems(sent, on);
    // A target who left after being chosen takes nothing: the thrower keeps
    // the item.
    for (const ItemUse& use : sent) {
        Seat& thrower = seats_[std::size_t(use.user)];
        // AcceptItem() required the target to be present, so this is about someone who left
        // between the throw and the end of the phase. -1 means no target and returns nothing.
        if (use.target >= 0 && !seats_[std::size_t(use.target)].on) ReturnItem(thrower, use.item);
    }
    for (std::size_t i = 0; i < seats_.size(); ++i) {
        Seat& seat = seats_[i];
        // The outcome is matched by position, so round.seats must follow the order of seats_.
        seat.effects = std::move(round.seats[i]);
        // Halves this seat's time, for example 15000 ms to 7500. The options message, the bots'
        // timing and the limit in Answer() all read it.
        seat.answerMs = seat.effects.Has("Menos tempo") ? T().answerMs / 2 : T().answerMs;
    }
    Json uses = Json::array();
    for (const ItemUse& use : round.uses) {
        uses.push_back(Json{
            {"item", use.item},
            {"userId", seats_[std::size_t(use.user)].id},
            {"target", use.target >= 0 ? Json(seats_[std::size_t(use.target)].id) : Json(nullptr)},
            {"animTime", MatchTiming::Seconds(T().itemUseMs)}});
    }
    Broadcast("ExecuteItems", Json{{"users", UsersJson(false)}, {"itemsUses", uses}});
    // With nothing to play, the uses phase is skipped and the options go out in the same call.
    if (round.uses.empty()) {
        ShowOptions(nowMs);
        return;
    }
    phase_ = Phase::Uses;
    // One slot for each use plus the lead and the tail; the options follow when Advance() finds
    // this due.
    dueMs_ = nowMs + T().UsesMs(round.uses.size());
}

// Makes random draws, so two calls for the same seat can differ in scrambled text and hint. The
// options keep their number and order whatever the effects, so an index means the same on every
// screen.
Json Room::OptionsFor(const Seat& seat) {
    const RoundQuestion& question = questions_[std::size_t(round_)];
    const SeatEffects& effects = seat.effects;
    Json options = Json::array();
    for (const std::string& text : question.options) {
        // Blank wins over scrambled when a seat has both effects.
        if (effects.Has("Deu Branco")) {
            options.push_back("");
        } else if (effects.Has("Confuso")) {
            options.push_back(ScrambleLetters(text, services_.random));
        } else {
            options.push_back(text);
        }
    }
    Json message{{"options", options}, {"timeToAnswer", MatchTiming::Seconds(seat.answerMs)}};
    if (effects.Has("Resposta certa")) message["correct_option"] = question.correctOption;
    if (effects.Has("Ajuda do Mestre")) {
        // Steps 1 or 2 places on from the right option, so it cannot land on it: right 2 and skip
        // 1 give (2 + 1) % 3 = 0.
        const int skip = std::uniform_int_distribution<int>(
            1, int(question.options.size()) - 1)(services_.random);
        message["wrong_option"] = (question.correctOption + skip) % int(question.options.size());
    }
    return message;
}

// The order of the tests decides when effects combine: a blocked seat gives no answer even if it
// also knows the right one, and a known answer beats blank options, which leave a plain guess.
int Room::BotOption(const Seat& seat) {
    const RoundQuestion& question = questions_[std::size_t(round_)];
    const int count = int(question.options.size());
    const SeatEffects& effects = seat.effects;
    if (effects.Has("Terremoto") || effects.Has("Congelar")) return -1;
    if (effects.Has("Resposta certa")) return question.correctOption;
    if (effects.Has("Deu Branco")) {
        return std::uniform_int_distribution<int>(0, count - 1)(services_.random);
    }
    // The skill is used as the chance of being right, so it must lie between 0 and 1.
    const bool right = std::bernoulli_distribution(seat.skill)(services_.random);
    // With right option 1, a draw of 0 gives 2 and a draw of 1 gives (1 + 1 + 1) % 3 = 0, so this
    // is a wrong one either way.
    const int wrong = (question.correctOption + 1 +
                       std::uniform_int_distribution<int>(0, count - 2)(services_.random)) %
                      count;
    return right ? question.correctOption : wrong;
}

void Room::SendCopies(const Seat& seat) {
    // Nothing to copy when the seat gave no answer or Answer() turned it into -1.
    if (seat.option < 0) return;
    for (Seat& other : seats_) {
        // A copier who has already answered can no longer use the hint. SendTo() drops bots and
        // those who left.
        if (other.effects.copyOf != IndexOf(seat) || other.answered) continue;
        SendTo(other, "UserAnswer", Json{{"num_cola", seat.option}});
    }
}

}  // namespace server
