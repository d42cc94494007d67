/*
 * Checks the pure rules of a journey on hand-made slots, with no server or database. One table
 * pins how many stars a quiz result earns; the other gives a list of slots and says which may be
 * played and whether the journey is complete. Slots count in blocks of three, and the position in
 * the list decides the block.
 */
#include <gtest/gtest.h>

#include <vector>

#include "server/journey/JourneyRules.h"

namespace server_test {
namespace {

using server::JourneyRules;
using server::JourneySlot;

// With the default three questions the stars equal the hits, so the tables below can be read as
// stars.
JourneySlot Done(int64_t hits, int64_t questions = 3) {
    return {1, questions, true, hits};
}
JourneySlot Open(int64_t questions = 3) {
    return {1, questions, false, 0};
}

// Stars are 3 * hits / questions, rounded, with a half going to the even number. For 6 questions,
// 1 hit gives 0.5 and so 0 stars, 3 hits give 1.5 and so 2, and 5 hits give 2.5 and so 2.
TEST(JourneyRulesTest, StarsRoundTheShareOfHitsToTheEvenNeighbour) {
    struct Case {
        int64_t questions;
        std::vector<int> stars;  // for 0, 1, 2, ... hits
    };
    const Case cases[] = {
        {1, {0, 3}},          {2, {0, 2, 3}},          {3, {0, 1, 2, 3}},
        {4, {0, 1, 2, 2, 3}}, {5, {0, 1, 1, 2, 2, 3}}, {6, {0, 0, 1, 2, 2, 2, 3}},
    };
    for (const Case& c : cases) {
        for (std::size_t hits = 0; hits < c.stars.size(); ++hits) {
            EXPECT_EQ(JourneyRules::Stars(Done(static_cast<int64_t>(hits), c.questions)),
                      c.stars[hits])
                << hits << " of " << c.questions;
        }
    }
    EXPECT_EQ(JourneyRules::Stars(Open()), 0) << "not completed";
    // No questions would mean a division by zero; the answer has to be 0 stars even for a
    // completed slot.
    EXPECT_EQ(JourneyRules::Stars(Done(3, 0)), 0) << "a quiz left with no questions";
}

TEST(JourneyRulesTest, BlocksOpenAtSevenStarsAndQuizzesAfterAHit) {
    struct Case {
        const char* what;
        std::vector<JourneySlot> slots;
        std::vector<bool> playable;
        bool completed;
    };
    // A slot needs a hit in the one before it, and the first slot of a later block needs seven
    // stars in the block before. Completion asks for seven stars in each block: 3 + 2 + 2 is
    // enough, 3 + 3 + 0 is not.
    const Case cases[] = {
        {"a fresh map opens its first quiz only",
         {Open(), Open(), Open(), Open(), Open(), Open()},
         {true, false, false, false, false, false},
         false},
        {"a completed quiz with no hit opens nothing",
         {Done(0), Open(), Open()},
         {true, false, false},
         false},
        {"3 + 3 + 1 stars complete one block",
         {Done(3), Done(3), Done(1)},
         {true, true, true},
         true},
        {"3 + 3 + 0 stars do not", {Done(3), Done(3), Done(0)}, {true, true, true}, false},
        {"6 stars keep block 1 closed, whatever was played in it",
         {Done(3), Done(3), Done(0), Done(3), Done(3), Done(3)},
         {true, true, true, false, false, false},
         false},
        {"block 1 needs 7 stars and a hit in quiz 2",
         {Done(3), Done(3), Done(1), Open(), Open(), Open()},
         {true, true, true, true, false, false},
         false},
        {"two blocks through",
         {Done(3), Done(3), Done(1), Done(3), Done(2), Done(2)},
         {true, true, true, true, true, true},
         true},
    };
    for (const Case& c : cases) {
        for (std::size_t k = 0; k < c.slots.size(); ++k) {
            EXPECT_EQ(JourneyRules::Playable(c.slots, k), c.playable[k]) << c.what << " " << k;
        }
        // The index just past the end is refused, even where the last block has its seven stars
        // and would open a next one.
        EXPECT_FALSE(JourneyRules::Playable(c.slots, c.slots.size())) << c.what;
        EXPECT_EQ(JourneyRules::Completed(c.slots), c.completed) << c.what;
    }
    EXPECT_FALSE(JourneyRules::Completed({})) << "an empty map is never complete";
}

}  // namespace
}  // namespace server_test
