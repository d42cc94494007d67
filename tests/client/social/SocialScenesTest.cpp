// The ranking and league scenes check clean, and the screens find every
// part they look up while they are used.

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/SceneCheck.h"
#include "tests/client/social/SocialFixture.h"

namespace vorn::test {
namespace {

class SocialScenesTest : public SocialFixture {};

TEST_F(SocialScenesTest, TheScenesCheckClean) {
    for (const char* file : {"screens/Ranking.json", "screens/League.json",
                             "screens/RankingRow.json", "screens/RankingOwnRow.json",
                             "screens/RankingCategoryButton.json", "screens/LeagueRow.json"}) {
        SCOPED_TRACE(file);
        const engine::SceneIssues issues = engine::SceneCheck::Run(file);
        for (const auto& issue : issues.GetAll()) ADD_FAILURE() << issue.ToString();
    }
}

TEST_F(SocialScenesTest, EveryPartTheScreensLookUpIsThere) {
    // Every picture of the table has its button in the form.
    EXPECT_EQ(League::leagueImagesBts().size(), GameStaticData::leagueSprites().size());
    EXPECT_EQ(League::catButtons().size(), Ranking::catButtons().size());
    Ranking::Open();
    ASSERT_TRUE(Settle());
    League::Open();
    ASSERT_TRUE(Settle());
    League::instance()->EditLeague(JSON::Null());
    League::instance()->OpenLeague(JSON::Rec({{"id", 1}, {"name", "x"}, {"userType", "admin"}}));
    ASSERT_TRUE(Settle());  // refused: no such league
    Msg::CloseMsg(true);
    for (const std::string& line : ClientLog()) {
        EXPECT_EQ(line.find("Ranking: no"), std::string::npos) << line;
        EXPECT_EQ(line.find("League: no"), std::string::npos) << line;
        EXPECT_EQ(line.find("League.Init: no"), std::string::npos) << line;
        EXPECT_EQ(line.find("RankingBoard: no"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace vorn::test
