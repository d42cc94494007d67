/*
 * Sends the server's quiz functions malformed records, wrong PINs and bursts of calls, and checks
 * the status that comes back. The first two tests run tables of cases through Q, which moves the
 * clock 100 ms before the call so that the limit on calls per second does not mix in. The other
 * three use up a limit, expect 429, then move the clock on and expect service again. Ana and Bia
 * are separate callers, which lets two of these show that one caller's limit leaves the other
 * alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "server/quiz/QuizCalls.h"
#include "server/quiz/QuizDraft.h"
#include "server/util/Base64.h"
#include "tests/server/QuizFixture.h"

namespace server_test {
namespace {

using server::QuizCalls;
using server::QuizDraft;

using QuizAttackTest = QuizFixture;

TEST_F(QuizAttackTest, RecordsThatCannotBeSavedAreRefusedWithAPortugueseReason) {
    // Starts from a valid quiz and sets one top-level field, so a refusal can only come from that
    // field. A key that Quiz does not write, such as "pin", is added.
    const auto with = [](const char* key, Json value) {
        Json q = Quiz("Sala");
        q[key] = std::move(value);
        return q;
    };
    // Spoils question 0 alone; the other two stay valid three-option questions.
    const auto withQuestion = [](const char* key, Json value) {
        Json q = Quiz("Sala");
        q["questions"][0][key] = std::move(value);
        return q;
    };
    const std::string longName(QuizDraft::kMaxNameLength + 1, 'a');
    // Code points count, not bytes: 80 accented letters fit.
    const std::string accentedName = [] {
        // "é" takes two bytes in UTF-8, so 80 of them make 160 bytes. A limit that counted bytes
        // would refuse this title.
        std::string s;
        for (std::size_t i = 0; i < QuizDraft::kMaxNameLength; ++i) s += "é";
        return s;
    }();
    Json seven = Json::array();
    // The seven questions are valid in themselves, so only their number can be refused.
    for (int i = 0; i < 7; ++i) seven.push_back(Question("P?", {"a", "b", "c"}, 0));
    Json mixed = ThreeQuestions();
    // Two options between neighbours with three: valid alone, refused because a quiz holds one
    // kind of question.
    mixed[1] = Question("V?", {"V", "F"}, 0);

    struct Case {
        const char* what;
        Json fields;
        int status;  // 0: saved
        // Null when the exact wording is not checked; the error text must still not be empty.
        const char* message;
    };
    // Some rows sit just past a limit. The large picture is proper Base64 with JPEG's first bytes,
    // three bytes over kMaxImageBytes, so its size alone brings 413. The right option 3 is the
    // first index past options 0 to 2. 18446744073709551615 is the largest unsigned 64-bit number
    // and would turn into -1 if narrowed to a signed one.
    const Case cases[] = {
        {"a blank title", Quiz(" \t\u00a0 "), 400, "Preencha o título"},
        {"no title", with("name", nullptr), 400, "Preencha o título"},
        {"a title that is a number", with("name", 7), 400, nullptr},
        {"a title too long", Quiz(longName), 400, nullptr},
        {"80 accented letters", Quiz(accentedName), 0, nullptr},
        {"a huge title", Quiz(std::string(2 << 20, 'x')), 413, nullptr},
        {"no questions", with("questions", Json::array()), 400,
         "A sala deve ter ao menos uma questão!"},
        {"questions not a list", with("questions", "muitas"), 400, nullptr},
        {"seven questions", with("questions", seven), 400, "Limite de 6 perguntas"},
        {"a blank statement", withQuestion("question", "   "), 400, "Preencha o enunciado!"},
        {"a statement that is a list", withQuestion("question", Json::array({"a"})), 400,
         "Preencha o enunciado!"},
        {"a statement too long",
         withQuestion("question", std::string(QuizDraft::kMaxQuestionLength + 1, 'q')), 400,
         nullptr},
        {"a blank option", withQuestion("options", {"a", " ", "c"}), 400,
         "Preencha todas as opções!"},
        {"an option that is a number", withQuestion("options", {"a", 2, "c"}), 400,
         "Preencha todas as opções!"},
        {"four options", withQuestion("options", {"a", "b", "c", "d"}), 400, nullptr},
        {"one option", withQuestion("options", {"a"}), 400, nullptr},
        {"an option too long",
         withQuestion("options", {"a", std::string(QuizDraft::kMaxOptionLength + 1, 'o'), "c"}),
         400, nullptr},
        {"mixed kinds", with("questions", mixed), 400, nullptr},
        {"the right option past the last", withQuestion("correct_option", 3), 400, nullptr},
        {"a negative right option", withQuestion("correct_option", -1), 400, nullptr},
        {"a right option as text", withQuestion("correct_option", "1"), 400, nullptr},
        {"a fractional right option", withQuestion("correct_option", 0.5), 400, nullptr},
        {"a huge right option", withQuestion("correct_option", 18446744073709551615ull), 400,
         nullptr},
        {"a question that is text", with("questions", Json::array({"P?"})), 400, nullptr},
        {"a picture that is not Base64", with("image", "#***"), 400, nullptr},
        {"a picture that is no JPEG",
         with("image", "#" + server::Base64::Encode("\x89PNG\r\n\x1a\n0000")), 400, nullptr},
        {"a picture that is a number", with("image", 5), 400, nullptr},
        {"a picture too large",
         with("image", "#" + server::Base64::Encode(std::string("\xFF\xD8\xFF", 3) +
                                                    std::string(QuizDraft::kMaxImageBytes, 'j'))),
         413, nullptr},
        {"a pin of a quiz that is not there", with("pin", "ZZZZZZ"), 404, nullptr},
        {"a pin that is a number", with("pin", 123456), 400, nullptr},
    };
    for (const Case& c : cases) {
        const ApiResult r = Q("setQuiz", c.fields, ana);
        // A saved record has no error text, so it must skip the checks below.
        if (c.status == 0) {
            EXPECT_EQ(r.status, 200) << c.what << r.raw.body;
            continue;
        }
        EXPECT_EQ(r.status, c.status) << c.what << " " << r.raw.body.substr(0, 200);
        if (c.message) {
            EXPECT_EQ(r.body.value("error", ""), c.message) << c.what;
        }
        // value() gives "" when the field is missing, so an answer without "error" fails here too.
        EXPECT_FALSE(r.body.value("error", "").empty()) << c.what;
    }
    // One row of the table has status 0; adding another raises this count.
    EXPECT_EQ(Q("getQuizzes", nullptr, ana).body.size(), 1u) << "only the good one was saved";
}

TEST_F(QuizAttackTest, WrongKindsOfPinsAndAnswersAreRefused) {
    const std::string pin = Create(ana)["pin"];
    // Opens a play for Bia. Without it the answerQuestion rows would be refused for having no
    // play, whatever their answer.
    Q("playQuiz", {{"pin", pin}}, bia);
    struct Case {
        const char* function;
        Json fields;
        int status;
    };
    // Wrong types and impossible values expect 400, while a short text that matches no PIN expects
    // 404. With options 0 to 2, the answers 3 and -1 lie just outside. Unknown PINs sent to
    // enterQuiz count towards Bia's kPinMisses, so many more such rows could turn later calls into
    // 429.
    const Case cases[] = {
        {"enterQuiz", {{"pin", 123456}}, 400},
        {"enterQuiz", {{"pin", Json::array({pin})}}, 400},
        {"enterQuiz", nullptr, 400},
        {"enterQuiz", {{"pin", std::string(100000, 'A')}}, 400},
        {"enterQuiz", {{"pin", pin + "A"}}, 404},
        {"playQuiz", {{"pin", "' OR 1=1"}}, 404},
        {"answerQuestion", {{"pin", pin}, {"answer", "0"}}, 400},
        {"answerQuestion", {{"pin", pin}}, 400},
        {"answerQuestion", {{"pin", pin}, {"answer", 3}}, 400},
        {"answerQuestion", {{"pin", pin}, {"answer", -1}}, 400},
        {"answerQuestion", {{"pin", pin}, {"answer", 9223372036854775807ll}}, 400},
        {"answerQuestion", {{"pin", pin}, {"answer", 1e300}}, 400},
        {"answerQuestion", {{"pin", pin}, {"answer", 0}, {"journeyId", "1"}}, 404},
        {"getQuizzes", {{"search", 5}}, 400},
    };
    for (const Case& c : cases) {
        const ApiResult r = Q(c.function, c.fields, bia);
        EXPECT_EQ(r.status, c.status)
            << c.function << " " << c.fields.dump().substr(0, 80) << r.raw.body;
        EXPECT_FALSE(r.body.value("error", "").empty()) << c.function;
    }
    // None of that moved the play on.
    const ApiResult first = Q("answerQuestion", {{"pin", pin}, {"answer", 0}}, bia);
    // Questions count from 0, so 1 means this answer was judged as the first question's. Had a
    // refused row been taken as an answer, the play would be further on.
    EXPECT_EQ(first.body["nextQuestion"]["current_question"], 1) << first.raw.body;
    // A PIN is looked up in upper case, as the server gives them.
    std::string lower = pin;
    // std::tolower is undefined for negative values other than EOF, which a plain char can hold,
    // hence the cast.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(Q("enterQuiz", {{"pin", lower}}, bia).status, 200);
    // Without a session nothing is answered.
    EXPECT_EQ(Q("getQuizzes", nullptr, "").status, 401);
}

TEST_F(QuizAttackTest, GuessingPinsIsStoppedForAWhileWithoutTouchingOthers) {
    const std::string pin = Create(ana)["pin"];
    // Counting from 10 keeps the guesses at six characters, AAAA10, AAAA11 and so on, as long as
    // kPinMisses is at most 90.
    for (int i = 0; i < QuizCalls::kPinMisses; ++i) {
        EXPECT_EQ(Q("enterQuiz", {{"pin", "AAAA" + std::to_string(10 + i)}}, bia).status, 404);
    }
    // The right PIN is refused as well, so a stopped caller cannot tell a hit from a miss.
    const ApiResult stopped = Q("enterQuiz", {{"pin", pin}}, bia);
    EXPECT_EQ(stopped.status, 429);
    EXPECT_EQ(stopped.body["type"], "TOOMANYATTEMPTS");
    EXPECT_EQ(Q("enterQuiz", {{"pin", pin}}, ana).status, 200) << "others go on";
    // Q adds another 100 ms, which puts the next call past a full window counted from the last
    // miss.
    AdvanceClock(QuizCalls::kPinMissWindowMs);
    EXPECT_EQ(Q("enterQuiz", {{"pin", pin}}, bia).status, 200);
}

TEST_F(QuizAttackTest, AFloodOfCallsIsCutAndTheNextSecondIsServed) {
    // Call leaves the clock where it is, so these calls share one instant. Q would spread them 100
    // ms apart and the limit might not be reached.
    for (int i = 0; i < QuizCalls::kCallsPerSecond; ++i) {
        EXPECT_EQ(Call("getQuizzes", nullptr, bia).status, 200) << i;
    }
    const ApiResult cut = Call("getQuizzes", nullptr, bia);
    EXPECT_EQ(cut.status, 429);
    EXPECT_EQ(cut.body["type"], "TOOMANYREQUESTS");
    EXPECT_EQ(Call("getQuizzes", nullptr, ana).status, 200) << "others go on";
    AdvanceClock(1000);
    EXPECT_EQ(Call("getQuizzes", nullptr, bia).status, 200);
}

TEST_F(QuizAttackTest, SavesAreLimitedPerWindow) {
    // Create expects 200 itself, so a limit that cuts in too early fails inside this loop.
    for (int i = 0; i < QuizCalls::kSaves; ++i) Create(bia, "Sala " + std::to_string(i));
    // The record is valid; only the number of saves can refuse it.
    const ApiResult cut = Q("setQuiz", Quiz("Mais uma"), bia);
    EXPECT_EQ(cut.status, 429) << cut.raw.body;
    AdvanceClock(QuizCalls::kSaveWindowMs);
    EXPECT_EQ(Q("setQuiz", Quiz("Mais uma"), bia).status, 200);
}

}  // namespace
}  // namespace server_test
