/*
 * Checks the journey rules as plain functions over JSON, with no server, scene or clock. Small
 * builders make the quiz records and theme lists; the first test fixes how hits become stars, and
 * the other two feed tables of themes and quizzes to Evaluate and compare the map it returns.
 * Quizzes belong to blocks by position, three to a theme, so quiz 3 is the first one of block 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/journey/JourneyRules.h"

namespace vorn::test {
namespace {

// The id is the same in every record, so these cases rest on a quiz's position in the list and not
// on its id.
JSON Quiz(bool completed, int hits, int questions = 3) {
    return JSON::Rec({{"id", "1"},
                      {"completed", completed},
                      {"best_number_hits", hits},
                      {"number_questions", questions}});
}
// With the default of three questions, hits and stars are the same number: Done(2) is worth two
// stars in the tables below.
JSON Done(int hits) {
    return Quiz(true, hits);
}
JSON Fresh() {
    return Quiz(false, 0);
}
JSON Themes(std::vector<std::string> keys) {
    JSON list = JSON::List();
    for (const auto& k : keys) list.Add(k);
    return list;
}

TEST(JourneyRulesTest, StarsFollowTheShareOfHitsRoundedToTheEvenNeighbour) {
    // Row n stands for n + 1 questions and column h for h hits. The value is 3 * h / questions,
    // with a half going to the even number: 1 of 2 is 1.5 and gives 2, 1 of 6 is 0.5 and gives 0,
    // 5 of 6 is 2.5 and gives 2.
    const std::vector<std::vector<int>> table = {
        {0, 3}, {0, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 2, 3}, {0, 1, 1, 2, 2, 3}, {0, 0, 1, 2, 2, 2, 3},
    };
    for (std::size_t n = 0; n < table.size(); ++n) {
        const int questions = static_cast<int>(n) + 1;
        for (std::size_t hits = 0; hits < table[n].size(); ++hits) {
            EXPECT_EQ(JourneyRules::NumStarsFromQuiz(Quiz(true, static_cast<int>(hits), questions)),
                      table[n][hits])
                << hits << " of " << questions;
        }
    }
    EXPECT_EQ(JourneyRules::NumStarsFromQuiz(Quiz(false, 3)), 0) << "never finished";
    EXPECT_EQ(JourneyRules::NumStarsFromQuiz(Quiz(true, 3, 0)), 0) << "no questions";
    // A record that lacks both the hits and the question count earns 0 as well.
    EXPECT_EQ(JourneyRules::NumStarsFromQuiz(JSON::Rec({{"completed", true}})), 0);
}

TEST(JourneyRulesTest, BlocksOpenAtSevenStarsAndQuizzesAfterAHit) {
    struct Case {
        const char* what;
        std::vector<std::string> themes;
        std::vector<JSON> quizzes;
        std::vector<bool> playable;
        // One entry per theme; a block still veiled has 0 here, whatever its quizzes earned.
        std::vector<int> blockStars;
        // Blocks passed at seven stars, counted from block 0. At 0 only block 0 is open; a value
        // equal to the number of themes goes with completed.
        int unlockedUpTo;
        bool completed;
    };
    const Case cases[] = {
        {"a fresh journey opens quiz 0 only",
         {"bio", "geo"},
         {Fresh(), Fresh(), Fresh(), Fresh(), Fresh(), Fresh()},
         {true, false, false, false, false, false},
         {0, 0},
         0,
         false},
        {"3 + 3 + 1 stars complete a journey of one block",
         {"bio"},
         {Done(3), Done(3), Done(1)},
         {true, true, true},
         {7},
         1,
         true},
        {"3 + 3 + 0 do not: the lock shows 6/7 there",
         {"bio"},
         {Done(3), Done(3), Done(0)},
         {true, true, true},
         {6},
         0,
         false},
        {"a completed quiz with no hit opens no next quiz",
         {"bio"},
         {Done(0), Fresh(), Fresh()},
         {true, false, false},
         {0},
         0,
         false},
        {"6 stars keep block 1 veiled; its quizzes' stars do not count",
         {"bio", "geo"},
         {Done(3), Done(3), Done(0), Done(3), Done(3), Done(3)},
         {true, true, true, false, false, false},
         {6, 0},
         0,
         false},
        {"quiz 3 needs block 0 at 7 and quiz 2 with a hit",
         {"bio", "geo"},
         {Done(3), Done(3), Done(1), Fresh(), Fresh(), Fresh()},
         {true, true, true, true, false, false},
         {7, 0},
         1,
         false},
        {"two blocks through",
         {"bio", "geo"},
         {Done(3), Done(3), Done(1), Done(3), Done(2), Done(2)},
         {true, true, true, true, true, true},
         {7, 7},
         2,
         true},
    };
    for (const Case& c : cases) {
        JSON quizzes = JSON::List();
        for (const JSON& q : c.quizzes) quizzes.Add(q);
        const JourneyRules::Map map = JourneyRules::Evaluate(Themes(c.themes), quizzes);
        EXPECT_EQ(map.playable, c.playable) << c.what;
        EXPECT_EQ(map.blockStars, c.blockStars) << c.what;
        EXPECT_EQ(map.unlockedUpTo, c.unlockedUpTo) << c.what;
        EXPECT_EQ(map.completed, c.completed) << c.what;
    }
}

TEST(JourneyRulesTest, WhatCannotBeShownIsLeftOutInsteadOfBreakingTheMap) {
    // Each quiz has full stars, so only the shape of the data decides what is shown.
    const auto quizzes = [](int n) {
        JSON list = JSON::List();
        for (int i = 0; i < n; ++i) list.Add(Done(3));
        return list;
    };
    struct Case {
        const char* what;
        JSON themes;
        JSON quizzes;
        std::vector<std::string> shown;
    };
    // Five quizzes for two themes fill one block, eight themes are cut to six, and a theme that is
    // no text becomes "bio" and keeps its place, so the block after it still gets its own quizzes.
    const Case cases[] = {
        {"a block short of quizzes", Themes({"geo", "his"}), quizzes(5), {"geo"}},
        {"more than six themes",
         Themes({"bio", "geo", "his", "lit", "qui", "exa", "bio", "geo"}),
         quizzes(24),
         {"bio", "geo", "his", "lit", "qui", "exa"}},
        {"a theme that is no text", JSON::List({JSON(5), JSON("lit")}), quizzes(6), {"bio", "lit"}},
        {"no themes at all", JSON::Null(), quizzes(3), {}},
        {"no quizzes at all", Themes({"bio"}), JSON::Null(), {}},
    };
    for (const Case& c : cases) {
        const JourneyRules::Map map = JourneyRules::Evaluate(c.themes, c.quizzes);
        EXPECT_EQ(map.themes, c.shown) << c.what;
        EXPECT_EQ(map.playable.size(), c.shown.size() * 3) << c.what;
        // An empty map has no block short of stars, yet it must not count as completed.
        EXPECT_FALSE(map.completed && c.shown.empty()) << c.what;
    }
}

}  // namespace
}  // namespace vorn::test
