/*
 * Drives the quiz functions of the running test server through the life of a quiz: saving,
 * listing, entering, editing, deleting and leaving. Create saves a quiz and returns its header,
 * and the PIN in it is what later calls use to name the quiz. Ana is mostly the author and Bia the
 * player. Where a reply cannot show the effect, a test looks into the store or the content folder.
 * Checks by list index depend on the order in which the test made or changed its quizzes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "server/quiz/QuizCalls.h"
#include "server/quiz/QuizPin.h"
#include "server/util/Base64.h"
#include "tests/server/QuizFixture.h"

namespace server_test {
namespace {

using server::QuizPin;

using QuizFunctionsTest = QuizFixture;

TEST_F(QuizFunctionsTest, SavingGivesAnUnguessablePinAndTheRecordComesBackAsWritten) {
    // Markup, quotes and SQL are only text: stored and sent back as given.
    const std::string name = "<b>Frações</b> '; DROP TABLE quizzes; --";
    Json questions = ThreeQuestions();
    // The spaces around this statement must survive: the comparison of questions below expects
    // them back, although the title is trimmed.
    questions[1]["question"] = "  Capital do <i>Brasil</i>?  ";
    const Json header = Create(ana, "  " + name + "  ", questions);

    const std::string pin = header.value("pin", "");
    ASSERT_EQ(pin.size(), QuizPin::kLength) << header.dump();
    for (char c : pin) EXPECT_NE(QuizPin::kAlphabet.find(c), std::string::npos) << pin;
    EXPECT_EQ(header["name"], name) << "the title is trimmed, nothing else";
    EXPECT_TRUE(header["id"].is_string());
    EXPECT_EQ(header["num_players"], 0);
    // The record was sent with a null image, which comes back as an empty string.
    EXPECT_EQ(header["image"], "");

    const ApiResult data = Q("getQuizData", {{"pin", pin}}, ana);
    ASSERT_EQ(data.status, 200) << data.raw.body;
    EXPECT_EQ(data.body["questions"], questions);
    EXPECT_EQ(data.body["admin_id"], header["admin_id"]);
}

TEST_F(QuizFunctionsTest, PinsAreDistinctAndFollowNoOrder) {
    std::set<std::string> pins;
    std::string previous;
    int following = 0;
    // kSaves is as many quizzes as one user may save within a window; one more would be answered
    // 429 and fail in Create.
    for (int i = 0; i < server::QuizCalls::kSaves; ++i) {
        const std::string pin = Create(ana, "Sala " + std::to_string(i)).value("pin", "");
        EXPECT_TRUE(pins.insert(pin).second) << pin;
        // Sequential PINs would share their first five characters.
        if (!previous.empty() && pin.substr(0, 5) == previous.substr(0, 5)) ++following;
        previous = pin;
    }
    // Drawn PINs can share a prefix by chance, so up to two of the kSaves - 1 neighbouring pairs
    // may do so.
    EXPECT_LT(following, 3);
}

TEST_F(QuizFunctionsTest, ListsHoldTheAuthorsQuizzesAndTheEnteredOnesWithSearch) {
    const Json mine = Create(ana, "xAbCy");
    const Json other = Create(bia, "Sala da Bia");
    Create(bia, "Outra da Bia");  // never entered by Ana

    EXPECT_EQ(Names(Q("getQuizzes", nullptr, ana).body), std::vector<std::string>{"xAbCy"});
    const ApiResult entered = Q("enterQuiz", {{"pin", other["pin"]}}, ana);
    ASSERT_EQ(entered.status, 200) << entered.raw.body;
    // The most recently changed first.
    EXPECT_EQ(Names(Q("getQuizzes", nullptr, ana).body),
              (std::vector<std::string>{"Sala da Bia", "xAbCy"}));
    // Entering twice counts once; the author entering their own is no player.
    Q("enterQuiz", {{"pin", other["pin"]}}, ana);
    Q("enterQuiz", {{"pin", mine["pin"]}}, ana);
    const Json list = Q("getQuizzes", nullptr, ana).body;
    // Index 0 is still Bia's quiz, so Ana entering her own did not move it to the top.
    EXPECT_EQ(list[0]["num_players"], 1);
    EXPECT_EQ(list[1]["num_players"], 0);
    EXPECT_EQ(list[0]["admin_id"], other["admin_id"]);
    EXPECT_NE(list[0]["admin_id"], list[1]["admin_id"]);

    struct Case {
        const char* search;
        std::vector<std::string> names;
    };
    // "abc" finds xAbCy whatever the case, and the spaces around "bia" are dropped. "%" and "_"
    // are wildcards in SQL LIKE; here they must match only themselves, and neither name holds one.
    // An empty search gives the whole list. "Outra da Bia" stays out because Ana never entered it.
    const Case cases[] = {
        {"abc", {"xAbCy"}}, {"  bia ", {"Sala da Bia"}},    {"%", {}},
        {"_", {}},          {"", {"Sala da Bia", "xAbCy"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Names(Q("getQuizzes", {{"search", c.search}}, ana).body), c.names) << c.search;
    }
}

TEST_F(QuizFunctionsTest, EditingKeepsThePinAndTheAnswersOfUnchangedQuestions) {
    const Json header = Create(ana);
    const std::string pin = header["pin"];
    // Stores three answers by Bia, one per question, for the edit to preserve.
    PlayThrough(bia, pin, {0, 0, 0});

    // The record read back carries the PIN, which makes the setQuiz below an edit and not a new
    // quiz.
    Json record = Q("getQuizData", {{"pin", pin}}, ana).body;
    // Reordered, one changed: the two unchanged keep their answers.
    Json questions = Json::array(
        {record["questions"][2], record["questions"][0], Question("Nova?", {"a", "b", "c"}, 1)});
    record["questions"] = questions;
    record["name"] = "Sala editada";
    const ApiResult saved = Q("setQuiz", record, ana);
    ASSERT_EQ(saved.status, 200) << saved.raw.body;
    EXPECT_EQ(saved.body["pin"], pin);
    EXPECT_EQ(saved.body["name"], "Sala editada");
    EXPECT_EQ(saved.body["num_players"], 1);
    EXPECT_EQ(Q("getQuizData", {{"pin", pin}}, ana).body["questions"], questions);

    server::Database db = Store();
    // The inner join drops an answer whose question row is gone, so a question deleted by the edit
    // would show as a missing row. Sorting by question id keeps the order in which the questions
    // were first saved, not their new positions.
    auto answers = db.Prepare(
        "SELECT q.question, q.position FROM quiz_answers a JOIN quiz_questions q "
        "ON q.id = a.question_id ORDER BY q.id");
    // The flag is true while the question has a position, that is, while it is still part of the
    // quiz.
    std::vector<std::pair<std::string, bool>> seen;
    while (answers.Step()) seen.emplace_back(answers.Text(0), !answers.IsNull(1));
    ASSERT_EQ(seen.size(), 3u) << "no answer lost to the edit";
    EXPECT_FALSE(seen[1].second) << "the changed question is retired, its answer kept";
    EXPECT_TRUE(seen[0].second);
    EXPECT_TRUE(seen[2].second);
}

TEST_F(QuizFunctionsTest, DeleteByTheAuthorAndLeaveByThePlayerAnswerTheNewList) {
    const Json kept = Create(ana, "Fica");
    const Json gone = Create(ana, "Some");
    Q("enterQuiz", {{"pin", kept["pin"]}}, bia);
    Q("enterQuiz", {{"pin", gone["pin"]}}, bia);

    // The reply is the caller's remaining list, so no second call is needed to refresh it.
    const ApiResult deleted = Q("deleteQuiz", {{"pin", gone["pin"]}}, ana);
    ASSERT_EQ(deleted.status, 200) << deleted.raw.body;
    EXPECT_EQ(Names(deleted.body), std::vector<std::string>{"Fica"});
    EXPECT_EQ(Names(Q("getQuizzes", nullptr, bia).body), std::vector<std::string>{"Fica"});
    EXPECT_EQ(Q("enterQuiz", {{"pin", gone["pin"]}}, bia).status, 404);

    const ApiResult left = Q("leaveQuiz", {{"pin", kept["pin"]}}, bia);
    ASSERT_EQ(left.status, 200) << left.raw.body;
    EXPECT_EQ(Names(left.body), std::vector<std::string>{});
    // Entering had counted Bia as a player; leaving takes her off again.
    EXPECT_EQ(Q("getQuizzes", nullptr, ana).body[0]["num_players"], 0);
}

TEST_F(QuizFunctionsTest, OnlyTheAuthorEditsReadsOrDeletesAndTheAuthorCannotLeave) {
    const Json header = Create(ana);
    const std::string pin = header["pin"];
    // Makes Bia a participant, so the refusals below show that taking part gives no right to edit,
    // read or delete.
    Q("enterQuiz", {{"pin", pin}}, bia);
    // A complete, valid record, so that only the authorship can refuse it.
    Json record = Quiz("Tomada");
    record["pin"] = pin;
    struct Case {
        const char* function;
        Json fields;
        // Points at the fixture's ana or bia, which outlive the table.
        const std::string* token;
    };
    const Case cases[] = {
        {"getQuizData", {{"pin", pin}}, &bia},
        {"setQuiz", record, &bia},
        {"deleteQuiz", {{"pin", pin}}, &bia},
        {"leaveQuiz", {{"pin", pin}}, &ana},
    };
    for (const Case& c : cases) {
        const ApiResult r = Q(c.function, c.fields, *c.token);
        EXPECT_EQ(r.status, 403) << c.function << r.raw.body;
        EXPECT_EQ(r.body["type"], "FORBIDDEN") << c.function;
        EXPECT_FALSE(r.body.value("error", "").empty()) << c.function;
    }
    // Reading the quiz back shows that it was neither deleted nor renamed to "Tomada".
    const Json data = Q("getQuizData", {{"pin", pin}}, ana).body;
    EXPECT_EQ(data["name"], "Sala de teste") << "unchanged";
    EXPECT_EQ(data["questions"], ThreeQuestions());
}

TEST_F(QuizFunctionsTest, ACoverPictureIsStoredServedKeptAndReplaced) {
    // Only the first bytes are those of a JPEG and the rest is filler, so a save that decoded the
    // picture would fail here.
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(600, 'j');
    Json record = Quiz("Com foto");
    // A new picture is sent as "#" and Base64, while a kept one is sent as its plain address.
    record["image"] = "#" + server::Base64::Encode(jpeg);
    const ApiResult saved = Q("setQuiz", record, ana);
    ASSERT_EQ(saved.status, 200) << saved.raw.body;
    const std::string image = saved.body["image"];
    ASSERT_TRUE(image.starts_with("/quizzes/")) << image;
    const TestReply served = Client().Get("/resources" + image);
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, jpeg);

    // Sent back unchanged, it stays; another address is refused.
    Json edit = Q("getQuizData", {{"pin", saved.body["pin"]}}, ana).body;
    EXPECT_EQ(Q("setQuiz", edit, ana).body["image"], image);
    // The refused addresses are a path that climbs out of the quizzes folder and a link to another
    // host.
    edit["image"] = "/quizzes/../../vorn.db";
    EXPECT_EQ(Q("setQuiz", edit, ana).status, 400);
    edit["image"] = "https://example.com/x.jpg";
    EXPECT_EQ(Q("setQuiz", edit, ana).status, 400);

    // Removed: the file goes too.
    edit["image"] = nullptr;
    EXPECT_EQ(Q("setQuiz", edit, ana).body["image"], "");
    // Without substr(1) the address would count as an absolute path and ContentDir() would be
    // dropped.
    EXPECT_FALSE(std::filesystem::exists(ContentDir() / image.substr(1)));
    EXPECT_EQ(Client().Get("/resources" + image).status, 404);
}

}  // namespace
}  // namespace server_test
