/*
 * Drives the updateUser call through the server fixture and checks which fields a signed-in user
 * can change, which are ignored and which values are refused. SetUp registers one user and keeps
 * the session token that the changes are sent with. SignedInUser logs in anew to fetch the stored
 * record, so a test can send it back or compare it with a reply. Refusals are proved by the stored
 * record staying as it was.
 */
#include <gtest/gtest.h>

#include "tests/server/ServerFixture.h"

namespace server_test {
namespace {

class UserFunctionsTest : public ServerFixture {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        token = RegisterAndLogin("ana@example.com");
    }

    // The user record as a fresh sign-in sees it.
    Json SignedInUser() {
        // The token from SetUp is used again after these logins, so the tests rely on a new login
        // leaving the earlier session valid.
        return Call("login", {{"login", "ana@example.com"}, {"password", "segredo1"}}).body["user"];
    }

    std::string token;
};

TEST_F(UserFunctionsTest, UpdatesTheTermsAndNotificationSwitches) {
    struct Case {
        const char* what;
        Json fields;
        int64_t terms;
        int64_t push;
    };
    // The cases share one user and run in order, so each expected pair builds on the case before.
    // Terms go 0, 1, 1, 0, 1 and push goes 1, 1, 0, 1, 1; the last three cases must then leave
    // both at 1. Reordering them changes the expected values.
    const Case cases[] = {
        {"withdraw the terms", {{"agree_terms_conditions", 0}}, 0, 1},
        {"accept the terms", {{"agree_terms_conditions", 1}}, 1, 1},
        {"notifications off as a boolean", {{"allow_push", false}}, 1, 0},
        {"both at once", {{"agree_terms_conditions", 0}, {"allow_push", 1}}, 0, 1},
        {"a whole-valued number", {{"agree_terms_conditions", 1.0}}, 1, 1},
        {"nothing to change", Json::object(), 1, 1},
        {"null fields", nullptr, 1, 1},
        {"a null field is left alone", {{"allow_push", nullptr}}, 1, 1},
    };
    for (const Case& c : cases) {
        auto reply = Call("updateUser", c.fields, token);
        ASSERT_EQ(reply.status, 200) << c.what << reply.raw.body;
        EXPECT_EQ(reply.body["agree_terms_conditions"], c.terms) << c.what;
        EXPECT_EQ(reply.body["allow_push"], c.push) << c.what;
        EXPECT_EQ(reply.body["email"], "ana@example.com") << "the whole record: " << c.what;
        EXPECT_EQ(SignedInUser(), reply.body) << "stored: " << c.what;
    }
}

TEST_F(UserFunctionsTest, TheWholeRecordMayComeBackAndOnlyTakenFieldsChange) {
    Json record = SignedInUser();
    record["allow_push"] = 0;
    // Level, items and e-mail are changed here but must not be taken: the reply is still 200, with
    // level 0, no items and the old address.
    record["level"] = 9;
    record["items"] = {{"Escudo", 50}};
    record["email"] = "outra@example.com";
    auto reply = Call("updateUser", record, token);
    ASSERT_EQ(reply.status, 200) << reply.raw.body;
    EXPECT_EQ(reply.body["allow_push"], 0);
    EXPECT_EQ(reply.body["level"], 0);
    EXPECT_EQ(reply.body["items"], Json::object());
    EXPECT_EQ(reply.body["email"], "ana@example.com");
}

TEST_F(UserFunctionsTest, TakesANameCheckedAsAtRegistration) {
    // The wide and plain spaces in front and the zero-width space behind are trimmed, while the
    // space between the words stays.
    auto renamed = Call("updateUser", {{"name", "\u3000 Ana Souza\u200B"}}, token);
    ASSERT_EQ(renamed.status, 200) << renamed.raw.body;
    EXPECT_EQ(renamed.body["name"], "Ana Souza");
    // The whole record sent back keeps the name it holds.
    EXPECT_EQ(Call("updateUser", SignedInUser(), token).body["name"], "Ana Souza");

    struct Case {
        const char* what;
        Json name;
        const char* type;
    };
    // The NUL case passes the length 4 because a plain literal would end at the NUL and arrive as
    // "A".
    const Case cases[] = {
        {"zero-width only", "\u200B\u2060", "INVALIDNAME"},
        {"NUL", std::string("A\0na", 4), "INVALIDNAME"},
        {"right-to-left override", "\u202Eana", "INVALIDNAME"},
        {"too long", std::string(61, 'a'), "INVALIDNAME"},
        {"a number", 7, "BADREQUEST"},
        {"an object", Json{{"first", "Ana"}}, "BADREQUEST"},
    };
    for (const Case& c : cases) {
        // A valid switch travels with each bad name, so the last check shows that a refused name
        // also holds back the other fields.
        auto reply = Call("updateUser", {{"name", c.name}, {"allow_push", 0}}, token);
        EXPECT_EQ(reply.status, 400) << c.what;
        EXPECT_EQ(reply.body["type"], c.type) << c.what;
        EXPECT_FALSE(reply.body.value("error", "").empty()) << c.what;
    }
    EXPECT_EQ(SignedInUser()["name"], "Ana Souza");
    EXPECT_EQ(SignedInUser()["allow_push"], 1);
}

TEST_F(UserFunctionsTest, RefusesValuesOfTheWrongKindAndChangesNothing) {
    const Json before = SignedInUser();
    const Json cases[] = {
        {{"agree_terms_conditions", 2}},
        {{"agree_terms_conditions", -1}},
        {{"agree_terms_conditions", "1"}},
        {{"allow_push", 0.5}},
        {{"allow_push", Json::array({1})}},
        {{"allow_push", {{"on", true}}}},
        // One bad field refuses the good one beside it.
        {{"allow_push", 0}, {"agree_terms_conditions", "sim"}},
    };
    for (const Json& fields : cases) {
        auto reply = Call("updateUser", fields, token);
        EXPECT_EQ(reply.status, 400) << fields;
        EXPECT_EQ(reply.body["type"], "BADREQUEST") << fields;
    }
    EXPECT_EQ(SignedInUser(), before);

    // Without a token even a valid field is refused, with 401 rather than 400.
    auto anonymous = Call("updateUser", {{"allow_push", 0}});
    EXPECT_EQ(anonymous.status, 401);
    EXPECT_EQ(anonymous.body["type"], "AUTH");
}

}  // namespace
}  // namespace server_test
