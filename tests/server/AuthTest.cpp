/*
 * Takes the account functions through the server from end to end: registering, signing in,
 * changing a password and recovering it with a mailed code. Tests move time by hand with
 * AdvanceClock(), and call Restart() after changing a setting that the server must take up. What a
 * reply cannot show is read from the data folder, as rows of the database file or as mails in the
 * outbox. Several tests rely on counts of tries or requests built up by their earlier calls, so
 * adding or moving a call can change the results further down.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>

#include "server/util/Sha256.h"
#include "tests/server/ServerFixture.h"
#include "tests/server/TextChecks.h"

namespace server_test {
namespace {

class AuthTest : public ServerFixture {
  protected:
    // A complete set of fields that the server accepts. Refusal tests start from it and spoil one
    // thing, so that a refusal has one cause.
    Json RegisterFields(const std::string& email, const std::string& password,
                        const std::string& name = "Ana") {
        return {{"email", email},
                {"name", name},
                {"password", password},
                {"agree_terms_conditions", 1},
                {"deviceId", "device-1"}};
    }

    // Every row of one column of the store, read straight from the file.
    std::vector<std::string> Column(const char* sql) {
        sqlite3* db = nullptr;
        // Opened read-only beside the running server, so looking at the store cannot change it.
        EXPECT_EQ(
            sqlite3_open_v2((DataDir() / "vorn.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK);
        std::vector<std::string> values;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(stmt, 0);
            // SQLite gives a null pointer for a NULL column, which std::string cannot take, so
            // such a row counts as an empty string. The text is copied at once because the next
            // step makes the pointer invalid.
            values.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        // The statement goes first, as sqlite3_close() refuses to close a connection that still
        // has one open.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return values;
    }

    // The newest mail of the outbox.
    std::string LastMail() {
        // Newest means the greatest path, not the latest file time. Mail names follow the clock,
        // so a test that sends several must move the clock in between or it may read the wrong
        // one.
        std::filesystem::path newest;
        for (const auto& entry : std::filesystem::directory_iterator(DataDir() / "outbox")) {
            // The empty path sorts before the others, so the first mail found takes its place.
            if (entry.path().extension() == ".eml" && entry.path() > newest) newest = entry.path();
        }
        // With no mail the path is still empty, the file does not open and the result is an empty
        // string.
        std::ifstream in(newest);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Lets a test compare the number before and after a request, to show that a refused one sent
    // nothing.
    std::size_t Mails() {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(DataDir() / "outbox")) {
            // The comparison adds 1 for a mail and 0 for another kind of file.
            count += entry.path().extension() == ".eml";
        }
        return count;
    }

    std::string ResetCodeFromMail() {
        const std::string mail = LastMail();
        const std::string marker = "recuperação é: ";
        const auto at = mail.find(marker);
        if (at == std::string::npos) return "";
        // Both find() and size() count bytes, so the accented letters in the marker, two bytes
        // each, do not shift the start of the code. A mail that ends early gives a shorter string,
        // which the digit check turns into an empty result.
        const std::string code = mail.substr(at + marker.size(), 8);
        return IsDigits(code, 8) ? code : "";
    }
};

TEST_F(AuthTest, RegisterThenLoginReturnsIdTokenAndUserRecord) {
    ASSERT_EQ(Call("register", RegisterFields("ana@example.com", "segredo1", "  Ana Lima ")).status,
              200);
    auto login =
        Call("login", {{"login", "ana@example.com"}, {"password", "segredo1"}, {"deviceId", "d"}});
    ASSERT_EQ(login.status, 200) << login.raw.body;
    ASSERT_TRUE(login.body["id"].is_number_integer());
    const std::string token = login.body["token"];
    EXPECT_TRUE(IsLowerHex(token, 64)) << token;
    const Json& user = login.body["user"];
    EXPECT_EQ(user["id"], login.body["id"]);
    EXPECT_EQ(user["name"], "Ana Lima");  // trimmed
    EXPECT_EQ(user["email"], "ana@example.com");
    EXPECT_EQ(user["level"], 0);  // "Iniciante"
    EXPECT_TRUE(user["items"].is_object());
    EXPECT_EQ(user["agree_terms_conditions"], 1);
    // These keys have to be there even without a value; contains() is satisfied by null as well.
    for (const char* key : {"thumbnail", "new_level_bonus", "allow_push", "birth_date", "gender",
                            "state", "city", "google_id", "facebook_id"}) {
        EXPECT_TRUE(user.contains(key)) << key;
    }
    // Two sign-ins are two sessions.
    auto again = Call("login", {{"login", "ana@example.com"}, {"password", "segredo1"}});
    EXPECT_NE(again.body["token"], login.body["token"]);
}

TEST_F(AuthTest, RegistrationRefusals) {
    // This account is there for the EMAILTAKEN rows to collide with, under the same, other or
    // padded spelling.
    ASSERT_EQ(Call("register", RegisterFields("Ana@Example.com", "segredo1")).status, 200);
    struct Case {
        const char* what;
        Json fields;
        int status;
        const char* type;
    };
    // The three field sets below each differ from a good registration in one field: terms refused,
    // name missing, e-mail a number.
    Json noTerms = RegisterFields("bia@example.com", "segredo1");
    noTerms["agree_terms_conditions"] = 0;
    Json missingName = RegisterFields("bia@example.com", "segredo1");
    missingName.erase("name");
    Json numberEmail = RegisterFields("x", "segredo1");
    numberEmail["email"] = 42;
    // Taking the device id as Json lets one helper serve the rows with an object, a list, a number
    // and an overlong string.
    auto withDevice = [&](Json deviceId) {
        Json fields = RegisterFields("bia@example.com", "segredo1");
        fields["deviceId"] = std::move(deviceId);
        return fields;
    };
    // Lengths are counted in characters and probed just past the edge: five accented letters are
    // 10 bytes but still too short, and a name of 61 is refused where 60 pass. The registration
    // after the loop shows the accepted side of both. The row with a NUL gives its length, 4,
    // because the text would otherwise end at the NUL.
    const Case cases[] = {
        {"same e-mail", RegisterFields("Ana@Example.com", "outrasenha"), 409, "EMAILTAKEN"},
        {"other capitals", RegisterFields("ANA@example.COM", "outrasenha"), 409, "EMAILTAKEN"},
        {"spaces around", RegisterFields("  ana@example.com ", "outrasenha"), 409, "EMAILTAKEN"},
        {"short password", RegisterFields("bia@example.com", "12345"), 400, "SHORTPASSWORD"},
        // Six characters but more than six bytes still counts as six.
        {"five accented", RegisterFields("bia@example.com", "çãõéí"), 400, "SHORTPASSWORD"},
        {"long password", RegisterFields("bia@example.com", std::string(129, 'a')), 400,
         "LONGPASSWORD"},
        {"no at sign", RegisterFields("bia.example.com", "segredo1"), 400, "INVALIDEMAIL"},
        {"two at signs", RegisterFields("bia@@example.com", "segredo1"), 400, "INVALIDEMAIL"},
        {"no domain dot", RegisterFields("bia@example", "segredo1"), 400, "INVALIDEMAIL"},
        {"space inside", RegisterFields("bia silva@example.com", "segredo1"), 400, "INVALIDEMAIL"},
        {"blank name", RegisterFields("bia@example.com", "segredo1", "   "), 400, "INVALIDNAME"},
        {"name too long", RegisterFields("bia@example.com", "segredo1", std::string(61, 'n')), 400,
         "INVALIDNAME"},
        {"only zero-width characters as name",
         RegisterFields("bia@example.com", "segredo1", "\u200B\u200C\uFEFF"), 400, "INVALIDNAME"},
        {"NUL in name", RegisterFields("bia@example.com", "segredo1", std::string("Bi\0a", 4)), 400,
         "INVALIDNAME"},
        {"right-to-left override in name",
         RegisterFields("bia@example.com", "segredo1", "Bia\u202Egnp.exe"), 400, "INVALIDNAME"},
        {"61 accented characters",
         RegisterFields("bia@example.com", "segredo1",
                        [] {
                            // Gives 61 characters of two bytes each, 122 bytes in all.
                            std::string name;
                            for (int i = 0; i < 61; ++i) name += "\u00E9";
                            return name;
                        }()),
         400, "INVALIDNAME"},
        {"device id an object", withDevice(Json{{"a", 1}}), 400, "BADREQUEST"},
        {"device id a list", withDevice(Json::array({"d"})), 400, "BADREQUEST"},
        {"device id a number", withDevice(42), 400, "BADREQUEST"},
        {"device id of 10,000 characters", withDevice(std::string(10000, 'd')), 400, "BADREQUEST"},
        {"missing name", missingName, 400, "BADREQUEST"},
        {"e-mail not a string", numberEmail, 400, "BADREQUEST"},
        {"terms refused", noTerms, 400, "TERMS"},
    };
    for (const Case& c : cases) {
        auto reply = Call("register", c.fields);
        EXPECT_EQ(reply.status, c.status) << c.what;
        EXPECT_EQ(reply.body["type"], c.type) << c.what << ": " << reply.raw.body;
        EXPECT_TRUE(reply.body["error"].is_string() &&
                    !reply.body["error"].get<std::string>().empty())
            << c.what;
    }
    // The accepted six-character accented password is fine, and so is a name
    // of 60 accented characters (120 bytes) with zero-width spaces around it.
    std::string sixty;
    for (int i = 0; i < 60; ++i) sixty += "\u00E9";
    EXPECT_EQ(
        Call("register", RegisterFields("bia@example.com", "çãõéíú", "\u200B " + sixty + "\uFEFF"))
            .status,
        200);
    // Two rows prove that no refused case created a user. The second name is stored without the
    // zero-width characters and the space that were sent around it.
    EXPECT_EQ(Column("SELECT name FROM users ORDER BY id"),
              (std::vector<std::string>{"Ana", sixty}));
}

TEST_F(AuthTest, LoginRefusals) {
    ASSERT_EQ(Call("register", RegisterFields("ana@example.com", "segredo1")).status, 200);
    struct Case {
        const char* what;
        Json fields;
        int status;
        const char* type;
        const char* message;
    };
    const Case cases[] = {
        {"wrong password",
         {{"login", "ana@example.com"}, {"password", "segredo2"}},
         401,
         "WRONGPASSWORD",
         "Senha incorreta."},
        {"password in other case",
         {{"login", "ana@example.com"}, {"password", "SEGREDO1"}},
         401,
         "WRONGPASSWORD",
         "Senha incorreta."},
        {"unknown e-mail",
         {{"login", "zeca@example.com"}, {"password", "segredo1"}},
         404,
         "UNKNOWNEMAIL",
         "E-mail não cadastrado."},
        {"not an e-mail",
         {{"login", "ana"}, {"password", "segredo1"}},
         400,
         "INVALIDEMAIL",
         "E-mail inválido."},
        {"no password", {{"login", "ana@example.com"}}, 400, "BADREQUEST", nullptr},
    };
    for (const Case& c : cases) {
        auto reply = Call("login", c.fields);
        EXPECT_EQ(reply.status, c.status) << c.what;
        EXPECT_EQ(reply.body["type"], c.type) << c.what;
        // A null message in the table means that the wording is not fixed for that case.
        if (c.message) {
            EXPECT_EQ(reply.body["error"], c.message) << c.what;
        }
        // No refusal may carry a token, whatever else its body holds.
        EXPECT_FALSE(reply.body.contains("token")) << c.what;
    }
    // The e-mail matches whatever its capitals.
    EXPECT_EQ(Call("login", {{"login", " ANA@Example.com"}, {"password", "segredo1"}}).status, 200);
}

TEST_F(AuthTest, StoreKeepsNoSecretInClear) {
    const std::string token = RegisterAndLogin("ana@example.com", "segredo1");
    ASSERT_FALSE(token.empty());

    const auto hashes = Column("SELECT token_hash FROM sessions");
    ASSERT_EQ(hashes.size(), 1u);
    // A digest is as long as a token, 64 characters, so the size alone would not tell one from the
    // other.
    EXPECT_NE(hashes[0], token);
    EXPECT_EQ(hashes[0].size(), 64u);
    const auto passwords = Column("SELECT password_hash FROM users");
    ASSERT_EQ(passwords.size(), 1u);
    // Position 0 makes this a prefix check: the method is known beforehand, while the rest of the
    // value is not.
    EXPECT_EQ(passwords[0].rfind("pbkdf2-sha256$1000$", 0), 0u) << passwords[0];

    // Nothing in the file (main database and write-ahead log) holds the token
    // or the password.
    for (const char* name : {"vorn.db", "vorn.db-wal"}) {
        // The raw bytes are searched, not query results, so a copy left in a freed page would be
        // found too.
        std::ifstream in(DataDir() / name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(bytes.find(token), std::string::npos) << name;
        EXPECT_EQ(bytes.find("segredo1"), std::string::npos) << name;
    }
    // Nor does any log line.
    for (const std::string& line : LogLines()) {
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(line.find("segredo1"), std::string::npos) << line;
    }
}

TEST_F(AuthTest, FunctionNeedingUserRefusesMissingBadAndExpiredTokens) {
    const std::string token = RegisterAndLogin("ana@example.com", "segredo1");
    // These fields serve the refused calls and the accepted one. A refused call that changed the
    // password after all would make the later call fail, since segredo1 would no longer be the old
    // password.
    const Json fields{{"oldPassword", "segredo1"}, {"newPassword", "segredo2"}};
    struct Case {
        const char* what;
        std::string token;
    };
    // The changed token differs from the real one in its last digit alone: a 0 becomes 1, and
    // another digit becomes 0.
    const Case cases[] = {
        {"no token", ""},
        {"unknown token", std::string(64, 'a')},
        {"token with one digit changed", token.substr(0, 63) + (token[63] == '0' ? "1" : "0")},
        // What the store keeps must not open a session itself.
        {"the stored digest", server::Sha256::Hex(token)},
    };
    for (const Case& c : cases) {
        auto reply = Call("changePassword", fields, c.token);
        EXPECT_EQ(reply.status, 401) << c.what;
        EXPECT_EQ(reply.body["type"], "AUTH") << c.what;
        EXPECT_TRUE(reply.body["error"].is_string()) << c.what;
    }

    // A session unused for longer than the limit expires; use refreshes it.
    const int64_t day = 24LL * 60 * 60 * 1000;
    // One second inside the limit, where the token must still work.
    AdvanceClock(settings.sessionDays * day - 1000);
    auto ok = Call("changePassword", fields, token);
    EXPECT_EQ(ok.status, 200) << ok.raw.body;
    // Counted from the successful call just above, this is one millisecond past the limit.
    AdvanceClock(settings.sessionDays * day + 1);
    // The old password is the current one here, set by the call before, so the refusal can come
    // from the session alone.
    auto expired =
        Call("changePassword", {{"oldPassword", "segredo2"}, {"newPassword", "x12345"}}, token);
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.body["type"], "AUTH");
}

TEST_F(AuthTest, ChangePasswordChecksTheOldOneAndEndsOtherSessions) {
    // Two sign-ins give the account two sessions. The first makes the change, and the second shows
    // what happens to the others.
    const std::string first = RegisterAndLogin("ana@example.com", "segredo1");
    const std::string second =
        Call("login", {{"login", "ana@example.com"}, {"password", "segredo1"}}).body["token"];

    auto wrong =
        Call("changePassword", {{"oldPassword", "errada1"}, {"newPassword", "nova123"}}, first);
    EXPECT_EQ(wrong.status, 401);
    // The status is 401 as for a bad session, but the type differs: the session is good and the
    // old password is not.
    EXPECT_EQ(wrong.body["type"], "WRONGPASSWORD");
    // The old password is right this time, so the length of the new one is what gets refused.
    auto tooShort =
        Call("changePassword", {{"oldPassword", "segredo1"}, {"newPassword", "123"}}, first);
    EXPECT_EQ(tooShort.body["type"], "SHORTPASSWORD");

    ASSERT_EQ(
        Call("changePassword", {{"oldPassword", "segredo1"}, {"newPassword", "nova123"}}, first)
            .status,
        200);
    // The caller's session lives on; the other one is gone.
    EXPECT_EQ(
        Call("changePassword", {{"oldPassword", "nova123"}, {"newPassword", "nova456"}}, first)
            .status,
        200);
    // nova456 is the current password at this point, so AUTH can only mean that the second session
    // has ended.
    EXPECT_EQ(
        Call("changePassword", {{"oldPassword", "nova456"}, {"newPassword", "nova789"}}, second)
            .body["type"],
        "AUTH");
    EXPECT_EQ(Call("login", {{"login", "ana@example.com"}, {"password", "segredo1"}}).status, 401);
    // nova456 still opens a session, so the refused change to nova789 had no effect.
    EXPECT_EQ(Call("login", {{"login", "ana@example.com"}, {"password", "nova456"}}).status, 200);
}

TEST_F(AuthTest, RecoverPasswordMailsACodeThatResetsThePasswordOnce) {
    // Kept until after the reset, to show that a session opened before it no longer works.
    const std::string oldToken = RegisterAndLogin("ana@example.com", "segredo1");
    auto unknown = Call("recoverPassword", {{"login", "zeca@example.com"}});
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.body["type"], "UNKNOWNEMAIL");

    ASSERT_EQ(Call("recoverPassword", {{"login", "ANA@example.com"}}).status, 200);
    const std::string code = ResetCodeFromMail();
    // If no code could be read the test stops and prints the mail, since the steps below all need
    // the code.
    ASSERT_EQ(code.size(), 8u) << LastMail();
    // The request used other capitals, yet the mail is addressed to the e-mail as it was
    // registered.
    EXPECT_NE(LastMail().find("To: ana@example.com"), std::string::npos);
    // The code is not in the log, only where the mail went.
    for (const std::string& line : LogLines())
        EXPECT_EQ(line.find(code), std::string::npos) << line;

    // Picks a code that is certain to be wrong: all zeros, or all ones if the real code happens to
    // be all zeros.
    const std::string wrongCode = code == "00000000" ? "11111111" : "00000000";
    auto wrong = Call("resetPassword",
                      {{"login", "ana@example.com"}, {"code", wrongCode}, {"password", "nova123"}});
    // One wrong try does not use the code up; the same code is accepted further down.
    EXPECT_EQ(wrong.body["type"], "INVALIDCODE");
    // A bad new password is refused before the code is spent.
    auto shortOne =
        Call("resetPassword", {{"login", "ana@example.com"}, {"code", code}, {"password", "123"}});
    EXPECT_EQ(shortOne.body["type"], "SHORTPASSWORD");

    auto reset = Call("resetPassword",
                      {{"login", "ana@example.com"}, {"code", code}, {"password", "nova123"}});
    ASSERT_EQ(reset.status, 200) << reset.raw.body;
    EXPECT_EQ(Call("login", {{"login", "ana@example.com"}, {"password", "nova123"}}).status, 200);
    EXPECT_EQ(Call("login", {{"login", "ana@example.com"}, {"password", "segredo1"}}).status, 401);
    // Sessions opened with the old password are over.
    EXPECT_EQ(
        Call("changePassword", {{"oldPassword", "nova123"}, {"newPassword", "x123456"}}, oldToken)
            .body["type"],
        "AUTH");
    // The code was used up.
    auto reuse = Call("resetPassword",
                      {{"login", "ana@example.com"}, {"code", code}, {"password", "outra123"}});
    // The new password in this call is long enough, so the refusal comes from the spent code.
    EXPECT_EQ(reuse.body["type"], "INVALIDCODE");
}

TEST_F(AuthTest, ResetCodeExpiresAndWrongTriesOutliveNewCodes) {
    settings.resetRequests = 10;  // this test is about the tries, not the requests
    // Restarted so that the server works with the changed setting before the first request is
    // counted.
    Restart();
    ASSERT_EQ(Call("register", RegisterFields("ana@example.com", "segredo1")).status, 200);
    // Sends the same new password each time, so that replies differ by the code and by the tries
    // already made.
    auto reset = [&](const std::string& code) {
        return Call("resetPassword",
                    {{"login", "ana@example.com"}, {"code", code}, {"password", "nova123"}});
    };
    auto recover = [&] {
        AdvanceClock(1000);  // a new mail file name
        return Call("recoverPassword", {{"login", "ana@example.com"}});
    };
    // Widened before multiplying, because an int would overflow from 35,792 minutes on.
    const int64_t lifetime = int64_t(settings.resetCodeMinutes) * 60 * 1000;

    ASSERT_EQ(recover().status, 200);
    std::string code = ResetCodeFromMail();
    AdvanceClock(lifetime + 1);
    // The code is the right one but a millisecond too old, and gets the same answer as a wrong
    // one.
    EXPECT_EQ(reset(code).body["type"], "INVALIDCODE");

    // Three wrong tries, a new code, two more: five in all, and the account
    // is out of tries even with the right new code.
    ASSERT_EQ(recover().status, 200);
    code = ResetCodeFromMail();
    std::string wrongCode = code == "00000000" ? "11111111" : "00000000";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(reset(wrongCode).body["type"], "INVALIDCODE");
    ASSERT_EQ(recover().status, 200);
    code = ResetCodeFromMail();
    // Worked out again for the new code, which could by chance equal the wrong one used before.
    wrongCode = code == "00000000" ? "11111111" : "00000000";
    for (int i = 0; i < 2; ++i) EXPECT_EQ(reset(wrongCode).body["type"], "INVALIDCODE");
    auto locked = reset(code);
    EXPECT_EQ(locked.status, 429);
    EXPECT_EQ(locked.body["type"], "TOOMANYATTEMPTS");
    EXPECT_FALSE(locked.body.value("error", "").empty());
    // Asking for a new code does not give new tries, and sends no mail.
    const std::size_t mails = Mails();
    EXPECT_EQ(recover().body["type"], "TOOMANYATTEMPTS");
    // An unchanged count shows that the request was refused before a mail was written.
    EXPECT_EQ(Mails(), mails);
    // Once the live code has expired, a new code comes with fresh tries.
    AdvanceClock(lifetime);
    // The last code is now two seconds past its lifetime: recover() moved the clock by one second
    // for the refused request and by another for this one.
    ASSERT_EQ(recover().status, 200);
    EXPECT_EQ(reset(ResetCodeFromMail()).status, 200);
    EXPECT_EQ(Call("login", {{"login", "ana@example.com"}, {"password", "nova123"}}).status, 200);
}

TEST_F(AuthTest, ResetCodeRequestsAreLimitedPerAccountAndPerAddress) {
    // The limits are small and different so that each can be reached by itself: an account stops
    // after 2 requests and the address after 4, within an hour.
    settings.resetRequests = 2;
    settings.resetRequestsPerAddress = 4;
    settings.resetWindowMinutes = 60;
    Restart();
    for (const char* email : {"ana@example.com", "bia@example.com"}) {
        ASSERT_EQ(Call("register", RegisterFields(email, "segredo1")).status, 200);
    }
    auto recover = [&](const char* email) {
        AdvanceClock(1000);
        return Call("recoverPassword", {{"login", email}});
    };
    EXPECT_EQ(recover("ana@example.com").status, 200);
    EXPECT_EQ(recover("ana@example.com").status, 200);
    auto third = recover("ana@example.com");
    EXPECT_EQ(third.status, 429);
    EXPECT_EQ(third.body["type"], "TOOMANYATTEMPTS");
    // The text has to tell the user how long to wait, in minutes.
    EXPECT_NE(third.body.value("error", "").find("minutos"), std::string::npos) << third.raw.body;
    EXPECT_EQ(Mails(), 2u);
    // The address has made three requests; unknown addresses count too.
    EXPECT_EQ(recover("zeca@example.com").body["type"], "UNKNOWNEMAIL");
    // Ana's three requests, the refused one included, and the one for the unknown address make 4.
    // Bia's account has not asked for a code yet, so it is the address that holds this request
    // back.
    EXPECT_EQ(recover("bia@example.com").body["type"], "TOOMANYATTEMPTS");
    EXPECT_EQ(Mails(), 2u);
    // An hour after the last request counted, both may ask again.
    AdvanceClock(60 * 60 * 1000);
    EXPECT_EQ(recover("bia@example.com").status, 200);
    EXPECT_EQ(recover("ana@example.com").status, 200);
}

TEST_F(AuthTest, WrongResetCodesAreLimitedPerAddressAcrossAccounts) {
    settings.resetCodeTriesPerAddress = 3;
    settings.resetWindowMinutes = 5;  // shorter than the code's life
    Restart();
    const char* emails[] = {"ana@example.com", "bia@example.com"};
    for (const char* email : emails) {
        ASSERT_EQ(Call("register", RegisterFields(email, "segredo1")).status, 200);
    }
    auto guess = [&](const char* email) {
        return Call("resetPassword",
                    {{"login", email}, {"code", "12345678"}, {"password", "nova123"}});
    };
    ASSERT_EQ(Call("recoverPassword", {{"login", emails[0]}}).status, 200);
    // Gives bia's mail a later file name, so that it is the one ResetCodeFromMail() reads.
    AdvanceClock(1000);
    ASSERT_EQ(Call("recoverPassword", {{"login", emails[1]}}).status, 200);
    const std::string code = ResetCodeFromMail();  // bia's
    // A real code could by chance be the fixed guess, and the guess at bia's account would then
    // succeed.
    if (code == "12345678") GTEST_SKIP() << "the guess is the code";
    // Two guesses at one account and one at the other make three for the address, while neither
    // account has more than two.
    EXPECT_EQ(guess(emails[0]).body["type"], "INVALIDCODE");
    EXPECT_EQ(guess(emails[0]).body["type"], "INVALIDCODE");
    EXPECT_EQ(guess(emails[1]).body["type"], "INVALIDCODE");
    // Three wrong codes from this address: even bia's right one waits.
    auto held =
        Call("resetPassword", {{"login", emails[1]}, {"code", code}, {"password", "nova123"}});
    EXPECT_EQ(held.status, 429);
    EXPECT_EQ(held.body["type"], "TOOMANYATTEMPTS");
    // Five minutes free the address again while bia's code is still alive, so the call that was
    // just held back now succeeds unchanged.
    AdvanceClock(int64_t(settings.resetWindowMinutes) * 60 * 1000);
    EXPECT_EQ(Call("resetPassword", {{"login", emails[1]}, {"code", code}, {"password", "nova123"}})
                  .status,
              200);
}

TEST_F(AuthTest, FieldsAsAnAttackerSendsThem) {
    const std::string token = RegisterAndLogin("ana@example.com", "segredo1");
    const std::string huge(100'000, 'a');
    struct Case {
        const char* function;
        Json fields;
        const char* type;
    };
    // In each row one field has the wrong type or is far too long and the others are acceptable,
    // so BADREQUEST has a single cause.
    const Case cases[] = {
        {"login", {{"login", "ana@example.com"}, {"password", 123456}}, "BADREQUEST"},
        {"login",
         {{"login", "ana@example.com"}, {"password", Json::array({"segredo1"})}},
         "BADREQUEST"},
        {"login", {{"login", "ana@example.com"}, {"password", huge}}, "BADREQUEST"},
        {"login", {{"login", huge + "@example.com"}, {"password", "segredo1"}}, "BADREQUEST"},
        {"login", {{"login", Json{{"$ne", ""}}}, {"password", "segredo1"}}, "BADREQUEST"},
        {"login",
         {{"login", "ana@example.com"}, {"password", "segredo1"}, {"deviceId", huge}},
         "BADREQUEST"},
        {"recoverPassword", {{"login", true}}, "BADREQUEST"},
        {"resetPassword",
         {{"login", "ana@example.com"}, {"code", 12345678}, {"password", "nova123"}},
         "BADREQUEST"},
        {"resetPassword",
         {{"login", "ana@example.com"}, {"code", huge}, {"password", "nova123"}},
         "BADREQUEST"},
        {"changePassword", {{"oldPassword", "segredo1"}, {"newPassword", huge}}, "BADREQUEST"},
        {"changePassword", {{"oldPassword", nullptr}, {"newPassword", "nova123"}}, "BADREQUEST"},
    };
    for (const Case& c : cases) {
        // The token goes with each call because changePassword needs a session before its fields
        // matter.
        auto reply = Call(c.function, c.fields, token);
        // Cut to 80 characters, as some rows hold a value of 100,000.
        EXPECT_EQ(reply.body["type"], c.type) << c.function << " " << c.fields.dump().substr(0, 80);
        EXPECT_FALSE(reply.body.value("error", "").empty()) << c.function;
        EXPECT_FALSE(reply.body.contains("token")) << c.function;
    }
    // changePassword acts on the session's user only: a user id sent along
    // changes nothing of the other account.
    ASSERT_EQ(Call("register", RegisterFields("bia@example.com", "segredo2")).status, 200);
    const int64_t biaId =
        Call("login", {{"login", "bia@example.com"}, {"password", "segredo2"}}).body["id"];
    // segredo2 is bia's password but the session is ana's. WRONGPASSWORD shows that the old
    // password was compared with ana's, and that the ids sent along did not redirect the change.
    EXPECT_EQ(Call("changePassword",
                   {{"oldPassword", "segredo2"},
                    {"newPassword", "nova123"},
                    {"id", biaId},
                    {"userId", biaId}},
                   token)
                  .body["type"],
              "WRONGPASSWORD");
    EXPECT_EQ(Call("login", {{"login", "bia@example.com"}, {"password", "segredo2"}}).status, 200);
}

}  // namespace
}  // namespace server_test
