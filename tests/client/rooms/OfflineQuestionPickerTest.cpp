// Choosing the questions of a single-player match and laying out their
// options: the attempts, the priority groups, repeats for small categories,
// unusable bank lines, and where the right answer ends up.

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/data/JSON.h"
#include "client/rooms/OfflineQuestionPicker.h"
#include "engine/platform/Random.h"

namespace vorn::test {
namespace {

using Picker = OfflineQuestionPicker;
using Group = ServerQuestions::PriorityGroup;

// Dice that give scripted values; once a script runs out, its last value
// (0 for an empty one) repeats. Every draw is recorded.
struct ScriptedDice {
    std::deque<int> indexes;
    std::deque<float> units;
    std::vector<int> ranges;  // the n of each index draw

    // The returned dice hold a pointer to this object, so the ScriptedDice must outlive them.
    Picker::Dice Dice() {
        return Picker::Dice{[this](int n) {
                                ranges.push_back(n);
                                int v = indexes.empty() ? 0 : indexes.front();
                                if (indexes.size() > 1) indexes.pop_front();
                                // The script's values wrap into the range asked for: 7 with n = 4
                                // gives 3. A draw with n = 0 would divide by zero, so the tests
                                // with no lines or an empty group also depend on the picker not
                                // drawing from them.
                                return v % n;
                            },
                            [this] {
                                float v = units.empty() ? 0.f : units.front();
                                if (units.size() > 1) units.pop_front();
                                return v;
                            }};
    }
};

Group MakeGroup(float prob, std::vector<std::int32_t> positions) {
    // No bank lines for this id: the ranges give nothing, positions are set here.
    Group group("picker-test", JSON::Rec({{"prob", prob}}));
    // Positions are signed, which lets a test give a group an index below zero.
    group.questionsIndex = std::move(positions);
    return group;
}

// Builds a bank line as JSON text. The first option is the right answer, and the picker moves it
// when it lays out the round.
std::string Line(int id, const std::string& question, const std::vector<std::string>& options) {
    return JSON::Rec({{"id", id}, {"question", question}, {"options", JSON(options)}}).ToString();
}

// A category's lines whose right answer is "certa <i>".
Picker::Lines MakeLines(const std::vector<std::string>& texts) {
    // The lines are joined into one text and handed over as views into it. The shared pointer goes
    // along with the views, so the text lives as long as they need it.
    auto text = std::make_shared<std::string>();
    std::vector<std::size_t> starts;
    for (const std::string& line : texts) {
        // Only offsets are kept while the text grows, because appending can move the buffer and
        // would leave earlier views dangling. For "ab" and "c" the text is "ab\nc\n" and the
        // starts are 0 and 3.
        starts.push_back(text->size());
        *text += line;
        *text += '\n';
    }
    std::vector<std::string_view> views;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The length is that of the line itself, so the newline stays outside the view.
        views.emplace_back(text->data() + starts[i], texts[i].size());
    }
    return Picker::Lines(text, std::move(views));
}

// The question and its right answer carry the same number, "Pergunta 7" with "certa 7", so a test
// can tell from a laid-out round which answer must be the right one.
Picker::Lines GoodLines(int count) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        texts.push_back(Line(i + 1, "Pergunta " + std::to_string(i),
                             {"certa " + std::to_string(i), "errada a", "errada b"}));
    }
    return MakeLines(texts);
}

// With draws 3, 3, 1, 3, 4, 9 the second and fourth are already in the match and are dropped,
// which leaves 3, 1, 4, 9. A full match stops the drawing, so the 7 and 8 of the numRounds case
// are never asked for.
TEST(OfflineQuestionPickerTest, PicksDistinctLinesUntilTheMatchIsFull) {
    struct Case {
        const char* name;
        std::size_t lines;
        int numRounds;
        std::deque<int> draws;
        std::vector<std::size_t> expected;
    };
    const std::vector<Case> cases = {
        {"in draw order", 10, 4, {3, 1, 4, 7}, {3, 1, 4, 7}},
        {"a repeat is drawn again", 10, 4, {3, 3, 1, 3, 4, 9}, {3, 1, 4, 9}},
        {"stops at numRounds", 10, 2, {5, 6, 7, 8}, {5, 6}},
        {"the whole category", 4, 4, {0, 0, 1, 2, 2, 3}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDice dice{c.draws, {}, {}};
        EXPECT_EQ(Picker::PickPositions(c.lines, nullptr, c.numRounds, dice.Dice(), {}),
                  c.expected);
        // Without groups only the line draws are made, each over every line.
        for (int n : dice.ranges) EXPECT_EQ(n, static_cast<int>(c.lines));
    }
}

TEST(OfflineQuestionPickerTest, RepeatsAreAcceptedOnlyAfterAttemptFifty) {
    struct Case {
        std::size_t lines;
        int numRounds;
        std::size_t expectedPicks;
    };
    // The dice always give line 0: attempts 0..50 add it once, 51..69 add it
    // nineteen more times.
    const std::vector<Case> cases = {
        {1, 4, 4}, {1, 12, 12}, {1, 20, 20}, {1, 21, 20}, {3, 12, 12}, {0, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + " lines, " + std::to_string(c.numRounds));
        ScriptedDice dice{{0}, {}, {}};
        const auto picks = Picker::PickPositions(c.lines, nullptr, c.numRounds, dice.Dice(), {});
        EXPECT_EQ(picks.size(), c.expectedPicks);
        // 51 attempts for the first pick, then one per repeat.
        if (c.lines > 0) {
            // For four rounds the first pick comes at attempt 0, attempts 1 to 50 are refused, and
            // 51 to 53 add the rest: 54 draws, which is 50 + 4. At 20 picks the limit of 70 is
            // reached.
            EXPECT_EQ(dice.ranges.size(), std::min<std::size_t>(70, 50 + picks.size()));
        }
    }
}

TEST(OfflineQuestionPickerTest, AFewLinesStillFillTwelveRoundsWithTheEngineRandom) {
    for (std::size_t lines : {1u, 2u, 3u, 5u, 11u}) {
        SCOPED_TRACE(lines);
        // The seed makes the run repeatable, and it matters most for eleven lines: with uniform
        // draws, roughly one run in twelve would leave some line undrawn after the 51 attempts
        // that refuse repeats.
        engine::Random::Seed(lines);
        const auto picks = Picker::PickPositions(lines, nullptr, 12, Picker::EngineDice(), {});
        ASSERT_EQ(picks.size(), 12u);
        // Every line is in the match before any repeats.
        EXPECT_EQ(std::set<std::size_t>(picks.begin(), picks.end()).size(), lines);
        for (std::size_t p : picks) EXPECT_LT(p, lines);
    }
}

// An attempt draws a line first, then one unit value per group that has positions. A group wins
// when its value is below `prob`, and then draws from its own positions. In "the later overrides",
// 0.1 wins and index 0 gives 7, then 0.2 wins and index 1 of {8, 9} gives 9, which replaces it.
TEST(OfflineQuestionPickerTest, GroupsReplaceTheDrawAndALaterGroupWins) {
    struct Case {
        const char* name;
        std::vector<Group> groups;
        std::deque<int> indexes;  // line draw, then each winning group's draw
        std::deque<float> units;  // one per group
        std::size_t expected;
    };
    const std::vector<Case> cases = {
        {"no group succeeds", {MakeGroup(0.5f, {7}), MakeGroup(0.5f, {8})}, {2}, {0.9f, 0.6f}, 2},
        {"the first succeeds",
         {MakeGroup(0.5f, {7}), MakeGroup(0.5f, {8})},
         {2, 0},
         {0.1f, 0.9f},
         7},
        {"the later overrides",
         {MakeGroup(0.5f, {7}), MakeGroup(0.5f, {8, 9})},
         {2, 0, 1},
         {0.1f, 0.2f},
         9},
        {"r equal to prob fails", {MakeGroup(0.5f, {7})}, {2}, {0.5f}, 2},
        {"prob 1 always wins", {MakeGroup(1.f, {4, 5, 6})}, {2, 2}, {0.99f}, 6},
        {"an empty group is skipped", {MakeGroup(1.f, {7}), MakeGroup(1.f, {})}, {2, 0}, {0.f}, 7},
        {"a position past the lines is no pick", {MakeGroup(1.f, {40})}, {2, 0}, {0.f}, SIZE_MAX},
        {"the last line is a pick", {MakeGroup(1.f, {9})}, {2, 0}, {0.f}, 9},
        {"a position equal to the line count is no pick",
         {MakeGroup(1.f, {10})},
         {2, 0},
         {0.f},
         SIZE_MAX},
        {"a negative position is no pick", {MakeGroup(1.f, {-1})}, {2, 0}, {0.f}, SIZE_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDice dice{c.indexes, c.units, {}};
        const auto picks = Picker::PickPositions(10, &c.groups, 1, dice.Dice(), {});
        // SIZE_MAX stands for no pick at all. The scripted dice repeat their last values, so the
        // winning group gives the same unusable position on every attempt, and the valid line
        // drawn before it is not used as a fallback.
        if (c.expected == SIZE_MAX) {
            EXPECT_TRUE(picks.empty());
        } else {
            ASSERT_EQ(picks.size(), 1u);
            EXPECT_EQ(picks[0], c.expected);
        }
    }
}

TEST(OfflineQuestionPickerTest, AGroupThatAlwaysWinsMakesTheWholeMatch) {
    const std::vector<Group> groups = {MakeGroup(1.f, {1, 3, 5, 7})};
    engine::Random::Seed(11);
    const auto picks = Picker::PickPositions(50, &groups, 4, Picker::EngineDice(), {});
    // Four distinct picks from a group of four positions must use all of them. Their order depends
    // on the seed, so they are compared as a set.
    EXPECT_EQ(std::set<std::size_t>(picks.begin(), picks.end()),
              (std::set<std::size_t>{1, 3, 5, 7}));
}

// One bad option spoils the whole line: a list with a null in it is refused and not shortened.
// Numbers are accepted as options, and a line cut off in the middle gives no question instead of
// an error.
TEST(OfflineQuestionPickerTest, ReadsOnlyLinesAPlayerCanAnswer) {
    struct Case {
        const char* name;
        std::string line;
        bool usable;
        std::size_t options;
    };
    const std::vector<Case> cases = {
        {"three options", Line(1, "Q", {"a", "b", "c"}), true, 3},
        {"two options", Line(1, "Q", {"a", "b"}), true, 2},
        {"four options", Line(1, "Q", {"a", "b", "c", "d"}), true, 4},
        {"numbers as options", R"({"id": 1, "question": "Ano?", "options": [1996, 1986]})", true,
         2},
        {"no options", Line(1, "Q", {}), false, 0},
        {"options missing", R"({"id": 1, "question": "Q"})", false, 0},
        {"options not a list", R"({"id": 1, "question": "Q", "options": "a"})", false, 0},
        {"a null option", R"({"id": 1, "question": "Q", "options": ["a", null]})", false, 0},
        {"no question", R"({"id": 1, "options": ["a", "b", "c"]})", false, 0},
        {"cut short", R"({"id": 1, "question": "Q", "options": ["a", "b)", false, 0},
        {"not an object", R"(["a", "b", "c"])", false, 0},
        {"empty", "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto question = Picker::ReadLine(c.line);
        // Fatal, so the question is not read when its presence differs from what the case expects.
        // It also ends the test, and the cases after it do not run.
        ASSERT_EQ(question.has_value(), c.usable);
        if (question) {
            EXPECT_EQ(question->options.size(), c.options);
        }
    }
}

// The expected results are a rotation: of the options kept, number k lands at (k + c) % count.
// With three options and c = 4 the right answer goes to 4 % 3 = 1, "w1" to 2 and "w2" to 0. A
// fourth option is dropped before the rotation.
TEST(OfflineQuestionPickerTest, PlacementKeepsTheRightAnswerAtCorrectOption) {
    struct Case {
        std::vector<std::string> options;
        int c;
        std::vector<std::string> placed;
        int correct;
    };
    const std::vector<Case> cases = {
        {{"R", "w1", "w2"}, 0, {"R", "w1", "w2"}, 0},
        {{"R", "w1", "w2"}, 1, {"w2", "R", "w1"}, 1},
        {{"R", "w1", "w2"}, 2, {"w1", "w2", "R"}, 2},
        // Taken mod the count.
        {{"R", "w1", "w2"}, 4, {"w2", "R", "w1"}, 1},
        {{"R", "w1"}, 1, {"w1", "R"}, 1},
        {{"R", "w1"}, 2, {"R", "w1"}, 0},
        {{"R"}, 2, {"R"}, 0},
        // The screen has three buttons: the right answer and the first two
        // wrong ones.
        {{"R", "w1", "w2", "w3"}, 2, {"w1", "w2", "R"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.options.size()) + " options, c " + std::to_string(c.c));
        const JSON round = Picker::PlaceOptions({"Q", c.options}, c.c);
        EXPECT_EQ(round["question"], "Q");
        EXPECT_EQ(round["options"], JSON(c.placed));
        EXPECT_EQ(round["correct_option"].AsInt(), c.correct);
        EXPECT_EQ(round["options"][c.correct], "R");
    }
}

// The 200 matches of four rounds give 800 layouts to look at, enough for the right answer to turn
// up at all three places. Within a match the four questions must differ, as ten usable lines leave
// no need for repeats.
TEST(OfflineQuestionPickerTest, ChosenRoundsHoldTheirRightAnswerAtCorrectOption) {
    const Picker::Lines lines = GoodLines(10);
    engine::Random::Seed(3);
    std::set<int> places;
    for (int match = 0; match < 200; ++match) {
        const JSONList rounds =
            Picker::ChooseQuestions(lines, nullptr, 4, "5", Picker::EngineDice());
        ASSERT_EQ(rounds.size(), 4u);
        std::set<std::string> questions;
        for (const JSON& round : rounds) {
            const std::string question = round["question"].Str();
            questions.insert(question);
            // Takes the number after the space, so "Pergunta 7" must have "certa 7" at its
            // correct_option.
            const std::string n = question.substr(question.find(' ') + 1);
            const int correct = round["correct_option"].AsInt();
            places.insert(correct);
            EXPECT_EQ(round["options"].Count(), 3u);
            EXPECT_EQ(round["options"][correct], "certa " + n);
        }
        EXPECT_EQ(questions.size(), 4u);
    }
    // Every place is used for the right answer.
    EXPECT_EQ(places, (std::set<int>{0, 1, 2}));
}

// Two of the five lines are usable, so a match of four can be filled only by repeating them. They
// have three options and two, which also checks that correct_option fits the length of each list.
TEST(OfflineQuestionPickerTest, BrokenLinesAreNeverPicked) {
    const Picker::Lines lines =
        MakeLines({"{not json", Line(2, "Boa", {"certa", "b", "c"}), Line(3, "Sem", {}),
                   R"({"id": 4, "question": "Q"})", Line(5, "Duas", {"certa", "b"})});
    engine::Random::Seed(5);
    for (int match = 0; match < 50; ++match) {
        const JSONList rounds =
            Picker::ChooseQuestions(lines, nullptr, 4, "5", Picker::EngineDice());
        ASSERT_EQ(rounds.size(), 4u);
        for (const JSON& round : rounds) {
            const std::string question = round["question"].Str();
            EXPECT_TRUE(question == "Boa" || question == "Duas") << question;
            EXPECT_EQ(round["options"][round["correct_option"].AsInt()], "certa");
        }
    }
}

// A match that cannot be filled is refused with an error and not returned short. Zero rounds are
// refused too, and one good line cannot give 21 rounds because the attempts yield at most 20
// picks.
TEST(OfflineQuestionPickerTest, NoMatchWithoutEnoughUsableLines) {
    struct Case {
        const char* name;
        Picker::Lines lines;
        int numRounds;
    };
    const std::vector<Case> cases = {
        {"an empty category", MakeLines({}), 4},
        {"only broken lines", MakeLines({"{", Line(1, "Q", {}), "[]"}), 4},
        {"no rounds asked", GoodLines(5), 0},
        {"more rounds than attempts can give", GoodLines(1), 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Picker::ChooseQuestions(c.lines, nullptr, c.numRounds, "7", Picker::EngineDice());
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test through the framework.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            // The message ends with the category id given to ChooseQuestions, here "7".
            EXPECT_STREQ(e.what(), "questionsNums.Count != numRounds cat:7");
        }
    }
}

}  // namespace
}  // namespace vorn::test
