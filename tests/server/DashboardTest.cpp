/*
 * Drives the dashboard's calls through the server and compares the replies with counts made
 * independently in C++, either from a table of known answers or from the stored answer rows. The
 * fixture creates Ana's quiz, PlayAll has players answer it, and the tests then read the dashboard
 * as Ana or try to read it as somebody else. A second thread follows the stored summary per
 * participant: it must equal a fresh sum of the answers after replays, leaving, an edit and the
 * schema step that first fills it. The remaining tests cover who may read, malformed ids and the
 * limit on calls per second.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "server/dashboard/DashboardFunctions.h"
#include "server/store/Migration.h"
#include "server/store/SchemaMigrator.h"
#include "tests/server/QuizFixture.h"

namespace server_test {
namespace {

// Compared with the reply's error text as a whole, so it has to match the server's wording
// exactly.
constexpr const char* kNotAuthor = "Apenas o autor pode ver o dashboard desta sala.";

// Ana's quiz of three questions (right options 0, 1 and 2) played by the
// players of a table of answers.
struct Player {
    // Also makes the e-mail address and the key in tokens, so names must differ within one table.
    // "Bia" is special: it stands for the session the fixture already has.
    std::string name;
    // The chosen option for each question, in the order in which the quiz asks them.
    std::vector<int> answers;
};

class DashboardTest : public QuizFixture {
  protected:
    // Registers the players in table order, so their user ids rise with their rows. Bia's account
    // exists before the others, which is why she has to come first in a table whose order is
    // compared with the dashboard's.
    void PlayAll(const std::vector<Player>& table) {
        for (const Player& p : table) {
            const std::string email = p.name + "@example.com";
            const std::string token =
                p.name == "Bia" ? bia : RegisterAndLogin(email, "segredo1", p.name);
            // Kept so that a test can later replay or leave as the same player without a new
            // login.
            tokens[p.name] = token;
            PlayThrough(token, pin, p.answers);
        }
    }

    // The quiz id travels as text, as the quiz's header gave it; question and user ids travel as
    // integers.
    ApiResult Dashboard(const std::string& token) {
        return Q("getQuizDashboard", {{"quiz_id", quizId}}, token);
    }

    void SetUp() override {
        QuizFixture::SetUp();
        const Json header = Create(ana);
        // Playing and leaving go by the pin, reading the dashboard by the id, so both are kept.
        pin = header["pin"];
        quizId = header["id"];
    }

    std::string pin;
    std::string quizId;
    std::map<std::string, std::string> tokens;
};

// Who answered what; the right options are 0, 1 and 2.
const std::vector<Player> kTable = {
    {"Bia", {0, 1, 2}},   // 3 hits
    {"Caio", {1, 1, 0}},  // 1
    {"Duda", {0, 2, 2}},  // 2
    {"Enzo", {2, 0, 1}},  // 0
    {"Fabi", {0, 1, 0}},  // 2
};
// Indexed by question, in step with Player::answers.
constexpr int kRight[] = {0, 1, 2};

TEST_F(DashboardTest, FiguresAgreeWithACountOfTheRecordedAnswers) {
    PlayAll(kTable);
    const ApiResult r = Dashboard(ana);
    ASSERT_EQ(r.status, 200) << r.raw.body;
    const Json& quiz = r.body["quiz"];
    EXPECT_EQ(quiz["name"], "Sala de teste");
    EXPECT_EQ(quiz["id"], quizId);
    ASSERT_EQ(quiz["questions"].size(), 3u);

    for (std::size_t q = 0; q < 3; ++q) {
        int corrects = 0;
        // Counts down a column of the table. On question 0 Bia, Duda and Fabi chose 0, so 3 are
        // right; questions 1 and 2 give 3 and 2.
        for (const Player& p : kTable) corrects += p.answers[q] == kRight[q];
        const Json& question = quiz["questions"][q];
        EXPECT_EQ(question["num_corrects"], corrects) << "question " << q;
        EXPECT_EQ(question["correct_option"], kRight[q]);
        EXPECT_EQ(question["options"].size(), 3u);
        EXPECT_TRUE(question["id"].is_number_integer());
    }

    const Json& participants = r.body["participants"];
    // The sizes must agree before the loop pairs participants[i] with kTable[i]. Enzo has no hits
    // and is still listed, because answering makes a participant, not being right.
    ASSERT_EQ(participants.size(), kTable.size());
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        int hits = 0;
        for (std::size_t q = 0; q < 3; ++q) hits += kTable[i].answers[q] == kRight[q];
        const Json& p = participants[i];
        EXPECT_EQ(p["name"], kTable[i].name) << "in order of user id";
        EXPECT_EQ(p["number_hits"], hits) << kTable[i].name;
        // Three answers, one call (100 ms) apart.
        EXPECT_EQ(p["dt_end"].get<int64_t>() - p["dt_start"].get<int64_t>(), 200);
        EXPECT_TRUE(p["user_id"].is_number_integer());
        EXPECT_TRUE(p["thumbnail"].is_string());
    }

    // Who chose which option, for every question.
    for (std::size_t q = 0; q < 3; ++q) {
        // The question's id is taken from the dashboard's own reply, so this also shows that the
        // two calls fit together.
        const ApiResult d =
            Q("getQuestionDashboardData", {{"question_id", quiz["questions"][q]["id"]}}, ana);
        ASSERT_EQ(d.status, 200) << d.raw.body;
        EXPECT_EQ(d.body["question"], quiz["questions"][q]["question"]);
        EXPECT_EQ(d.body["correct_option"], kRight[q]);
        ASSERT_EQ(d.body["answers"].size(), 3u);
        for (int option = 0; option < 3; ++option) {
            // Filled in table order, which is user id order, so the lists are compared with their
            // order. For question 0 they hold Bia, Duda and Fabi, then Caio, then Enzo.
            std::vector<int64_t> expected;
            for (std::size_t i = 0; i < kTable.size(); ++i) {
                if (kTable[i].answers[q] == option) {
                    expected.push_back(participants[i]["user_id"]);
                }
            }
            EXPECT_EQ(d.body["answers"][option].get<std::vector<int64_t>>(), expected)
                << "question " << q << " option " << option;
        }
    }

    // What one participant chose in every question.
    Json ids = Json::array();
    for (const Json& q : quiz["questions"]) ids.push_back(q["id"]);
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        const ApiResult a =
            Q("getParticipantAnswers",
              {{"user_id", participants[i]["user_id"]}, {"question_ids", ids}}, ana);
        ASSERT_EQ(a.status, 200) << a.raw.body;
        ASSERT_EQ(a.body.size(), 3u);
        for (std::size_t q = 0; q < 3; ++q) {
            // JSON object keys are text, so the integer id is turned into a string to find its
            // entry.
            EXPECT_EQ(a.body[std::to_string(ids[q].get<int64_t>())], kTable[i].answers[q])
                << kTable[i].name << " question " << q;
        }
    }
}

TEST_F(DashboardTest, AQuizWithNoParticipantsHasItsQuestionsAndEmptyLists) {
    // Entering without answering, and the author trying the quiz, make no participant.
    Q("enterQuiz", {{"pin", pin}}, bia);
    // The author answers all three rightly, so if her trial were counted, each num_corrects below
    // would be 1 instead of 0.
    PlayThrough(ana, pin, {0, 1, 2});
    const ApiResult r = Dashboard(ana);
    ASSERT_EQ(r.status, 200) << r.raw.body;
    EXPECT_EQ(r.body["participants"], Json::array());
    ASSERT_EQ(r.body["quiz"]["questions"].size(), 3u);
    for (const Json& q : r.body["quiz"]["questions"]) EXPECT_EQ(q["num_corrects"], 0);

    const Json first = r.body["quiz"]["questions"][0]["id"];
    const ApiResult d = Q("getQuestionDashboardData", {{"question_id", first}}, ana);
    ASSERT_EQ(d.status, 200) << d.raw.body;
    // One list per option even when all are empty, so a reader can index by option without
    // checking the length.
    EXPECT_EQ(d.body["answers"], Json::parse("[[],[],[]]"));

    // A question nobody answered still has its entry.
    const ApiResult a =
        Q("getParticipantAnswers", {{"user_id", 1}, {"question_ids", Json::array({first})}}, ana);
    ASSERT_EQ(a.status, 200) << a.raw.body;
    // at() throws when the key is missing, so this tells an entry holding null from no entry at
    // all.
    EXPECT_TRUE(a.body.at(std::to_string(first.get<int64_t>())).is_null());
}

TEST_F(DashboardTest, AReplayReplacesAnswersAndOneWhoLeftNoLongerCounts) {
    PlayAll({{"Bia", {0, 1, 2}}, {"Caio", {0, 0, 0}}});
    // Caio's first round, 0 0 0, had one hit, on question 1. The new round has two, so a total of
    // three would mean that the old answers were still being counted.
    PlayThrough(tokens["Caio"], pin, {1, 1, 2});  // now hits 2 and 3
    Q("leaveQuiz", {{"pin", pin}}, bia);
    const Json body = Dashboard(ana).body;
    ASSERT_EQ(body["participants"].size(), 1u) << body.dump();
    EXPECT_EQ(body["participants"][0]["name"], "Caio");
    EXPECT_EQ(body["participants"][0]["number_hits"], 2);
    std::vector<int> corrects;
    for (const Json& q : body["quiz"]["questions"]) corrects.push_back(q["num_corrects"]);
    // Caio alone is left: wrong on the first question, right on the other two. Bia's three right
    // answers no longer show.
    EXPECT_EQ(corrects, (std::vector<int>{0, 1, 1}));

    const ApiResult d =
        Q("getQuestionDashboardData", {{"question_id", body["quiz"]["questions"][0]["id"]}}, ana);
    // Empties for two reasons: Bia left, and Caio's first choice of 0 was replaced by the 1
    // counted in the next list.
    EXPECT_EQ(d.body["answers"][0], Json::array()) << "Bia left";
    EXPECT_EQ(d.body["answers"][1].size(), 1u);
}

// One participant's figures: answers to current questions, hits, first and
// last answer time.
using Sums = std::tuple<int64_t, int64_t, int64_t, int64_t>;

// Each user's figures summed in C++ from the raw rows of quiz_answers, over
// the quiz's current questions.
std::map<int64_t, Sums> SumAnswers(server::Database& db, int64_t quizId) {
    auto q = db.Prepare(
        "SELECT a.user_id, a.correct, a.answered_at, q.position FROM quiz_answers a "
        "JOIN quiz_questions q ON q.id = a.question_id WHERE a.quiz_id = ?");
    q.Bind(1, quizId);
    std::map<int64_t, Sums> sums;
    while (q.Step()) {
        // A retired question keeps its row and its answers but has no position. Skipping it before
        // the map is touched means that a user who answered nothing else gets no entry at all.
        if (q.IsNull(3)) continue;
        const int64_t at = q.Int(2);
        // For a user not seen yet this inserts zero counts with this answer's time as both first
        // and last; for a known user it changes nothing. The query sets no order, so the times are
        // then narrowed down with min and max.
        auto [it, fresh] = sums.try_emplace(q.Int(0), 0, 0, at, at);
        // These names refer to the tuple inside the map, so the changes below are stored without
        // writing it back.
        auto& [answered, hits, first, last] = it->second;
        ++answered;
        hits += q.Int(1);
        first = std::min(first, at);
        last = std::max(last, at);
    }
    return sums;
}

// Reads the stored summary into the same shape as SumAnswers, so the two maps compare directly and
// a missing or surplus user shows up as well as a wrong figure.
std::map<int64_t, Sums> SummaryRows(server::Database& db, int64_t quizId) {
    auto q = db.Prepare(
        "SELECT user_id, answered, hits, first_at, last_at FROM quiz_dashboard_participants "
        "WHERE quiz_id = ?");
    q.Bind(1, quizId);
    std::map<int64_t, Sums> rows;
    while (q.Step()) rows[q.Int(0)] = {q.Int(1), q.Int(2), q.Int(3), q.Int(4)};
    return rows;
}

TEST_F(DashboardTest, TheSummaryAgreesWithTheAnswersThroughReplaysLeavingAndAnEdit) {
    // The API carries the id as text, the database tables as an integer.
    const int64_t id = std::stoll(quizId);
    // After each step: the summary holds every user with an answer to a
    // current question, as summed from the answers, and the dashboard lists
    // those still participants with their figures and the questions' counts.
    const auto check = [&](const std::string& step) {
        // The dashboard has to be read before the table is looked at: after an edit it is this
        // read that brings the summary up to date, and comparing first would find the old sums.
        const ApiResult r = Dashboard(ana);
        ASSERT_EQ(r.status, 200) << step << r.raw.body;
        server::Database db = Store();
        const std::map<int64_t, Sums> sums = SumAnswers(db, id);
        // Neither side looks at who still takes part, so somebody who left does not upset the
        // comparison; participation is applied further down.
        EXPECT_EQ(SummaryRows(db, id), sums) << step;

        std::set<int64_t> participants;
        auto p = db.Prepare("SELECT user_id FROM quiz_participants WHERE quiz_id = ?");
        p.Bind(1, id);
        while (p.Step()) participants.insert(p.Int(0));
        std::map<int64_t, Sums> listed;
        for (const Json& row : r.body["participants"]) {
            const auto it = sums.find(row["user_id"].get<int64_t>());
            // Stops this check on a listed user without an answer to a current question, before
            // the iterator is read. It leaves the lambda alone, so the later steps still run.
            ASSERT_NE(it, sums.end()) << step << " lists " << row.dump();
            // The reply does not carry the number of answers, so that part is copied from the
            // sums. Comparing listed with expected therefore tests hits, times and who is listed,
            // not the answered count.
            listed[it->first] = {std::get<0>(it->second), row["number_hits"].get<int64_t>(),
                                 row["dt_start"].get<int64_t>(), row["dt_end"].get<int64_t>()};
        }
        std::map<int64_t, Sums> expected;
        for (const auto& [user, s] : sums) {
            // This expectation depends on quiz_participants alone, so a user who left must be gone
            // from the list and one who came back must be there again.
            if (participants.count(user)) expected[user] = s;
        }
        EXPECT_EQ(listed, expected) << step;

        for (const Json& question : r.body["quiz"]["questions"]) {
            // The right answers are fetched regardless of who gave them and filtered against
            // participants afterwards, so the expected count does not rest on a join like the
            // server's.
            auto q = db.Prepare(
                "SELECT user_id FROM quiz_answers WHERE question_id = ? AND correct = 1");
            q.Bind(1, question["id"].get<int64_t>());
            int64_t corrects = 0;
            while (q.Step()) corrects += participants.count(q.Int(0)) ? 1 : 0;
            EXPECT_EQ(question["num_corrects"], corrects)
                << step << " " << question["question"].get<std::string>();
        }
    };

    PlayAll(kTable);
    check("all played");
    // A replay cut short: its first answer replaces one, the rest stay.
    Q("playQuiz", {{"pin", pin}}, tokens["Caio"]);
    // Caio had answered 1 1 0, one hit. This answer makes it 0 1 0, two hits, and the summary must
    // follow although the replay was not finished.
    Q("answerQuestion",
      {{"pin", pin}, {"answer", 0}, {"quizIdforJourney", nullptr}, {"journeyId", nullptr}},
      tokens["Caio"]);
    check("Caio's replay cut short");
    // Duda goes from 0 2 2 to 0 1 2, so her hits rise from 2 to 3 while her number of answers
    // stays 3; adding the replay on top would give 6.
    PlayThrough(tokens["Duda"], pin, {0, 1, 2});
    check("Duda's whole replay");
    Q("leaveQuiz", {{"pin", pin}}, bia);
    check("Bia left");
    Q("leaveQuiz", {{"pin", pin}}, tokens["Enzo"]);
    // Playing again makes Enzo a participant once more, now with three hits where he had none.
    PlayThrough(tokens["Enzo"], pin, {0, 1, 2});
    check("Enzo left and came back");

    // The edit retires the second question and adds one: the summary was
    // summed over the old three and is summed again on the next read.
    Json record = Q("getQuizData", {{"pin", pin}}, ana).body;
    // The two kept questions are handed back just as getQuizData gave them, and the old third one
    // moves up to second place. Duda's three answers now count as two, since the one to the
    // retired question drops out.
    record["questions"] = Json::array(
        {record["questions"][0], record["questions"][2], Question("Nova?", {"a", "b", "c"}, 1)});
    ASSERT_EQ(Q("setQuiz", record, ana).status, 200);
    check("the edit");
    // Fabi played the old version: told of the change once, then plays anew.
    EXPECT_TRUE(Q("playQuiz", {{"pin", pin}}, tokens["Fabi"]).body.contains("updateAlert"));
    PlayThrough(tokens["Fabi"], pin, {0, 2, 1});
    check("Fabi played the edited quiz");
    Q("leaveQuiz", {{"pin", pin}}, tokens["Fabi"]);
    check("Fabi left");
}

// The schema step that adds the summary fills it from the answers already
// given, leaving out a question an edit had retired.
TEST(DashboardSummaryTest, TheSchemaStepSumsTheAnswersAlreadyGiven) {
    TempFolder folder;
    server::Database db(folder.Path() / "vorn.db");
    std::vector<server::Migration> before;
    for (const server::Migration& m : server::ServerMigrations()) {
        // Leaves out step 8 and later, so the database is first built without the summary and the
        // answers below are in place before the step that has to sum them.
        if (m.version < 8) before.push_back(m);
    }
    server::SchemaMigrator::Apply(db, before, 0);
    // Question 11 has a NULL position, which marks it as retired. Its answers are the earliest of
    // both users, so counting them by mistake would change the first times and not just the
    // totals.
    db.ExecScript(R"sql(
        INSERT INTO users (id, email, email_key, name, created_at, updated_at) VALUES
            (1, 'a', 'a', 'Ana', 0, 0), (2, 'b', 'b', 'Bia', 0, 0), (3, 'c', 'c', 'Caio', 0, 0);
        INSERT INTO quizzes (id, pin, admin_id, name, created_at, updated_at) VALUES
            (1, 'P1', 1, 'Sala', 0, 0), (2, 'P2', 1, 'Outra', 0, 0);
        INSERT INTO quiz_questions (id, quiz_id, position, question, option0, option1,
            correct_option) VALUES
            (10, 1, 0, 'q0', 'a', 'b', 0), (11, 1, NULL, 'velha', 'a', 'b', 0),
            (12, 1, 1, 'q1', 'a', 'b', 1), (20, 2, 0, 'r0', 'a', 'b', 0);
        INSERT INTO quiz_participants (quiz_id, user_id, joined_at) VALUES
            (1, 2, 0), (1, 3, 0), (2, 2, 0);
        INSERT INTO quiz_answers (question_id, user_id, quiz_id, chosen_option, correct,
            answered_at) VALUES
            (10, 2, 1, 0, 1, 500), (11, 2, 1, 0, 1, 100), (12, 2, 1, 0, 0, 900),
            (11, 3, 1, 0, 1, 300), (20, 2, 2, 0, 1, 700);
    )sql");
    // The whole list goes over a database that already has the steps below 8, as when a server
    // with existing data is brought up to date.
    server::SchemaMigrator::Apply(db, server::ServerMigrations(), 0);
    for (int64_t quiz : {1, 2}) {
        // Quiz 2 is there to show that the sums stay apart by quiz: Bia has answers in both, and
        // her one at 700 must not reach quiz 1.
        EXPECT_EQ(SummaryRows(db, quiz), SumAnswers(db, quiz)) << "quiz " << quiz;
    }
    // Caio answered only the retired question: no row.
    EXPECT_EQ(SummaryRows(db, 1), (std::map<int64_t, Sums>{{2, {2, 1, 500, 900}}}));
}

TEST_F(DashboardTest, OnlyTheAuthorReadsTheDashboard) {
    PlayAll({{"Bia", {0, 1, 2}}});
    const Json body = Dashboard(ana).body;
    const Json question = body["quiz"]["questions"][0]["id"];
    // Bia's own id, so the third case below shows that a player is refused even when asking about
    // herself.
    const Json user = body["participants"][0]["user_id"];
    // A quiz of Bia's, so a list can mix the caller's questions with another's.
    const Json biaQuiz = Create(bia, "Sala da Bia");
    const Json biaQuestion =
        Q("getQuizDashboard", {{"quiz_id", biaQuiz["id"]}}, bia).body["quiz"]["questions"][0]["id"];

    struct Case {
        const char* what;
        const char* function;
        Json fields;
        // Points at the fixture's session strings, which outlive the table, so the row names the
        // caller without copying the token.
        const std::string* token;
    };
    const Case cases[] = {
        {"a player asks for the dashboard", "getQuizDashboard", {{"quiz_id", quizId}}, &bia},
        {"a player asks who chose what",
         "getQuestionDashboardData",
         {{"question_id", question}},
         &bia},
        {"a player asks for their own answers",
         "getParticipantAnswers",
         {{"user_id", user}, {"question_ids", Json::array({question})}},
         &bia},
        {"the author slips in another's question",
         "getParticipantAnswers",
         {{"user_id", user}, {"question_ids", Json::array({question, biaQuestion})}},
         &ana},
    };
    // The last case is the one that needs the list checked in full: its first question is Ana's
    // own, and one foreign id is enough to refuse the whole call.
    for (const Case& c : cases) {
        const ApiResult r = Q(c.function, c.fields, *c.token);
        EXPECT_EQ(r.status, 403) << c.what << r.raw.body;
        EXPECT_EQ(r.body.value("error", ""), kNotAuthor) << c.what;
    }
    // With no token there is nobody to compare with the author, so the answer is 401 and not the
    // 403 of a known caller.
    EXPECT_EQ(Call("getQuizDashboard", {{"quiz_id", quizId}}).status, 401) << "no session";
}

TEST_F(DashboardTest, WrongKindsOfIdsAreRefusedWithAPortugueseReason) {
    PlayAll({{"Bia", {0, 1, 2}}});
    const Json question = Dashboard(ana).body["quiz"]["questions"][0]["id"];
    Json tooMany = Json::array();
    // The <= makes one more than the limit. The same id is repeated, so the limit must hold for
    // the length of the list, not for the number of different questions.
    for (std::size_t i = 0; i <= server::DashboardFunctions::kMaxQuestionIds; ++i) {
        tooMany.push_back(question);
    }
    struct Case {
        const char* function;
        Json fields;
        int status;
    };
    // A value of the wrong kind gets 400; one of the right kind that names nothing gets 404. Text
    // ids must be a number from end to end, so a trailing x or a leading space names no quiz.
    // 9223372036854775807 still fits a signed 64-bit integer and is merely unknown, while
    // 18446744073709551615 does not fit and is malformed. An unknown user with a question of Ana's
    // is no error, hence the 200 at the end.
    const Case cases[] = {
        {"getQuizDashboard", nullptr, 400},
        {"getQuizDashboard", {{"quiz_id", 1}}, 400},
        {"getQuizDashboard", {{"quiz_id", Json::array({quizId})}}, 400},
        {"getQuizDashboard", {{"quiz_id", ""}}, 404},
        {"getQuizDashboard", {{"quiz_id", "-1"}}, 404},
        {"getQuizDashboard", {{"quiz_id", "0"}}, 404},
        {"getQuizDashboard", {{"quiz_id", quizId + "x"}}, 404},
        {"getQuizDashboard", {{"quiz_id", " " + quizId}}, 404},
        {"getQuizDashboard", {{"quiz_id", "99999999999999999999999"}}, 404},
        {"getQuizDashboard", {{"quiz_id", "999999999999999999"}}, 404},
        {"getQuizDashboard", {{"quiz_id", "1' OR '1'='1"}}, 404},
        {"getQuizDashboard", {{"quiz_id", std::string(100000, '1')}}, 400},
        {"getQuestionDashboardData", nullptr, 400},
        {"getQuestionDashboardData",
         {{"question_id", std::to_string(question.get<int64_t>())}},
         400},
        {"getQuestionDashboardData", {{"question_id", true}}, 400},
        {"getQuestionDashboardData", {{"question_id", 1.5}}, 400},
        {"getQuestionDashboardData", {{"question_id", 18446744073709551615ull}}, 400},
        {"getQuestionDashboardData", {{"question_id", 9223372036854775807ll}}, 404},
        {"getQuestionDashboardData", {{"question_id", -1}}, 404},
        {"getParticipantAnswers", {{"question_ids", Json::array({question})}}, 400},
        {"getParticipantAnswers",
         {{"user_id", "2"}, {"question_ids", Json::array({question})}},
         400},
        {"getParticipantAnswers", {{"user_id", 2}}, 400},
        {"getParticipantAnswers", {{"user_id", 2}, {"question_ids", question}}, 400},
        {"getParticipantAnswers", {{"user_id", 2}, {"question_ids", Json::array({"1"})}}, 400},
        {"getParticipantAnswers", {{"user_id", 2}, {"question_ids", tooMany}}, 400},
        {"getParticipantAnswers",
         {{"user_id", 2}, {"question_ids", Json::array({9223372036854775807ll})}},
         404},
        {"getParticipantAnswers",
         {{"user_id", 9223372036854775807ll}, {"question_ids", Json::array({question})}},
         200},
    };
    for (const Case& c : cases) {
        const ApiResult r = Q(c.function, c.fields, ana);
        // Both texts are cut short because one case carries a quiz id of 100,000 digits, which
        // would swamp the failure message.
        EXPECT_EQ(r.status, c.status)
            << c.function << " " << c.fields.dump().substr(0, 80) << r.raw.body.substr(0, 200);
        if (c.status != 200) {
            // A refusal has to carry a reason the caller can show, whatever its status.
            EXPECT_FALSE(r.body.value("error", "").empty()) << c.function;
        }
    }
}

TEST_F(DashboardTest, AFloodOfCallsIsHeldBack) {
    int refused = 0;
    for (int i = 0; i < server::DashboardFunctions::kCallsPerSecond + 5; ++i) {
        // The exact count below holds only if the whole loop falls within one second of the
        // server's clock; time passing between the calls would let some of the last five through.
        const ApiResult r = Call("getQuizDashboard", {{"quiz_id", quizId}}, ana);
        if (r.status == 429) {
            ++refused;
            EXPECT_FALSE(r.body.value("error", "").empty());
        }
    }
    EXPECT_EQ(refused, 5);
    // The limit follows the fixture's clock, so moving it on by a second frees the calls again
    // without a real wait.
    AdvanceClock(1000);
    EXPECT_EQ(Dashboard(ana).status, 200) << "a second later it answers again";
}

}  // namespace
}  // namespace server_test
