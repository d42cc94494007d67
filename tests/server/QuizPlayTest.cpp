/*
 * Plays quizzes through the server's functions and checks what the player is told and what is
 * stored. playQuiz opens a play and gives the first question; answerQuestion judges the current
 * one and gives the next, and the last answer brings the result instead. The server holds the
 * position in the play, so the order of the calls decides which question an answer belongs to.
 * Other tests restart a play, or edit the quiz in the middle of one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/server/QuizFixture.h"

namespace server_test {
namespace {

// Each test starts with a quiz by Ana whose three questions have the right options 0, 1 and 2.
class QuizPlayTest : public QuizFixture {
  protected:
    void SetUp() override {
        // Must come first: Create needs Ana's token, which the base SetUp obtains.
        QuizFixture::SetUp();
        pin = Create(ana)["pin"];
    }

    // The call names no question; the server judges the answer against the one that is current for
    // this user. The answer is Json, so a test can send any kind of value.
    ApiResult Answer(const std::string& token, const Json& answer) {
        return Q("answerQuestion",
                 {{"pin", pin},
                  {"answer", answer},
                  {"quizIdforJourney", nullptr},
                  {"journeyId", nullptr}},
                 token);
    }

    // (question index, chosen option, correct) of Bia's stored answers.
    std::vector<std::tuple<int64_t, int64_t, int64_t>> StoredAnswers() {
        server::Database db = Store();
        // Sorted by position, so row i belongs to question i of the quiz.
        auto q = db.Prepare(
            "SELECT qq.position, a.chosen_option, a.correct FROM quiz_answers a "
            "JOIN quiz_questions qq ON qq.id = a.question_id "
            "JOIN users u ON u.id = a.user_id WHERE u.name = 'Bia' ORDER BY qq.position");
        std::vector<std::tuple<int64_t, int64_t, int64_t>> rows;
        while (q.Step()) rows.emplace_back(q.Int(0), q.Int(1), q.Int(2));
        return rows;
    }

    std::string pin;
};

TEST_F(QuizPlayTest, OneQuestionAtATimeJudgedWithoutRevealingTheRightOptionBefore) {
    const ApiResult start = Q("playQuiz", {{"pin", pin}}, bia);
    ASSERT_EQ(start.status, 200) << start.raw.body;
    const Json& first = start.body["nextQuestion"];
    EXPECT_EQ(first["current_question"], 0);
    EXPECT_EQ(first["number_questions"], 3);
    EXPECT_EQ(first["question"], ThreeQuestions()[0]["question"]);
    EXPECT_EQ(first["options"], ThreeQuestions()[0]["options"]);
    // Searches the raw text, so the right option is noticed under any key containing "correct", at
    // any depth.
    EXPECT_EQ(start.raw.body.find("correct"), std::string::npos) << start.raw.body;

    const ApiResult a1 = Answer(bia, 0);
    ASSERT_EQ(a1.status, 200) << a1.raw.body;
    EXPECT_EQ(a1.body["correct_option"], 0);
    EXPECT_EQ(a1.body["nextQuestion"]["current_question"], 1);
    EXPECT_FALSE(a1.body["nextQuestion"].contains("correct_option"));
    EXPECT_FALSE(a1.body.contains("result"));

    const ApiResult a2 = Answer(bia, 2);  // wrong: the right one is 1
    EXPECT_EQ(a2.body["correct_option"], 1);
    const ApiResult a3 = Answer(bia, 2);
    EXPECT_EQ(a3.body["correct_option"], 2);
    // At the end the field is false, not missing.
    EXPECT_EQ(a3.body["nextQuestion"], false);
    // Answers 0, 2, 2 against 0, 1, 2: the first and the third are hits.
    EXPECT_EQ(a3.body["result"]["number_hits"], 2);
    EXPECT_EQ(a3.body["result"]["number_questions"], 3);
    EXPECT_EQ(a3.body["result"]["quiz"]["pin"], pin);
    EXPECT_EQ(a3.body["result"]["quiz"]["name"], "Sala de teste");
    EXPECT_EQ(a3.body["result"]["quiz"]["type"], 0);

    // The play is over: a further answer has nothing to judge.
    const ApiResult extra = Answer(bia, 0);
    EXPECT_EQ(extra.status, 409);
    EXPECT_EQ(extra.body["type"], "NOPLAY");
}

TEST_F(QuizPlayTest, HitsCountedByTheServerMatchTheAnswersAndEachIsRecordedOnce) {
    struct Case {
        std::vector<int> answers;
        int hits;
    };
    // Against the right options 0, 1, 2, the answers 1, 0, 0 match nowhere and 0, 2, 2 match
    // twice.
    const Case cases[] = {{{0, 1, 2}, 3}, {{1, 0, 0}, 0}, {{0, 2, 2}, 2}};
    for (const Case& c : cases) {
        const Json last = PlayThrough(bia, pin, c.answers);
        EXPECT_EQ(last["result"]["number_hits"], c.hits);
        // A replay replaces the answers: one row per question, the latest.
        const auto rows = StoredAnswers();
        ASSERT_EQ(rows.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(std::get<0>(rows[i]), i);
            EXPECT_EQ(std::get<1>(rows[i]), c.answers[i]);
            // The right option of question i is i itself, so this comparison works only with
            // ThreeQuestions.
            EXPECT_EQ(std::get<2>(rows[i]), c.answers[i] == i ? 1 : 0);
        }
    }
    // Playing made Bia a participant; the author playing records nothing.
    EXPECT_EQ(Q("getQuizzes", nullptr, ana).body[0]["num_players"], 1);
    PlayThrough(ana, pin, {1, 1, 1});
    server::Database db = Store();
    // Counts the answers of all users, unlike StoredAnswers, so rows from Ana's play would raise
    // it above Bia's three.
    auto count = db.Prepare("SELECT COUNT(*) FROM quiz_answers");
    count.Step();
    EXPECT_EQ(count.Int(0), 3);
}

TEST_F(QuizPlayTest, StartingAgainRestartsFromTheFirstQuestion) {
    Q("playQuiz", {{"pin", pin}}, bia);
    Answer(bia, 0);
    const ApiResult again = Q("playQuiz", {{"pin", pin}}, bia);
    EXPECT_EQ(again.body["nextQuestion"]["current_question"], 0);
    // PlayThrough calls playQuiz again itself. Only question 1 is right with 1, 1, 1; a hit
    // carried over from the earlier answer would make it 2.
    EXPECT_EQ(PlayThrough(bia, pin, {1, 1, 1})["result"]["number_hits"], 1);
}

TEST_F(QuizPlayTest, AnEditByTheAuthorAlertsAPlayerOnceAndEndsAPlayUnderWay) {
    // A finished play ties Bia to the version before the edit; the next two calls leave a second
    // play open at question 1.
    PlayThrough(bia, pin, {0, 0, 0});
    Q("playQuiz", {{"pin", pin}}, bia);
    Answer(bia, 0);

    Json record = Q("getQuizData", {{"pin", pin}}, ana).body;
    // Removes the last question only. The one Bia has to answer next is untouched, so her answer
    // is refused because the quiz changed.
    record["questions"].erase(2);
    ASSERT_EQ(Q("setQuiz", record, ana).status, 200);

    // The play under way belongs to the old version.
    const ApiResult stale = Answer(bia, 1);
    EXPECT_EQ(stale.status, 409) << stale.raw.body;
    EXPECT_EQ(stale.body["type"], "NOPLAY");

    // The first start after the edit gives only the alert; it takes another call to get a
    // question.
    const ApiResult alert = Q("playQuiz", {{"pin", pin}}, bia);
    ASSERT_EQ(alert.status, 200);
    EXPECT_FALSE(alert.body["updateAlert"].value("message", "").empty()) << alert.raw.body;
    EXPECT_FALSE(alert.body.contains("nextQuestion"));
    const ApiResult replay = Q("playQuiz", {{"pin", pin}}, bia);
    EXPECT_FALSE(replay.body.contains("updateAlert"));
    EXPECT_EQ(replay.body["nextQuestion"]["number_questions"], 2);
    // Someone new to the quiz is never alerted.
    const std::string caio = RegisterAndLogin("caio@example.com", "segredo1", "Caio");
    EXPECT_TRUE(Q("playQuiz", {{"pin", pin}}, caio).body.contains("nextQuestion"));
}

TEST_F(QuizPlayTest, TrueOrFalseQuizzesHaveTwoOptionsAndAnswersWithinThem) {
    const Json tf = Json::array(
        {Question("A Terra é redonda.", {"V", "F"}, 0), Question("\\(\\pi = 3\\)", {"V", "F"}, 1)});
    // Replaces the quiz made by SetUp, so Answer now plays this one.
    pin = Create(ana, "V ou F", tf)["pin"];
    const ApiResult start = Q("playQuiz", {{"pin", pin}}, bia);
    EXPECT_EQ(start.body["nextQuestion"]["options"], Json::array({"V", "F"}));
    // The refused answer does not use up the question: the next call is still judged against
    // question 0.
    EXPECT_EQ(Answer(bia, 2).status, 400) << "no third option";
    EXPECT_EQ(Answer(bia, 0).body["correct_option"], 0);
    EXPECT_EQ(Answer(bia, 1).body["result"]["number_hits"], 2);
}

}  // namespace
}  // namespace server_test
