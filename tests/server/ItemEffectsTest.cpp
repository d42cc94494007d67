/*
 * Checks how the item uses of one round turn into effects on seats, and what effects do to points
 * and text. ResolveItems takes the uses in the order sent and a flag per seat telling who is still
 * there; it returns the items acting on each seat and the uses to play. PointsUnder reads a seat's
 * items to scale points, while ScrambleLetters stands apart and works on a string with the
 * caller's random generator.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "server/game/ItemNames.h"
#include "server/match/ItemEffects.h"

namespace server_test {
namespace {

using server::ItemNames;
using server::ItemRound;
using server::ItemUse;
using server::ResolveItems;
using server::SeatEffects;

using Items = std::vector<std::string>;

// Seat 0 throws, seat 1 is the target, seat 2 looks on.
struct ItemCase {
    std::string item;
    ItemNames::Kind kind;
    // What each seat should be under after seat 0 uses the item with seat 1 as target.
    Items thrower, target, third;
};

TEST(ItemEffects, EachItemLandsWhereItsKindSays) {
    using K = ItemNames::Kind;
    const std::vector<ItemCase> cases = {
        {"Terremoto", K::Target, {}, {"Terremoto"}, {}},
        {"Balão", K::Target, {}, {"Balão"}, {}},
        {"Escudo", K::Self, {"Escudo"}, {}, {}},
        {"Resposta certa", K::Self, {"Resposta certa"}, {}, {}},
        {"Dobradinha", K::Self, {"Dobradinha"}, {}, {}},
        {"Metadinha", K::Target, {}, {"Metadinha"}, {}},
        {"Congelar", K::Target, {}, {"Congelar"}, {}},
        {"Ajuda do Mestre", K::Self, {"Ajuda do Mestre"}, {}, {}},
        {"Cola", K::Target, {}, {"Cola"}, {}},
        {"Menos tempo", K::All, {}, {"Menos tempo"}, {"Menos tempo"}},
        {"Confuso", K::Target, {}, {"Confuso"}, {}},
        {"Deu Branco", K::Target, {}, {"Deu Branco"}, {}},
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(ItemNames::KindOf(c.item), c.kind);
        // Seat 1 is passed as the target for every kind, so the Self and All rows also show that a
        // target they don't need is ignored and comes back as -1.
        const ItemRound round = ResolveItems({{0, c.item, 1}}, {true, true, true});
        ASSERT_EQ(round.seats.size(), 3u);
        EXPECT_EQ(round.seats[0].items, c.thrower);
        EXPECT_EQ(round.seats[1].items, c.target);
        EXPECT_EQ(round.seats[2].items, c.third);
        ASSERT_EQ(round.uses.size(), 1u);
        // Only a one-target item names its target in the use.
        EXPECT_EQ(round.uses[0].target, c.kind == K::Target ? 1 : -1);
        // "Cola" is listed on its target, but it is the thrower who gets copyOf, naming the seat
        // to copy from.
        EXPECT_EQ(round.seats[0].copyOf, c.item == "Cola" ? 1 : -1);
    }
    EXPECT_EQ(ItemNames::KindOf("Descongelar"), K::Self);
    EXPECT_EQ(ItemNames::KindOf("Nada"), std::nullopt);
}

TEST(ItemEffects, AShieldStopsWhatOthersThrowWhicheverCameFirst) {
    for (const bool shieldFirst : {true, false}) {
        SCOPED_TRACE(shieldFirst ? "shield sent first" : "shield sent last");
        std::vector<ItemUse> sent = {{0, "Congelar", 1}, {2, "Menos tempo", -1}, {1, "Escudo", -1}};
        // Brings the shield to the front and keeps the other two in order: Congelar, Menos tempo,
        // Escudo becomes Escudo, Congelar, Menos tempo.
        if (shieldFirst) std::rotate(sent.begin(), sent.begin() + 2, sent.end());
        const ItemRound round = ResolveItems(sent, {true, true, true});
        EXPECT_EQ(round.seats[1].items, Items{"Escudo"});
        EXPECT_EQ(round.seats[0].items, Items{"Menos tempo"});
        EXPECT_TRUE(round.seats[2].items.empty()) << "the thrower of an ALL item is spared";
        // The shield plays first, so the hits that follow find it up.
        ASSERT_EQ(round.uses.size(), 3u);
        // The two stopped hits stay in uses: a shield takes away the effect on its seat, not the
        // play.
        EXPECT_EQ(round.uses[0].item, "Escudo");
    }
    // A shielded "Cola" target shows nothing to the copier.
    const ItemRound copied = ResolveItems({{0, "Cola", 1}, {1, "Escudo", -1}}, {true, true});
    EXPECT_EQ(copied.seats[0].copyOf, -1);
}

TEST(ItemEffects, UsesThatCannotLandAreDropped) {
    struct Case {
        const char* what;
        ItemUse use;
    };
    // KindOf knows "Descongelar" as a Self item, yet ResolveItems drops it; "Nada" is the one
    // without a kind.
    const std::vector<Case> cases = {
        {"at oneself", {0, "Congelar", 0}},
        {"at nobody", {0, "Terremoto", -1}},
        {"at a seat past the room", {0, "Balão", 7}},
        {"at a seat that left", {0, "Cola", 2}},
        {"unknown item", {0, "Nada", 1}},
        {"the unfreeze", {0, "Descongelar", -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Seat 2 is marked as gone, which is what the "Cola" row aims at; seat 7 has no flag at
        // all.
        const ItemRound round = ResolveItems({c.use}, {true, true, false});
        EXPECT_TRUE(round.uses.empty());
        for (const SeatEffects& seat : round.seats) EXPECT_TRUE(seat.items.empty());
    }
    // "Menos tempo" passes over a seat that left.
    const ItemRound all = ResolveItems({{0, "Menos tempo", -1}}, {true, true, false});
    EXPECT_EQ(all.seats[1].items, Items{"Menos tempo"});
    EXPECT_TRUE(all.seats[2].items.empty());
}

TEST(ItemEffects, TheSameItemTwiceOnOneSeatCountsOnce) {
    const ItemRound round = ResolveItems(
        {{0, "Metadinha", 2}, {1, "Metadinha", 2}, {1, "Balão", 2}}, {true, true, true});
    // The second "Metadinha" adds nothing, and the rest keep the order in which they were sent.
    EXPECT_EQ(round.seats[2].items, (Items{"Metadinha", "Balão"}));
    EXPECT_EQ(round.uses.size(), 3u) << "each use still plays";
    SeatEffects halved;
    halved.items = round.seats[2].items;
    // 9 halved in whole numbers is 4; halving once per use would give 2.
    EXPECT_EQ(server::PointsUnder(halved, 9), 4) << "halved once";
}

TEST(ItemEffects, PointsUnderDoubleAndHalf) {
    struct Case {
        Items effects;
        int64_t points, expected;
    };
    // Halves round down, so 7 gives 3. With both effects 7 stays 7: halving before doubling would
    // lose the odd point and give 6.
    const std::vector<Case> cases = {
        {{}, 7, 7},
        {{"Dobradinha"}, 7, 14},
        {{"Metadinha"}, 7, 3},
        {{"Dobradinha", "Metadinha"}, 7, 7},
        {{"Metadinha"}, 0, 0},
        {{"Escudo", "Balão"}, 7, 7},
    };
    for (const Case& c : cases) {
        SeatEffects effects;
        effects.items = c.effects;
        EXPECT_EQ(server::PointsUnder(effects, c.points), c.expected) << c.effects.size();
    }
}

// Texts made of the same bytes sort to the same string, whatever their order.
std::string Sorted(std::string text) {
    std::sort(text.begin(), text.end());
    return text;
}

TEST(ItemEffects, ScrambleShufflesLettersWithinWordsOnly) {
    // The fixed seed makes runs repeatable; with a random one, a shuffle that happens to change
    // nothing could fail the check that the text differs.
    std::mt19937 random(7);
    const std::string text = "Fotossíntese das plantas";
    const std::string scrambled = server::ScrambleLetters(text, random);
    EXPECT_NE(scrambled, text);
    EXPECT_EQ(Sorted(scrambled), Sorted(text)) << "the same bytes";
    // The text has exactly two spaces, so finding the first and the last pins every word boundary.
    EXPECT_EQ(scrambled.find(' '), text.find(' '));
    EXPECT_EQ(scrambled.rfind(' '), text.rfind(' '));
    // The accented letter stays whole (two bytes together).
    EXPECT_NE(scrambled.find("í"), std::string::npos);

    const std::string formula = "vale \\(x^2\\) sempre";
    const std::string out = server::ScrambleLetters(formula, random);
    // The formula between its delimiters must come out whole; only the words around it may be
    // shuffled.
    EXPECT_NE(out.find("\\(x^2\\)"), std::string::npos) << out;
    EXPECT_EQ(server::ScrambleLetters("", random), "");
    EXPECT_EQ(server::ScrambleLetters("a", random), "a");
}

}  // namespace
}  // namespace server_test
