/*
 * Tests the catalog from both ends: what a signed-in player receives from a running server, and
 * which seed files the loader refuses. The reply tests ask for a session restore and compare its
 * categories, sponsors, journeys, cards and pop-up with the shipped seed or with each other. To
 * see a changed catalog, a test edits a copy of the seed, restarts the server and restores again,
 * in that order. The refusal tests skip the request: they load a damaged folder directly, or start
 * a second server on it.
 */
#include "server/content/Catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

#include "server/content/SeedError.h"
#include "tests/server/ServerFixture.h"

namespace server_test {
namespace {

constexpr int64_t kFar = 4'102'444'799'000;  // 2099-12-31T23:59:59Z

// Sent as returnInfos with each restore. The tests read categories, sponsors, publicJourneys,
// popup and cards from the reply by these same names, so dropping one here breaks the tests that
// use it.
const Json kSessionRestore = {{"user", 1},      {"dailyBonus", 1}, {"popup", 1},
                              {"cards", 1},     {"scores", 1},     {"categories", 1},
                              {"questions", 1}, {"sponsors", 1},   {"publicJourneys", 1}};

// A file that cannot be opened gives parse no input, which it reports by throwing, so a wrong path
// ends the test instead of passing as an empty value.
Json ReadJson(const std::filesystem::path& file) {
    return Json::parse(std::ifstream(file));
}

void WriteJson(const std::filesystem::path& file, const Json& value) {
    std::ofstream(file, std::ios::binary) << value.dump(2);
}

class CatalogTest : public ServerFixture {
  protected:
    // Signs in a new player and returns the whole reply body. A status other than 200 is recorded
    // as a failure with the raw body, but the body is still returned, so later checks may fail as
    // a consequence.
    Json Restore() {
        // The counter goes up before use, giving ana1, ana2 and so on. A test can therefore
        // restore several times, even across restarts, without registering the same account twice.
        const std::string token =
            RegisterAndLogin("ana" + std::to_string(++users_) + "@example.com");
        auto reply =
            Call("userProgress",
                 {{"progressList", Json::array()}, {"returnInfos", kSessionRestore}}, token);
        EXPECT_EQ(reply.status, 200) << reply.raw.body;
        return reply.body;
    }

    // Edits one catalog file of a copy of the shipped seed.
    void Edit(const char* file, const std::function<void(Json&)>& change) {
        // Only the first edit in a test makes the copy. Later edits work on that same copy and add
        // up: a change to sponsors.json is still there when cards.json is edited afterwards.
        if (seed_.empty()) seed_ = CopySeed();
        Json content = ReadJson(seed_ / "catalog" / file);
        change(content);
        WriteJson(seed_ / "catalog" / file, content);
    }

    std::filesystem::path seed_;
    int users_ = 0;
};

TEST_F(CatalogTest, CategoriesAreTheFourteenDefaultsWithTheirColoursAndIcons) {
    struct Expected {
        const char* name;
        const char* color;
    };
    const Expected expected[] = {
        {"Atualidades", "fdb03e"},
        {"Bem-estar e Ambiente", "97cb61"},
        {"Cidadania e Direitos", "7078e8"},
        {"Educação e Cultura", "b3215e"},
        {"Enem - Ciências da Natureza", "7ccc58"},
        {"Enem - Ciências Humanas", "e02a28"},
        {"Enem - Linguagens e Códigos", "ff8214"},
        {"Enem - Matemática", "840862"},
        {"Esportes", "17a0a3"},
        {"Filmes e Séries", "c12e2d"},
        {"Lumeo Fãs", "5b62ff"},
        {"Jogos", "34aadd"},
        {"Música", "fb8127"},
        {"Tecnologia e Negócios", "2e6ffc"},
    };
    const Json categories = Restore()["categories"];
    ASSERT_TRUE(categories.is_object());
    // Stops the test on a different count, because the loop below uses the id to index the
    // expected table and would otherwise run past its end.
    ASSERT_EQ(categories.size(), std::size(expected));
    int id = 0;
    for (const auto& [key, record] : categories.items()) {
        ++id;
        // Keys are text, and sorted as text "10" would come straight after "1". Comparing each key
        // with a running number proves that the order is numeric: 1, 2, 3 up to 14.
        EXPECT_EQ(key, std::to_string(id)) << "in id order";
        EXPECT_EQ(record["id"], id);
        EXPECT_EQ(record["name"], expected[id - 1].name);
        EXPECT_EQ(record["color"], expected[id - 1].color);
        EXPECT_EQ(record["icon"], "/categories/" + std::to_string(id) + ".png");
    }
}

TEST_F(CatalogTest, SponsorsIntroductionsJourneysAndCardsHaveTheFieldsTheClientReads) {
    const Json answer = Restore();
    const Json& sponsors = answer["sponsors"];
    const Json& journeys = answer["publicJourneys"];
    // An empty list would let the loop below pass without checking anything; the same reason holds
    // for the journey items and the introductions.
    ASSERT_FALSE(sponsors.empty());
    for (const Json& s : sponsors) {
        for (const char* key : {"name", "pin", "type", "color", "thumbnail"}) {
            EXPECT_TRUE(s[key].is_string()) << key << " " << s;
        }
        EXPECT_GT(s["dateEnd"].get<int64_t>(), now_.load());
        // A sponsor of this type points to its journey group by title, held in the pin field, so
        // renaming a group means changing the sponsor too.
        if (s["type"] == "publicJourney") {
            const bool found = std::any_of(journeys.begin(), journeys.end(),
                                           [&](const Json& g) { return g["title"] == s["pin"]; });
            EXPECT_TRUE(found) << "a public journey group titled " << s["pin"];
        }
        // categoryId is a number, while the categories object is keyed by text, hence the
        // conversion: 3 is looked up as "3".
        if (s["type"] == "category") {
            EXPECT_TRUE(answer["categories"].contains(std::to_string(s["categoryId"].get<int>())));
        }
        // The pages are optional: a sponsor without infos gives an empty array and the loop is
        // skipped.
        for (const Json& page : s.value("infos", Json::array())) {
            EXPECT_TRUE(page["text"].is_string() && page["img"].is_string()) << page;
        }
    }
    for (const Json& g : journeys) {
        EXPECT_TRUE(g["thumbnail"].is_string() && g["color"].is_string()) << g;
        ASSERT_FALSE(g["items"].empty());
        for (const Json& item : g["items"]) {
            EXPECT_EQ(item["pin"].get<std::string>().size(), 6u) << item;
            EXPECT_TRUE(item["type"] == "quiz" || item["type"] == "journey") << item;
            EXPECT_TRUE(item["name"].is_string()) << item;
        }
    }

    // The introductions ride inside the pop-up record.
    const Json& intros = answer["popup"]["sponsorIntros"];
    ASSERT_FALSE(intros.empty());
    for (const Json& intro : intros) {
        EXPECT_TRUE(intro["img"].is_string() && intro["key"].is_string()) << intro;
        EXPECT_GT(intro["timeShowMs"].get<int64_t>(), 0);
        EXPECT_GT(intro["dateEnd"].get<int64_t>(), now_.load());
    }

    const Json& cards = answer["cards"];
    ASSERT_GE(cards.size(), 20u);
    std::set<int64_t> ids;
    for (const Json& card : cards) {
        // insert reports false in second when the id is already in the set, so a repeated card id
        // fails here and prints the card.
        EXPECT_TRUE(ids.insert(card["id"].get<int64_t>()).second) << card;
        EXPECT_FALSE(card["title"].get<std::string>().empty());
        // rfind with position 0 can match only at the very start, which makes it a prefix test;
        // the same form checks the link below.
        EXPECT_EQ(card["description"].get<std::string>().rfind("Você sabia? ", 0), 0u) << card;
        EXPECT_EQ(card["link"].get<std::string>().rfind("https://", 0), 0u) << card;
    }
    // The version is computed again from the cards as received, which ties the number to the
    // content delivered with it.
    EXPECT_EQ(answer["cardVersion"], server::Catalog::VersionOf(cards));
}

TEST_F(CatalogTest, EveryPictureTheCatalogNamesIsServed) {
    const Json answer = Restore();
    std::vector<std::string> paths;
    for (const auto& [id, c] : answer["categories"].items()) paths.push_back(c["icon"]);
    for (const Json& s : answer["sponsors"]) paths.push_back(s["thumbnail"]);
    for (const Json& g : answer["publicJourneys"]) paths.push_back(g["thumbnail"]);
    for (const Json& i : answer["popup"]["sponsorIntros"]) paths.push_back(i["img"]);
    for (const Json& c : answer["cards"]) paths.push_back(c["image"]);
    paths.push_back(answer["popup"]["image"]);
    for (const std::string& path : paths) {
        // The paths are joined directly to "/resources", so the leading slash is what separates
        // the two parts.
        ASSERT_EQ(path.front(), '/') << path;
        auto reply = Client().Get("/resources" + path);
        EXPECT_EQ(reply.status, 200) << path;
        EXPECT_EQ(reply.Header("content-type"), "image/png") << path;
        // Compares the eight-byte PNG signature, so a body that is not a PNG fails even if its
        // content type says image/png.
        EXPECT_EQ(reply.body.substr(0, 8), "\x89PNG\r\n\x1a\n") << path;
    }
}

TEST_F(CatalogTest, CardVersionChangesWithTheCardsOnly) {
    const Json first = Restore();
    const int64_t version = first["cardVersion"];
    // The version must be above 1 and fit a signed 32-bit integer, whose largest value is
    // 2147483647.
    EXPECT_GE(version, 2);
    EXPECT_LT(version, int64_t(1) << 31);

    Edit("sponsors.json", [](Json& sponsors) { sponsors[0]["name"] = "Outro nome"; });
    Restart();
    EXPECT_EQ(Restore()["cardVersion"], version) << "another file changed";

    // The sponsor edit is still in the seed copy, but it was just shown to leave the version
    // alone, so a difference now comes from the card text.
    Edit("cards.json", [](Json& cards) { cards[0]["description"] = "Você sabia? Outro texto."; });
    Restart();
    const Json changed = Restore();
    EXPECT_NE(changed["cardVersion"], version);
    EXPECT_EQ(changed["cards"][0]["description"], "Você sabia? Outro texto.");
}

TEST_F(CatalogTest, EndedEntriesAreLeftOutAndTheAnnouncementKeepsToItsWindow) {
    const Json shipped = Restore();
    EXPECT_EQ(shipped["popup"]["key"], "boas-vindas-servidor-referencia");
    // A link on this server is sent as a full address for the device's browser.
    EXPECT_EQ(shipped["popup"]["link"], server_->PublicUrl() + "/privacidade");

    // One millisecond before the current test time, the smallest step that makes an entry already
    // ended.
    const int64_t past = now_.load() - 1;
    Edit("sponsors.json", [&](Json& sponsors) { sponsors[0]["dateEnd"] = past; });
    Edit("sponsorIntros.json", [&](Json& intros) { intros[0]["dateEnd"] = past; });
    Edit("popup.json", [&](Json& popup) { popup["dateStart"] = now_.load() + 60'000; });
    Restart();
    const Json answer = Restore();
    EXPECT_EQ(answer["sponsors"].size(), shipped["sponsors"].size() - 1);
    // The count alone would not show which sponsor went; the new first id must differ because
    // entry 0 was the one that ended.
    EXPECT_NE(answer["sponsors"][0]["id"], shipped["sponsors"][0]["id"]);
    EXPECT_EQ(answer["popup"]["sponsorIntros"].size(),
              shipped["popup"]["sponsorIntros"].size() - 1);
    // The popup object is still sent, since it carries the introductions; only the announcement's
    // own fields are absent before dateStart.
    EXPECT_FALSE(answer["popup"].contains("key")) << "not started yet";

    // The step matches the 60'000 put into dateStart above. There is no restart, so the window has
    // to be judged when a player asks, not once at loading.
    AdvanceClock(60'000);
    EXPECT_EQ(Restore()["popup"]["key"], "boas-vindas-servidor-referencia");
}

TEST_F(CatalogTest, AMalformedCatalogFileIsRefusedNamingIt) {
    struct Case {
        const char* what;
        const char* file;
        std::function<void(Json&)> change;
    };
    // The edits rely on the order of the shipped lists: entry 0 of the sponsors needs a journey
    // group and entry 1 a category, so reordering that file can turn a case into a harmless
    // change. For a broken reference, the file expected in the message is the one holding the
    // reference, not the one it points to.
    const Case cases[] = {
        {"colour not hexadecimal", "categories.json", [](Json& c) { c[0]["color"] = "vermelho"; }},
        {"category id 0", "categories.json", [](Json& c) { c[0]["id"] = 0; }},
        {"the same category twice", "categories.json", [](Json& c) { c[1]["id"] = 1; }},
        {"unknown sponsor type", "sponsors.json", [](Json& s) { s[0]["type"] = "banner"; }},
        {"sponsor of a missing category", "sponsors.json",
         [](Json& s) { s[1]["categoryId"] = 99; }},
        {"sponsor without its journey group", "sponsors.json",
         [](Json& s) { s[0]["pin"] = "Trilha nenhuma"; }},
        {"sponsor without an end", "sponsors.json", [](Json& s) { s[0].erase("dateEnd"); }},
        {"introduction shown for no time", "sponsorIntros.json",
         [](Json& i) { i[0]["timeShowMs"] = 0; }},
        {"introduction of a missing sponsor", "sponsorIntros.json",
         [](Json& i) { i[0]["sponsorId"] = 99; }},
        {"journey item with a long pin", "publicJourneys.json",
         [](Json& g) { g[0]["items"][0]["pin"] = "ABCDEFG"; }},
        {"card picture not a path", "cards.json", [](Json& c) { c[0]["image"] = "cards/1.png"; }},
        {"card picture climbing out", "cards.json", [](Json& c) { c[0]["image"] = "/../x.png"; }},
        {"card link not a web address", "cards.json",
         [](Json& c) { c[0]["link"] = "javascript:alert(1)"; }},
        {"card without text", "cards.json", [](Json& c) { c[0]["description"] = ""; }},
        {"list where a list belongs", "cards.json", [](Json& c) { c = Json::object(); }},
        {"announcement without dates", "popup.json", [](Json& p) { p.erase("dateEnd"); }},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps one damaged file from causing the refusal expected of
        // the next.
        TempFolder folder;
        std::filesystem::copy(server::ServerSettings::DefaultSeedDir() / "catalog", folder.Path());
        Json content = ReadJson(folder.Path() / c.file);
        c.change(content);
        WriteJson(folder.Path() / c.file, content);
        // Written as try and catch because the message matters too: it must contain the name of
        // the edited file. An accepted file is recorded as a failure and the remaining cases still
        // run.
        try {
            server::Catalog::Load(folder.Path());
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const server::SeedError& e) {
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
        }
    }

    TempFolder folder;
    // A folder that does not exist gives an empty catalog, while one that exists but lacks
    // cards.json is refused below.
    EXPECT_TRUE(server::Catalog::Load(folder.Path() / "none").Categories().empty());
    std::filesystem::copy(server::ServerSettings::DefaultSeedDir() / "catalog", folder.Path());
    std::filesystem::remove(folder.Path() / "cards.json");
    EXPECT_THROW(server::Catalog::Load(folder.Path()), server::SeedError);
    // The announcement is the one optional file.
    std::filesystem::copy(server::ServerSettings::DefaultSeedDir() / "catalog" / "cards.json",
                          folder.Path());
    // The cards were put back just before, so the announcement is the only file absent in this
    // last load.
    std::filesystem::remove(folder.Path() / "popup.json");
    EXPECT_TRUE(server::Catalog::Load(folder.Path()).Announcement(0).is_null());
}

TEST_F(CatalogTest, ABrokenCatalogStopsTheServerFromStarting) {
    Edit("cards.json", [](Json& cards) { cards[0].erase("image"); });
    server::GameServer broken(settings, server::Clock([] { return int64_t(0); }));
    // Only Start is inside the expectation, so the error has to come from there; one thrown while
    // constructing the server would fail the test.
    EXPECT_THROW(broken.Start(), server::SeedError);
}

}  // namespace
}  // namespace server_test
