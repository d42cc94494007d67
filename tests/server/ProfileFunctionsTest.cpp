// The profile's server side: the profile fields of "updateUser" with their
// checks, the picture a device sends, the contact message ("sendMessage")
// and the promotion ("getPromotions"), each also as an attacker would try.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "server/util/Base64.h"
#include "tests/server/ServerFixture.h"

namespace server_test {
namespace {

namespace fs = std::filesystem;

// Bytes that start as a JPEG does, as much as the server looks at.
std::string Jpeg(std::size_t size, char fill = 'x') {
    // The header is part of `size`: Jpeg(100) has these 4 bytes and 96 of `fill`. A different
    // `fill` makes a different picture of the same length.
    std::string bytes = "\xFF\xD8\xFF\xE0";
    bytes.resize(size, fill);
    return bytes;
}
// The leading "#" marks picture data sent by the device, as opposed to the address of a picture
// already stored.
std::string Picture(const std::string& bytes) {
    return "#" + server::Base64::Encode(bytes);
}

// With the error_code a missing folder gives an empty list and no exception, so tests can ask
// before anything was ever written. The order is unspecified, hence files[0] is used only after
// the count was found to be 1.
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) files.push_back(entry.path());
    return files;
}

// Binary mode keeps line ends and arbitrary bytes as they are, which the comparison with an
// uploaded picture needs. A file that cannot be opened reads as empty.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Gives each test a registered account for Ana and a token to call with.
class ProfileFunctionsTest : public ServerFixture {
  protected:
    void SetUp() override {
        // The base goes first because registering already calls the server.
        ServerFixture::SetUp();
        token = RegisterAndLogin("ana@example.com");
    }
    // Logs in anew and takes the user from that reply, so tests compare what was stored and not
    // just what updateUser echoed. The token from SetUp keeps working after these logins.
    Json SignedInUser() {
        return Call("login", {{"login", "ana@example.com"}, {"password", "segredo1"}}).body["user"];
    }
    // Contact messages end up here, one file for each.
    fs::path Outbox() const { return DataDir() / "outbox"; }

    std::string token;
};

TEST_F(ProfileFunctionsTest, TakesTheProfileFieldsWithinTheirRules) {
    // Read once, so that the date sent, the date expected and the upper limit all rest on the same
    // moment.
    const int64_t now = now_.load();
    struct Case {
        const char* what;
        Json fields;
        const char* field;
        Json stored;
    };
    // The rows run in order on one account, and the last depends on the one before: null must
    // leave the date that "born right now" stored. Dates are milliseconds from 1970, so earlier
    // ones are negative. The 1900 row is the earliest accepted; one millisecond less is refused in
    // the next test.
    const Case cases[] = {
        {"a state code", {{"state", "SP"}}, "state", "SP"},
        {"abroad", {{"state", "Estrangeiro"}}, "state", "Estrangeiro"},
        {"a gender option", {{"gender", "Feminino"}}, "gender", "Feminino"},
        {"no gender chosen", {{"gender", "Others"}}, "gender", "Others"},
        {"a city, trimmed", {{"city", "  São José dos Campos "}}, "city", "São José dos Campos"},
        {"an emptied city", {{"city", ""}}, "city", ""},
        {"a birth date", {{"birth_date", 946684800000}}, "birth_date", 946684800000},
        {"born on 1900-01-01", {{"birth_date", -2208988800000}}, "birth_date", -2208988800000},
        {"born right now", {{"birth_date", now}}, "birth_date", now},
        {"null leaves the date", {{"birth_date", nullptr}}, "birth_date", now},
    };
    for (const Case& c : cases) {
        auto reply = Call("updateUser", c.fields, token);
        ASSERT_EQ(reply.status, 200) << c.what << reply.raw.body;
        EXPECT_EQ(reply.body[c.field], c.stored) << c.what;
        EXPECT_EQ(SignedInUser()[c.field], c.stored) << "stored: " << c.what;
    }
}

TEST_F(ProfileFunctionsTest, RefusesProfileFieldsOutsideTheirRulesAndChangesNothing) {
    // Gives the fields known values first, so that a wrongly accepted change would show up in the
    // comparison with `before`.
    ASSERT_EQ(
        Call("updateUser", {{"state", "RJ"}, {"city", "Niterói"}, {"name", "Ana"}}, token).status,
        200);
    const Json before = SignedInUser();
    struct Case {
        const char* what;
        Json fields;
    };
    // Several rows sit just past a limit: a city of 61 characters, a date one millisecond before
    // 1900. The last row pairs a valid city with an invalid state to show that a call is taken
    // whole or not at all.
    const Case cases[] = {
        {"a state not in the list", {{"state", "XX"}}},
        {"a state name instead of its code", {{"state", "São Paulo"}}},
        {"a lower-case code", {{"state", "sp"}}},
        {"a state of the wrong kind", {{"state", 35}}},
        {"a huge state", {{"state", std::string(100000, 'S')}}},
        {"an unknown gender", {{"gender", "Robô"}}},
        {"a city too long", {{"city", std::string(61, 'a')}}},
        {"a city with a line break", {{"city", "Rio\nde Janeiro"}}},
        {"a city of the wrong kind", {{"city", Json::array({"Rio"})}}},
        {"a birth date in the future", {{"birth_date", now_.load() + 86400000}}},
        {"a birth date before 1900", {{"birth_date", -2208988800001}}},
        {"a birth date as text", {{"birth_date", "01/01/2000"}}},
        {"a huge birth date", {{"birth_date", 1e300}}},
        {"a good field beside a bad one", {{"city", "Recife"}, {"state", "ZZ"}}},
    };
    for (const Case& c : cases) {
        auto reply = Call("updateUser", c.fields, token);
        EXPECT_EQ(reply.status, 400) << c.what << reply.raw.body;
        EXPECT_EQ(reply.body["type"], "BADREQUEST") << c.what;
        EXPECT_TRUE(reply.body["error"].is_string()) << c.what;
        // Compares the whole record, so a change to a field the row does not mention would be
        // noticed as well.
        EXPECT_EQ(SignedInUser(), before) << "unchanged: " << c.what;
    }
}

TEST_F(ProfileFunctionsTest, TheFieldsOfAnotherUserCannotBeReached) {
    const std::string other = RegisterAndLogin("bia@example.com", "segredo1", "Bia");
    const Json bia = Call("login", {{"login", "bia@example.com"}, {"password", "segredo1"}}).body;
    // An id in the fields is not the account's: the token is.
    auto reply = Call("updateUser", {{"id", bia["user"]["id"]}, {"city", "Manaus"}}, token);
    ASSERT_EQ(reply.status, 200) << reply.raw.body;
    // The e-mail in the reply tells whose record was changed: the token's owner, although the
    // fields carried Bia's id.
    EXPECT_EQ(reply.body["email"], "ana@example.com");
    EXPECT_EQ(reply.body["city"], "Manaus");
    const Json after = Call("login", {{"login", "bia@example.com"}, {"password", "segredo1"}}).body;
    // Bia never set a city, so it must still be null.
    EXPECT_EQ(after["user"]["city"], nullptr);
    EXPECT_EQ(Call("updateUser", {{"city", "Manaus"}}).body["type"], "AUTH");
}

TEST_F(ProfileFunctionsTest, TheWholeRecordSentBackKeepsItsProfile) {
    ASSERT_EQ(Call("updateUser",
                   {{"state", "BA"}, {"gender", "Masculino"}, {"birth_date", 631152000000}}, token)
                  .status,
              200);
    // The record also holds fields a profile form does not edit, such as the id and the e-mail.
    // Sending them back must be accepted and change nothing.
    const Json record = SignedInUser();
    auto reply = Call("updateUser", record, token);
    ASSERT_EQ(reply.status, 200) << reply.raw.body;
    EXPECT_EQ(reply.body, record);
}

TEST_F(ProfileFunctionsTest, APictureFromTheDeviceBecomesAServedFile) {
    const std::string first = Jpeg(2000, 'a');
    auto reply = Call("updateUser", {{"thumbnail", Picture(first)}}, token);
    ASSERT_EQ(reply.status, 200) << reply.raw.body;
    const std::string path = reply.body["thumbnail"];
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(path.rfind("/thumbs/", 0), 0u) << path;
    // The stored address is relative to /resources, where the picture is served byte for byte.
    TestReply served = Client().Get("/resources" + path);
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, first);

    // The record sent back with that address keeps the picture.
    EXPECT_EQ(Call("updateUser", SignedInUser(), token).body["thumbnail"], path);

    // A new picture replaces the file; the old one goes.
    const std::string second = Jpeg(3000, 'b');
    auto again = Call("updateUser", {{"thumbnail", Picture(second)}}, token);
    ASSERT_EQ(again.status, 200) << again.raw.body;
    // The address changes with the picture, so the old one cannot go on showing stale content.
    EXPECT_NE(again.body["thumbnail"], path);
    EXPECT_EQ(Client().Get("/resources" + path).status, 404);
    const auto files = FilesIn(ContentDir() / "thumbs");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(ReadAll(files[0]), second);
}

TEST_F(ProfileFunctionsTest, AFloodOfPicturesIsRefusedUntilTheWindowPasses) {
    // The fill runs from 'a' to 'j', which makes ten different pictures. This matters because
    // sending back the stored one does not count as an upload.
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(
            Call("updateUser", {{"thumbnail", Picture(Jpeg(100, char('a' + i)))}}, token).status,
            200)
            << i;
    }
    const Json before = SignedInUser();
    // Carries a harmless city beside the picture; the comparison below shows that the limit turns
    // down both.
    auto eleventh =
        Call("updateUser", {{"thumbnail", Picture(Jpeg(100, 'z'))}, {"city", "Belém"}}, token);
    EXPECT_EQ(eleventh.status, 429);
    EXPECT_EQ(eleventh.body["type"], "TOOMANYREQUESTS");
    EXPECT_EQ(SignedInUser(), before) << "nothing of the call is taken";
    // The same picture sent back is no new upload; other fields still change.
    EXPECT_EQ(
        Call("updateUser", {{"thumbnail", before["thumbnail"]}, {"city", "Belém"}}, token).status,
        200);
    EXPECT_EQ(FilesIn(ContentDir() / "thumbs").size(), 1u) << "only the last picture is kept";
    // One hour and one millisecond, just past the window in which the ten uploads were counted.
    AdvanceClock(60 * 60 * 1000 + 1);
    EXPECT_EQ(Call("updateUser", {{"thumbnail", Picture(Jpeg(100, 'y'))}}, token).status, 200);
}

TEST_F(ProfileFunctionsTest, RefusesPicturesThatAreNotTheDevicesOwnJpeg) {
    const Json before = SignedInUser();
    struct Case {
        const char* what;
        Json thumbnail;
    };
    // An address is accepted only if it is the one the account already has, so even a well-formed
    // path in the thumbs folder is refused. The size limit applies to the decoded bytes: 256 << 10
    // is 262144, and the row sends one more. The 600000 letters would decode to 450000 bytes.
    const Case cases[] = {
        {"another address", "https://example.com/someone-else.jpg"},
        {"a made-up file of the folder", "/thumbs/1-0011223344556677.jpg"},
        {"a path out of the folder", "/../../data/store.db"},
        {"not Base64", "#***"},
        {"a PNG", Picture(std::string("\x89PNG\r\n\x1a\n", 8) + std::string(100, 'p'))},
        {"too big", Picture(Jpeg((256 << 10) + 1))},
        {"far too big for the field", "#" + std::string(600000, 'A')},
        {"of the wrong kind", 7},
    };
    for (const Case& c : cases) {
        auto reply = Call("updateUser", {{"thumbnail", c.thumbnail}}, token);
        EXPECT_EQ(reply.status, 400) << c.what << reply.raw.body;
        EXPECT_EQ(SignedInUser(), before) << c.what;
    }
    // Refused pictures must leave no file behind either.
    EXPECT_TRUE(FilesIn(ContentDir() / "thumbs").empty());
}

TEST_F(ProfileFunctionsTest, AContactMessageGoesToTheOutbox) {
    // The reply address has spaces around it, and the mail below must hold it trimmed.
    auto reply = Call("sendMessage",
                      {{"mail", " ana.resposta@example.com "},
                       {"message", "O jogo travou na liga.\nPodem ver?"},
                       {"deviceId", "device-1"}},
                      token);
    ASSERT_EQ(reply.status, 200) << reply.raw.body;
    const auto files = FilesIn(Outbox());
    ASSERT_EQ(files.size(), 1u);
    const std::string mail = ReadAll(files[0]);
    // The mail has to begin with exactly these two header lines. The addresses and the device
    // follow in the body.
    EXPECT_EQ(mail.rfind("To: operadores\nSubject: Mensagem de contato do app\n", 0), 0u) << mail;
    EXPECT_NE(mail.find("E-mail para resposta: ana.resposta@example.com\n"), std::string::npos);
    EXPECT_NE(mail.find("E-mail da conta: ana@example.com\n"), std::string::npos);
    EXPECT_NE(mail.find("Aparelho: device-1\n"), std::string::npos);
    EXPECT_NE(mail.find("O jogo travou na liga.\nPodem ver?"), std::string::npos);
    // A null device id is taken too.
    EXPECT_EQ(Call("sendMessage",
                   {{"mail", "a@example.com"}, {"message", "oi"}, {"deviceId", nullptr}}, token)
                  .status,
              200);
    // Looks for a word from the message in each log line, after both messages were sent.
    for (const std::string& line : LogLines()) {
        EXPECT_EQ(line.find("travou"), std::string::npos) << "the text stays out of the log";
    }
}

TEST_F(ProfileFunctionsTest, RefusesContactMessagesOutsideTheRules) {
    struct Case {
        const char* what;
        Json fields;
        bool signedIn;
        const char* type;
    };
    // The refusal type depends on what is wrong: no account gives AUTH, an unusable address
    // INVALIDEMAIL, the rest BADREQUEST. A line break in the address would start a new header line
    // in the mail, so it is refused as an address. A message of 2001 characters is too long, and
    // one of blanks only counts as missing.
    const Case cases[] = {
        {"signed out", {{"mail", "a@example.com"}, {"message", "oi"}}, false, "AUTH"},
        {"no e-mail", {{"message", "oi"}}, true, "BADREQUEST"},
        {"not an e-mail", {{"mail", "ana"}, {"message", "oi"}}, true, "INVALIDEMAIL"},
        {"a header in the e-mail",
         {{"mail", "a@example.com\nBcc: b@example.com"}, {"message", "oi"}},
         true,
         "INVALIDEMAIL"},
        {"a blank message", {{"mail", "a@example.com"}, {"message", " \n "}}, true, "BADREQUEST"},
        {"a message too long",
         {{"mail", "a@example.com"}, {"message", std::string(2001, 'a')}},
         true,
         "BADREQUEST"},
        {"a huge message",
         {{"mail", "a@example.com"}, {"message", std::string(900000, 'a')}},
         true,
         "BADREQUEST"},
        {"a message of the wrong kind",
         {{"mail", "a@example.com"}, {"message", Json::object()}},
         true,
         "BADREQUEST"},
        {"a control character",
         {{"mail", "a@example.com"}, {"message", "o\x01i"}},
         true,
         "BADREQUEST"},
        {"a device id of the wrong kind",
         {{"mail", "a@example.com"}, {"message", "oi"}, {"deviceId", 12}},
         true,
         "BADREQUEST"},
    };
    for (const Case& c : cases) {
        // An empty token makes the call as someone not signed in.
        auto reply = Call("sendMessage", c.fields, c.signedIn ? token : "");
        // The statuses differ between the kinds of refusal, so only the error range is checked
        // here and the type does the telling.
        EXPECT_GE(reply.status, 400) << c.what;
        EXPECT_EQ(reply.body["type"], c.type) << c.what << reply.raw.body;
    }
    EXPECT_TRUE(FilesIn(Outbox()).empty());
}

TEST_F(ProfileFunctionsTest, AFloodOfMessagesIsRefusedUntilTheWindowPasses) {
    const Json fields = {{"mail", "a@example.com"}, {"message", "oi"}};
    // The same text each time: repeats count towards the limit like new messages.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(Call("sendMessage", fields, token).status, 200) << i;
    auto sixth = Call("sendMessage", fields, token);
    EXPECT_EQ(sixth.status, 429);
    EXPECT_EQ(sixth.body["type"], "TOOMANYREQUESTS");
    // Another account is not held up by the first one's flood.
    const std::string other = RegisterAndLogin("bia@example.com");
    EXPECT_EQ(Call("sendMessage", fields, other).status, 200);
    AdvanceClock(60 * 60 * 1000 + 1);
    EXPECT_EQ(Call("sendMessage", fields, token).status, 200);
    // Five from the first burst, one from the other account and one after the window make 7; the
    // refused sixth wrote nothing.
    EXPECT_EQ(FilesIn(Outbox()).size(), 7u);
}

TEST_F(ProfileFunctionsTest, ThePromotionOfTheShippedContentWhileItLasts) {
    auto reply = Call("getPromotions", nullptr, token);
    ASSERT_EQ(reply.status, 200) << reply.raw.body;
    EXPECT_EQ(reply.body["name"], "QUERO PARTICIPAR");
    EXPECT_EQ(reply.body["image"], "/promotions/1.png");
    EXPECT_EQ(reply.body["link"].get<std::string>().rfind("https://", 0), 0u);
    EXPECT_EQ(Client().Get("/resources/promotions/1.png").status, 200);
    EXPECT_EQ(Call("getPromotions", nullptr).body["type"], "AUTH");

    const fs::path seed = CopySeed();
    // Replaces the promotions in a copy of the seed with one that ended one second into 1970. The
    // stream is a temporary and closes at the end of this statement, so the file is complete
    // before the restart reads it.
    std::ofstream(seed / "catalog" / "promotions.json")
        << R"([{"name": "Antiga", "image": "/promotions/1.png", "link": "https://example.com/a",
               "dateStart": 0, "dateEnd": 1000}])";
    Restart();
    // Signs in again to have a token issued by the restarted server.
    token = Call("login", {{"login", "ana@example.com"}, {"password", "segredo1"}}).body["token"];
    auto over = Call("getPromotions", nullptr, token);
    // With no current promotion the reply is a 404 carrying a text to show, not an empty success.
    EXPECT_EQ(over.status, 404);
    EXPECT_EQ(over.body["error"], "Nenhuma promoção no momento. Volte em breve!");
}

}  // namespace
}  // namespace server_test
