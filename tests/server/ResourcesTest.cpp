/*
 * Requests files over HTTP from a running server whose content folder holds ordinary files, a
 * hidden one and links that lead inside and outside it. The tests cover what is served and with
 * which headers, which paths are refused, and where a picture comes from when the content folder
 * lacks it. The base fixture owns the temporary folder and the server; the files are written after
 * the server has started, so they must be found at request time.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tests/server/ServerFixture.h"

namespace server_test {
namespace {

class ResourcesTest : public ServerFixture {
  protected:
    void SetUp() override {
        // Runs first because it creates the data folder that the paths below are built on.
        ServerFixture::SetUp();
        std::filesystem::create_directories(ContentDir() / "categories");
        Write(ContentDir() / "categories" / "1.png", "\x89PNG fake");
        Write(ContentDir() / "politica de privacidade.pdf", "%PDF-1.4");
        Write(ContentDir() / "notes.TXT", "olá");
        Write(ContentDir() / ".hidden", "secret");
        Write(data_->Path() / "outside.txt", "outside");
        // The link targets exist, so a 404 for these names comes from where the links lead and not
        // from a broken link.
        std::filesystem::create_symlink(data_->Path() / "outside.txt", ContentDir() / "escape.txt");
        std::filesystem::create_directory_symlink(data_->Path(), ContentDir() / "escape-dir");
        std::filesystem::create_symlink(ContentDir() / "notes.TXT", ContentDir() / "inside.txt");
    }

    static void Write(const std::filesystem::path& path, const std::string& bytes) {
        // Binary mode keeps the bytes as given, since the tests compare bodies exactly.
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
};

TEST_F(ResourcesTest, ServesFilesWithTheirContentType) {
    struct Case {
        const char* target;
        const char* body;
        const char* type;
    };
    // Together these need percent-decoding (%20), an extension match that ignores case (.TXT), and
    // a query string that plays no part in finding the file.
    const Case cases[] = {
        {"/resources/categories/1.png", "\x89PNG fake", "image/png"},
        {"/resources/politica%20de%20privacidade.pdf", "%PDF-1.4", "application/pdf"},
        {"/resources/notes.TXT", "olá", "text/plain; charset=utf-8"},
        {"/resources/categories/1.png?v=3", "\x89PNG fake", "image/png"},
        // A link that stays inside the folder is fine.
        {"/resources/inside.txt", "olá", "text/plain; charset=utf-8"},
    };
    for (const Case& c : cases) {
        auto reply = Client().Get(c.target);
        EXPECT_EQ(reply.status, 200) << c.target;
        EXPECT_EQ(reply.body, c.body) << c.target;
        EXPECT_EQ(reply.Header("content-type"), c.type) << c.target;
        EXPECT_EQ(reply.Header("x-content-type-options"), "nosniff") << c.target;
    }
}

TEST_F(ResourcesTest, RefusesEveryWayOutOfTheFolder) {
    struct Case {
        const char* target;
        int status;
    };
    // The status tells two kinds of refusal apart. A path that is bad as text, before or after
    // decoding, gets 400; a well-formed path that leads to no servable file gets 404. Decoding has
    // to come before the check: %2e%2e holds no dots until it is decoded.
    const Case cases[] = {
        {"/resources/../data/vorn.db", 400},
        {"/resources/categories/../../outside.txt", 400},
        {"/resources/%2e%2e/outside.txt", 400},
        {"/resources/%2E%2E/outside.txt", 400},
        {"/resources/.%2e/outside.txt", 400},
        {"/resources/categories%2f..%2f..%2foutside.txt", 400},
        {"/resources/%2fetc/passwd", 400},     // decoded: absolute
        {"/resources//etc/passwd", 400},       // empty segment: absolute
        {"/resources/..%5coutside.txt", 400},  // backslash
        {"/resources/notes.TXT%00.png", 400},  // NUL byte
        {"/resources/%zz", 400},               // broken escape
        {"/resources/%2", 400},
        {"/resources/./notes.TXT", 400},
        {"/resources/.hidden", 400},
        {"/resources/", 400},
        {"/resources/escape.txt", 404},              // link to a file outside
        {"/resources/escape-dir/outside.txt", 404},  // link to a folder outside
        {"/resources/categories", 404},              // a folder, not a file
        {"/resources/missing.png", 404},
    };
    for (const Case& c : cases) {
        auto reply = Parse(Client().Get(c.target));
        EXPECT_EQ(reply.status, c.status) << c.target;
        EXPECT_TRUE(reply.body.is_object() && reply.body["type"].is_string()) << c.target;
        // The word is both the content of the file beyond the folder and part of its name, so the
        // reply may neither leak the file nor echo the requested path.
        EXPECT_EQ(reply.raw.body.find("outside"), std::string::npos) << c.target;
        EXPECT_EQ(reply.raw.body.find("SQLite"), std::string::npos) << c.target;
    }
}

TEST_F(ResourcesTest, TheGamesPicturesAndTheSeedPicturesAreServedBehindTheContentFolder) {
    const auto sprites = server::ServerSettings::DefaultSpritesDir();
    auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    struct Case {
        const char* target;
        std::string body;
    };
    const Case cases[] = {
        {"/resources/categories/5.png", read(sprites / "categories" / "5.png")},
        {"/resources/items/Resposta%20certa.png", read(sprites / "items" / "Resposta certa.png")},
        {"/resources/cards/1.png",
         read(server::ServerSettings::DefaultSeedDir() / "content" / "cards" / "1.png")},
        // The deployment's own file wins over the shipped one.
        {"/resources/categories/1.png", "\x89PNG fake"},
    };
    for (const Case& c : cases) {
        auto reply = Client().Get(c.target);
        EXPECT_EQ(reply.status, 200) << c.target;
        EXPECT_EQ(reply.Header("content-type"), "image/png") << c.target;
        // Reading a missing file gives an empty string, so this makes sure the expected picture
        // was really found before the bodies are compared.
        EXPECT_FALSE(c.body.empty()) << c.target;
        EXPECT_EQ(reply.body, c.body) << c.target;
    }

    // Settings take effect when a server is built, hence the restart. The category picture came
    // from the sprites folder and is now gone, while the card still comes from the seed content.
    settings.spritesDir.clear();  // no game pictures
    Restart();
    EXPECT_EQ(Client().Get("/resources/categories/5.png").status, 404);
    EXPECT_EQ(Client().Get("/resources/cards/1.png").status, 200);
}

}  // namespace
}  // namespace server_test
