#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/store/Database.h"
#include "tests/server/ServerFixture.h"

namespace server_test {

// Two signed-in players, the author Ana and the player Bia, and quizzes
// built from short question lists. Each call moves the clock 100 ms, so the
// limit on calls per second stays out of the way unless a test wants it.
class QuizFixture : public ServerFixture {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        ana = RegisterAndLogin("ana@example.com", "segredo1", "Ana");
        bia = RegisterAndLogin("bia@example.com", "segredo1", "Bia");
    }

    ApiResult Q(const std::string& function, const Json& fields, const std::string& token) {
        AdvanceClock(100);
        return Call(function, fields, token);
    }

    static Json Question(const std::string& text, std::vector<std::string> options, int correct) {
        return {{"question", text}, {"correct_option", correct}, {"options", options}};
    }
    // Three multiple-choice questions; the right options are 0, 1 and 2.
    static Json ThreeQuestions() {
        return Json::array({Question("Quanto é \\(\\frac{1}{2} + \\frac{1}{2}\\)?",
                                     {"1", "2", "\\(\\sqrt{2}\\)"}, 0),
                            Question("Capital do Brasil?", {"Rio", "Brasília", "Recife"}, 1),
                            Question("Quanto é \\(2^3\\)?", {"6", "9", "8"}, 2)});
    }
    static Json Quiz(const std::string& name, Json questions = ThreeQuestions()) {
        return {{"name", name}, {"image", nullptr}, {"questions", std::move(questions)}};
    }

    // Saves a new quiz of `token`'s user and returns its header.
    Json Create(const std::string& token, const std::string& name = "Sala de teste",
                Json questions = ThreeQuestions()) {
        const ApiResult r = Q("setQuiz", Quiz(name, std::move(questions)), token);
        EXPECT_EQ(r.status, 200) << r.raw.body;
        return r.body;
    }

    // Plays the whole quiz with `answers`; returns the last answer's response.
    Json PlayThrough(const std::string& token, const std::string& pin,
                     const std::vector<int>& answers) {
        ApiResult start = Q("playQuiz", {{"pin", pin}}, token);
        EXPECT_EQ(start.status, 200) << start.raw.body;
        Json last;
        for (int a : answers) {
            ApiResult r = Q("answerQuestion",
                            {{"pin", pin},
                             {"answer", a},
                             {"quizIdforJourney", nullptr},
                             {"journeyId", nullptr}},
                            token);
            EXPECT_EQ(r.status, 200) << r.raw.body;
            last = r.body;
        }
        return last;
    }

    // The names of a list answer, in order.
    static std::vector<std::string> Names(const Json& list) {
        std::vector<std::string> names;
        for (const Json& h : list) names.push_back(h.value("name", "?"));
        return names;
    }

    // A read-only look into the running server's store (WAL lets both read).
    server::Database Store() { return server::Database(DataDir() / "vorn.db"); }

    std::string ana;
    std::string bia;
};

}  // namespace server_test
