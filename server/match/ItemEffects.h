#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace server {

// One item thrown in the item phase, by seat index.
struct ItemUse {
    int user = -1;
    std::string item;
    int target = -1;  // the chosen opponent of a one-target item; -1 otherwise
};

// What the round's items do to one seat.
struct SeatEffects {
    // The items acting on the seat this round, each once, in the order they
    // landed (the "effects" of the player record).
    std::vector<std::string> items;
    // The seat whose answer this seat is shown ("Cola"); -1 for none.
    int copyOf = -1;

    bool Has(const std::string& item) const;
};

// The outcome of one round's item uses.
struct ItemRound {
    // In the order the clients play them: the seats' own items first, so a
    // shield is up before the hits it stops land on it.
    std::vector<ItemUse> uses;
    std::vector<SeatEffects> seats;
};

// Decides the outcome of the uses sent in one round; `on` holds, by seat,
// who is still in the match. A shield ("Escudo") stops
// every item the others throw at its user, whenever it was thrown in the
// round; one-target items at a seat that has left do nothing; "Menos tempo"
// reaches every other seat that is on.
ItemRound ResolveItems(const std::vector<ItemUse>& sent, const std::vector<bool>& on);

// Round points under the seat's effects: doubled by "Dobradinha", halved
// (rounded down) by "Metadinha"; both cancel.
int64_t PointsUnder(const SeatEffects& effects, int64_t points);

// "Confuso": the letters of each word shuffled, the words, spaces and
// formula markup (between "\(" and "\)") left in place. UTF-8 aware.
std::string ScrambleLetters(const std::string& text, std::mt19937& random);

}  // namespace server
