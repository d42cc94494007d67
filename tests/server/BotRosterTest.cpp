/*
 * Checks the loading of the bot list in two ways. The shipped list is loaded from the default seed
 * folder, and its picture paths are requested from the fixture's server. Small hand-written lists
 * then go through a file in the fixture's data folder to show which ones are refused.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "server/content/SeedError.h"
#include "server/match/BotRoster.h"
#include "tests/server/ServerFixture.h"

namespace server_test {
namespace {

using server::BotRoster;

class BotRosterTest : public ServerFixture {
  protected:
    // Each call overwrites the same bots.json, so load one text before writing the next. The
    // unnamed stream closes at the end of its statement, so the text is in the file before the
    // path is returned.
    std::filesystem::path Write(const std::string& text) {
        const auto file = data_->Path() / "bots.json";
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
};

// The shipped bots have names, levels, skills, and pictures the server serves.
TEST_F(BotRosterTest, ShippedBotsHavePicturesThatAreServed) {
    const auto roster =
        BotRoster::Load(server::ServerSettings::DefaultSeedDir() / "bots" / "bots.json");
    ASSERT_GE(roster.All().size(), 5u);  // a room of one person and five bots, all different
    for (const auto& bot : roster.All()) {
        EXPECT_FALSE(bot.name.empty());
        const auto reply = Client().Get("/resources" + bot.thumbnail);
        EXPECT_EQ(reply.status, 200) << bot.thumbnail;
        EXPECT_EQ(reply.Header("content-type"), "image/png") << bot.thumbnail;
    }
}

TEST_F(BotRosterTest, MalformedFilesStopTheStart) {
    // The first three are not a filled list; each of the others breaks one field, such as level 10
    // or skill 1.5. An empty list is refused, while a missing file is accepted below.
    const char* bad[] = {
        "not json",
        "[]",
        "{}",
        R"([{"thumbnail": "/bots/1.png", "level": 1, "skill": 0.5}])",
        R"([{"name": "", "thumbnail": "/bots/1.png", "level": 1, "skill": 0.5}])",
        R"([{"name": "Ana", "level": 1, "skill": 0.5}])",
        R"([{"name": "Ana", "thumbnail": "/bots/1.png", "level": 10, "skill": 0.5}])",
        R"([{"name": "Ana", "thumbnail": "/bots/1.png", "level": 1, "skill": 1.5}])",
        R"([{"name": "Ana", "thumbnail": "/bots/1.png", "level": 1, "skill": "alta"}])",
    };
    for (const char* text : bad) {
        EXPECT_THROW(BotRoster::Load(Write(text)), server::SeedError) << text;
    }
    const auto ok = BotRoster::Load(
        Write(R"([{"name": "Ana", "thumbnail": "/bots/1.png", "level": 2, "skill": 0.25}])"));
    ASSERT_EQ(ok.All().size(), 1u);
    EXPECT_EQ(ok.All()[0].level, 2);
    EXPECT_DOUBLE_EQ(ok.All()[0].skill, 0.25);
    // No file at all: one plain bot, so a person can still play.
    EXPECT_EQ(BotRoster::Load(data_->Path() / "none.json").All().size(), 1u);
}

}  // namespace
}  // namespace server_test
