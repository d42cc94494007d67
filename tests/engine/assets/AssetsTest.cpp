#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/SceneError.h"
#include "engine/picture/AssetError.h"
#include "engine/picture/Texture.h"
#include "tests/engine/assets/SceneTestBase.h"

namespace vorn::test {
namespace {

using engine::AssetError;
using engine::Assets;
using engine::Vector2;

TEST(SpriteTest, NaturalSizeFollowsPixelsPerUnitAndBordersMustFit) {
    auto texture = engine::Texture::FromPixels(40, 20, std::vector<std::uint8_t>(40 * 20 * 4), "t");
    EXPECT_EQ(engine::Sprite::Create("a", texture)->GetNaturalSize(), Vector2(40, 20));
    EXPECT_EQ(engine::Sprite::Create("b", texture, {}, 200.f)->GetNaturalSize(), Vector2(20, 10));
    EXPECT_THROW(engine::Sprite::Create("c", texture, {}, 0.f), AssetError);
    EXPECT_THROW(engine::Sprite::Create("d", texture, {30, 0, 11, 0}), AssetError);
    EXPECT_THROW(engine::Sprite::Create("e", nullptr), AssetError);
    EXPECT_NO_THROW(engine::Sprite::Create("f", texture, {20, 10, 20, 10}));
}

TEST_F(SceneTest, SpritesLoadByReferenceWithTheirMetadataAndAreCached) {
    auto wide = Assets::GetSprite("test/wide");
    EXPECT_EQ(wide->GetName(), "test/wide");
    EXPECT_EQ(wide->GetPixelSize(), Vector2(30, 12));
    EXPECT_TRUE(wide->GetBorder().IsZero());
    EXPECT_EQ(Assets::GetSprite("test", "wide"), wide);
    EXPECT_EQ(Assets::GetSprite("test/wide.png"), wide);

    auto framed = Assets::GetSprite("test/framed");
    EXPECT_EQ(framed->GetBorder(), (engine::SpriteBorder{4, 5, 6, 7}));
    EXPECT_EQ(framed->GetPixelsPerUnit(), 50.f);
    EXPECT_EQ(framed->GetNaturalSize(), Vector2(48, 48));
    EXPECT_EQ(framed->GetTexture(), Assets::GetTexture("test/framed"));

    EXPECT_EQ(Assets::ListSprites("test"),
              (std::vector<std::string>{"broken", "framed", "square", "wide"}));
    EXPECT_TRUE(Assets::ListSprites("nothing").empty());
    EXPECT_TRUE(Assets::HasSprite("test/square"));
    EXPECT_FALSE(Assets::HasSprite("test/round"));
    EXPECT_FALSE(Assets::HasSprite("../test/square"));
}

TEST_F(SceneTest, MissingAssetsThrowNamingTheReference) {
    struct Case {
        const char* what;
        std::function<void()> load;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"sprite", [] { Assets::GetSprite("test/round"); }, "missing sprite \"test/round\""},
        {"set-less sprite", [] { Assets::GetSprite("round"); }, "names no set"},
        {"font", [] { Assets::GetFontPath("Comic"); }, "missing font \"Comic\""},
        {"sound", [] { Assets::GetSoundPath("boing"); }, "missing sound \"boing\""},
        {"data", [] { Assets::GetData("skins", "Blue"); }, "missing skins \"Blue\""},
        {"typed", [] { Assets::Get<TestSkin>("Blue"); }, "missing skins \"Blue\""},
    };
    for (const Case& c : cases) {
        try {
            c.load();
            ADD_FAILURE() << c.what << " loaded";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

TEST_F(SceneTest, ReferencesCannotLeaveTheAssetsFolder) {
    for (const char* reference :
         {"", "/etc/passwd", "../secret", "test/../../x", "a//b", "a/./b", "a\\b", "a/"}) {
        EXPECT_THROW(Assets::CheckReference(reference), AssetError) << reference;
        EXPECT_THROW(Assets::GetSprite(reference), AssetError) << reference;
        EXPECT_THROW(Assets::GetData("skins", reference), AssetError) << reference;
    }
    EXPECT_THROW(Assets::GetData("../x", "Pink"), AssetError);
    EXPECT_NO_THROW(Assets::CheckReference("items/Resposta certa"));
}

TEST_F(SceneTest, DataAssetsReadThroughTypedFields) {
    auto skin = Assets::Get<TestSkin>("Pink");
    EXPECT_EQ(skin->fontSize, 22);
    EXPECT_NEAR(skin->mainColor.r, 0xEA / 255.f, 1e-6);
    EXPECT_EQ(skin->bg, Assets::GetSprite("test/framed"));
    EXPECT_EQ(Assets::Get<TestSkin>("Pink"), skin);
    EXPECT_EQ(Assets::GetData("skins", "Pink")->GetFields().GetInt("fontSize"), 22);
}

TEST_F(SceneTest, ResetForgetsWhatWasLoaded) {
    auto before = Assets::GetSprite("test/square");
    Assets::Reset();
    EXPECT_NE(Assets::GetSprite("test/square"), before);
}

TEST_F(SceneTest, TheAssetsFolderComesFromTheSettings) {
    EXPECT_EQ(Assets::GetRoot(), assetsDir);
    engine::Config::Reset();
    EXPECT_EQ(Assets::GetRoot(), std::string(VORN_SOURCE_DIR) + "/assets");
    EXPECT_EQ(Assets::GetFontPath("NotoSans-Regular"),
              std::string(VORN_SOURCE_DIR) + "/assets/fonts/NotoSans-Regular.ttf");
}

}  // namespace
}  // namespace vorn::test
