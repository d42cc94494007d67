/*
 * Checks the dashboard's reads against a small hand-made set of quizzes, a journey and answers, on
 * the store backends the suite is instantiated with. SetUp opens the store, inserts the fixed rows
 * with one SQL script and records the answers through QuizStore. The tests then build a
 * DashboardStore on the same database and compare its figures with values counted by hand.
 * Questions come back as lists in quiz order, while participants arrive one at a time through a
 * callback.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "server/dashboard/DashboardStore.h"
#include "server/quiz/QuizStore.h"
#include "tests/server/StoreBackendFixture.h"

namespace server_test {
namespace {

using server::DashboardParticipant;
using server::DashboardQuestion;
using server::DashboardStore;

// Ana (1) wrote quiz 1 (questions 10, 11) and the journey 1 whose phases are
// quizzes 2 (questions 20, 21) and 3 (question 30). Bia (2) takes part in
// both, Caio (3) only in the journey, and Duda (4) left the journey after
// answering. The right option is 0 everywhere.
class DashboardStoreBackendsTest : public StoreBackendTest {
  protected:
    void SetUp() override {
        StoreBackendTest::SetUp();
        // A skip raised in the base SetUp ends that function alone, so it has to be asked about
        // here; otherwise the store would be opened and filled for a test that is not going to
        // run.
        if (IsSkipped()) return;
        store_ = OpenStore();
        server::Database& db = store_->Db();
        // The gaps in these rows matter: question 11 has a NULL third option, quizzes 2 and 3 have
        // no quiz_participants, and user 4 is missing from journey_participants although an answer
        // of hers is recorded below.
        db.ExecScript(R"sql(
            INSERT INTO users (id, email, email_key, name, created_at, updated_at) VALUES
                (1, 'a', 'a', 'Ana', 0, 0), (2, 'b', 'b', 'Bia', 0, 0),
                (3, 'c', 'c', 'Caio', 0, 0), (4, 'd', 'd', 'Duda', 0, 0);
            INSERT INTO quizzes (id, pin, admin_id, name, type, created_at, updated_at) VALUES
                (1, 'Q1', 1, 'Sala', 0, 0, 0), (2, 'Q2', 1, 'Fase 1', 2, 0, 0),
                (3, 'Q3', 1, 'Fase 2', 2, 0, 0);
            INSERT INTO quiz_questions (id, quiz_id, position, question, option0, option1,
                option2, correct_option) VALUES
                (10, 1, 0, 'q10', 'a', 'b', 'c', 0), (11, 1, 1, 'q11', 'V', 'F', NULL, 0),
                (20, 2, 0, 'q20', 'a', 'b', 'c', 0), (21, 2, 1, 'q21', 'a', 'b', 'c', 0),
                (30, 3, 0, 'q30', 'a', 'b', 'c', 0);
            INSERT INTO quiz_participants (quiz_id, user_id, joined_at) VALUES (1, 2, 0);
            INSERT INTO journeys (id, pin, admin_id, name, created_at, updated_at) VALUES
                (1, 'J1', 1, 'Jornada', 0, 0);
            INSERT INTO journey_quizzes (journey_id, position, quiz_id) VALUES (1, 0, 2), (1, 1, 3);
            INSERT INTO journey_participants (journey_id, user_id, joined_at) VALUES
                (1, 2, 0), (1, 3, 0);
        )sql");
        server::QuizStore quizzes(db);
        struct Answer {
            int64_t quiz, question, user, option, at;
        };
        const Answer answers[] = {
            {1, 10, 2, 0, 100}, {1, 11, 2, 1, 200},                      // Bia's quiz
            {2, 20, 2, 0, 300}, {2, 21, 2, 0, 400}, {3, 30, 2, 2, 900},  // Bia's phases
            {2, 20, 3, 1, 500}, {2, 21, 3, 0, 600},                      // Caio, phase 1
            {2, 20, 4, 0, 700},                                          // Duda, who left
        };
        for (const Answer& a : answers) {
            // Answers go through QuizStore, one transaction each, rather than through the script,
            // so the dashboard reads what the store's own code wrote. The correct flag is worked
            // out from the option, as 0 is right everywhere.
            db.Transaction([&] {
                quizzes.RecordAnswer(a.quiz, a.question, a.user, a.option, a.option == 0, a.at);
            });
        }
    }

    // Owns the database the tests refer to through Db(), so it must live as long as they use it.
    // It stays null when the test is skipped.
    std::unique_ptr<server::Store> store_;
};

// Keeps the order of the questions, so a test can compare the counts by position.
std::vector<int64_t> Corrects(const std::vector<DashboardQuestion>& questions) {
    std::vector<int64_t> n;
    for (const DashboardQuestion& q : questions) n.push_back(q.numCorrects);
    return n;
}

TEST_P(DashboardStoreBackendsTest, JourneyFiguresAreSummedOverItsPhasesAndParticipants) {
    DashboardStore store(store_->Db());
    ASSERT_TRUE(store.FindJourney(1));
    EXPECT_EQ(store.FindJourney(1)->adminId, 1);
    EXPECT_FALSE(store.FindJourney(2));
    const std::vector<int64_t> quizIds = store.JourneyQuizIds(1);
    ASSERT_EQ(quizIds, (std::vector<int64_t>{2, 3}));

    std::map<int64_t, DashboardParticipant> people;
    std::vector<int64_t> order;
    // Notes the order of arrival as well as the figures, since the map alone would sort the users
    // and hide a wrong order.
    const auto phases = store.JourneyFigures(1, quizIds, [&](DashboardParticipant& p) {
        order.push_back(p.userId);
        people[p.userId] = p;
    });
    ASSERT_EQ(phases.size(), 2u);
    // Question 20 was answered rightly by Bia and Duda and wrongly by Caio, which leaves 1 without
    // Duda; question 21 was answered rightly by Bia and Caio, hence 2.
    EXPECT_EQ(Corrects(phases[0]), (std::vector<int64_t>{1, 2})) << "Duda left: not counted";
    EXPECT_EQ(Corrects(phases[1]), (std::vector<int64_t>{0}));
    EXPECT_EQ(phases[0][0].options.size(), 3u);

    EXPECT_EQ(order, (std::vector<int64_t>{2, 3}));
    EXPECT_EQ(people[2].name, "Bia");
    // Bia is right on 20 and 21 and wrong on 30. Her times run over both phases, from 300 to 900;
    // her answers at 100 and 200 belong to quiz 1.
    EXPECT_EQ(people[2].hits, 2);
    EXPECT_EQ(people[2].startMs, 300) << "the quiz outside the journey does not count";
    EXPECT_EQ(people[2].endMs, 900);
    EXPECT_EQ(people[3].hits, 1);
    EXPECT_EQ(people[3].startMs, 500);
    EXPECT_EQ(people[3].endMs, 600);

    // Who chose what: the journey's participants for its phase, the quiz's
    // for the quiz.
    const auto phaseQuestion = store.FindQuestion(20);
    ASSERT_TRUE(phaseQuestion);
    EXPECT_EQ(phaseQuestion->adminId, 1);
    // One list per option, empty where nobody chose it. Duda also chose option 0 here but is left
    // out, as she is from the counts.
    EXPECT_EQ(store.ChoicesByOption(*phaseQuestion),
              (std::vector<std::vector<int64_t>>{{2}, {3}, {}}));
    const auto quizQuestion = store.FindQuestion(11);
    ASSERT_TRUE(quizQuestion);
    EXPECT_EQ(quizQuestion->options.size(), 2u);
    EXPECT_EQ(store.ChoicesByOption(*quizQuestion), (std::vector<std::vector<int64_t>>{{}, {2}}));

    // The lookup goes by question id alone: question 10 is found although it belongs to quiz 1 and
    // the others to the journey.
    EXPECT_EQ(store.ChosenOptions(2, {20, 21, 30, 10}),
              (std::map<int64_t, int64_t>{{20, 0}, {21, 0}, {30, 2}, {10, 0}}));
    // Caio did not reach question 30. An unanswered question is missing from the map rather than
    // present with a marker value.
    EXPECT_EQ(store.ChosenOptions(3, {30}), (std::map<int64_t, int64_t>{}));
}

TEST_P(DashboardStoreBackendsTest, AQuizCountsOnlyItsOwnParticipants) {
    DashboardStore store(store_->Db());
    std::vector<int64_t> order;
    const auto questions =
        store.Figures(1, [&](DashboardParticipant& p) { order.push_back(p.userId); });
    EXPECT_EQ(order, (std::vector<int64_t>{2}));
    // Bia chose 0 on question 10, which is right, and 1 on question 11, which is wrong.
    EXPECT_EQ(Corrects(questions), (std::vector<int64_t>{1, 0}));
    // A journey's phase has no participants of its own as a quiz.
    EXPECT_TRUE(store.Participants(2).empty());
}

VORN_STORE_BACKENDS(DashboardStoreBackendsTest);

}  // namespace
}  // namespace server_test
