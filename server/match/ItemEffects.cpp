/*
 * Works out what the items thrown in one round do to each seat, and gives the arithmetic and the
 * text scrambling that some of them need. ResolveItems filters the uses, splits them into those
 * acting on their own user and those thrown at others, and applies the first group before the
 * second, so shields stand whatever order the uses arrived in. The SeatEffects it fills are what
 * PointsUnder reads. Nothing is kept between calls; the random generator belongs to the caller.
 */
#include "server/match/ItemEffects.h"

#include <algorithm>

#include "server/game/ItemNames.h"

namespace server {

namespace {

constexpr const char* kShield = "Escudo";

// Landing an item a second time changes nothing, so two opponents throwing "Metadinha" at one seat
// halve its points once, not twice.
void Land(SeatEffects& seat, const std::string& item) {
    if (!seat.Has(item)) seat.items.push_back(item);
}

// The limit of 8 attempts is what ends the loop for a word whose letters are all the same.
void ShuffleWord(std::vector<std::string>& word, std::mt19937& random) {
    if (word.size() < 2) return;
    const std::vector<std::string> before = word;
    // A word of distinct letters comes out different; one like "aa" cannot.
    for (int attempt = 0; attempt < 8 && word == before; ++attempt) {
        std::shuffle(word.begin(), word.end(), random);
    }
}

}  // namespace

bool SeatEffects::Has(const std::string& item) const {
    return std::find(items.begin(), items.end(), item) != items.end();
}

ItemRound ResolveItems(const std::vector<ItemUse>& sent, const std::vector<bool>& on) {
    ItemRound round;
    round.seats.resize(on.size());
    const auto seated = [&](int seat) { return seat >= 0 && seat < int(on.size()); };

    std::vector<ItemUse> own, thrown;
    for (const ItemUse& use : sent) {
        const auto kind = ItemNames::KindOf(use.item);
        // Uses dropped here or by the target check below do not reach round.uses either.
        if (!kind || !seated(use.user) || use.item == ItemNames::kUnfreeze) continue;
        if (*kind == ItemNames::Kind::Target &&
            (!seated(use.target) || use.target == use.user || !on[std::size_t(use.target)])) {
            continue;
        }
        ItemUse kept = use;
        // The second loop tells one-target items from the rest by target >= 0, so a target sent
        // along with any other kind must be cleared or it would hit that seat alone.
        if (*kind != ItemNames::Kind::Target) kept.target = -1;
        (*kind == ItemNames::Kind::Self ? own : thrown).push_back(std::move(kept));
    }

    std::vector<bool> shielded(on.size(), false);
    for (const ItemUse& use : own) {
        if (use.item == kShield) shielded[std::size_t(use.user)] = true;
        Land(round.seats[std::size_t(use.user)], use.item);
    }
    for (const ItemUse& use : thrown) {
        const auto hit = [&](int seat) {
            if (shielded[std::size_t(seat)] || !on[std::size_t(seat)]) return false;
            Land(round.seats[std::size_t(seat)], use.item);
            return true;
        };
        if (use.target >= 0) {
            // The thrower is shown the target's answer only if the hit landed; a shield leaves
            // copyOf at -1.
            if (hit(use.target) && use.item == "Cola") {
                round.seats[std::size_t(use.user)].copyOf = use.target;
            }
        } else {
            for (int seat = 0; seat < int(on.size()); ++seat) {
                if (seat != use.user) hit(seat);
            }
        }
    }
    // Throws stopped by a shield stay in the list: uses tells what was thrown, seats tells what
    // took effect.
    round.uses = own;
    round.uses.insert(round.uses.end(), thrown.begin(), thrown.end());
    return round;
}

int64_t PointsUnder(const SeatEffects& effects, int64_t points) {
    const bool doubled = effects.Has("Dobradinha");
    const bool halved = effects.Has("Metadinha");
    if (doubled && !halved) return points * 2;
    // Integer division drops the half: 7 points become 3.
    if (halved && !doubled) return points / 2;
    return points;
}

std::string ScrambleLetters(const std::string& text, std::mt19937& random) {
    std::string out;
    std::vector<std::string> word;
    const auto flush = [&] {
        ShuffleWord(word, random);
        for (const std::string& letter : word) out += letter;
        word.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "\\(") == 0) {
            // The pending letters go out before the formula, so those before and after it are
            // shuffled as separate words.
            flush();
            const std::size_t close = text.find("\\)", i + 2);
            // A formula that is never closed runs to the end of the text and is copied unchanged.
            const std::size_t end = close == std::string::npos ? text.size() : close + 2;
            out += text.substr(i, end - i);
            i = end;
            continue;
        }
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead == ' ' || lead == '\n' || lead == '\t') {
            flush();
            out += text[i++];
            continue;
        }
        // The lead byte gives the length of the UTF-8 sequence, so "é" (0xC3 0xA9) moves as one
        // letter. A stray continuation byte counts as a letter of its own, and the clamp below
        // keeps a sequence cut off at the end inside the text.
        std::size_t length = lead < 0x80    ? 1
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC0 ? 2
                                            : 1;
        length = std::min(length, text.size() - i);
        word.push_back(text.substr(i, length));
        i += length;
    }
    flush();
    return out;
}

}  // namespace server
