#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/server/QuizFixture.h"

namespace server_test {

// The quiz fixture's Ana (author) and Bia (player), with journeys of
// `blocks` blocks whose quizzes have three multiple-choice questions with
// right options 0, 1 and 2.
class JourneyFixture : public QuizFixture {
  protected:
    static Json JourneyQuiz() { return {{"questions", ThreeQuestions()}}; }

    static Json Journey(const std::string& name, std::vector<std::string> themes) {
        Json quizzes = Json::array();
        for (std::size_t i = 0; i < themes.size() * 3; ++i) quizzes.push_back(JourneyQuiz());
        return {{"name", name},
                {"image", nullptr},
                {"map_info", {{"blocksThemes", themes}}},
                {"quizzes", quizzes}};
    }

    // Saves a new journey of `token`'s user and returns its header.
    Json CreateJourney(const std::string& token, std::vector<std::string> themes = {"bio"},
                       const std::string& name = "Jornada de teste") {
        const ApiResult r = Q("setJourney", Journey(name, std::move(themes)), token);
        EXPECT_EQ(r.status, 200) << r.raw.body;
        return r.body;
    }

    // The journey record "playJourney" answers.
    Json Map(const std::string& token, const std::string& pin) {
        const ApiResult r = Q("playJourney", {{"pin", pin}}, token);
        EXPECT_EQ(r.status, 200) << r.raw.body;
        return r.body;
    }

    // Plays quiz `slot` of the journey getting `hits` of its three right;
    // returns the last answer's response.
    Json PlaySlot(const std::string& token, const Json& map, std::size_t slot, int hits) {
        const std::string quizId = map["quizzes"][slot]["id"];
        const std::string journeyId = map["id"];
        const ApiResult start =
            Q("playJourneyQuiz", {{"quizId", quizId}, {"journeyId", journeyId}}, token);
        EXPECT_EQ(start.status, 200) << start.raw.body;
        Json last;
        for (int q = 0; q < 3; ++q) {
            const int right = q;  // the right options are 0, 1, 2
            const int answer = q < hits ? right : (right + 1) % 3;
            const ApiResult r = Q("answerQuestion",
                                  {{"pin", nullptr},
                                   {"answer", answer},
                                   {"quizIdforJourney", quizId},
                                   {"journeyId", journeyId}},
                                  token);
            EXPECT_EQ(r.status, 200) << r.raw.body;
            last = r.body;
        }
        return last;
    }
};

}  // namespace server_test
