// The picture helpers of Global: resample-and-crop and quarter turns on
// small pictures, progress bars, and user thumbnails with their emblem.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "client/app/ClientReset.h"
#include "client/core/ExternalAssets.h"
#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/net/Server.h"
#include "engine/picture/Picture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "tests/engine/EngineTestBase.h"

using namespace vorn;

namespace {

using engine::Rgba8;

// Pixels are addressed with rows counted from the bottom, as the operations are.
Rgba8 At(const engine::Texture& texture, int x, int y) {
    // GetPixel counts rows from the top, so y is turned round: in a texture 100 high, y 0 reads
    // row 99 and y 99 reads row 0.
    return engine::Picture::FromTexture(texture).GetPixel(x, texture.GetHeight() - 1 - y);
}

// A picture whose pixels tell where they are: red and green the column
// (low and high byte), blue the row from the bottom.
std::shared_ptr<const engine::Texture> Coordinates(int width, int height) {
    engine::Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The column needs two bytes because sources are up to 400 wide: column 300 is stored
            // as red 44 and green 1 (256 + 44). The row has one byte, so rows 0 and 256 look
            // alike; the 300-high case samples rows 100 to 199 only.
            picture.SetPixel(x, height - 1 - y,
                             {static_cast<std::uint8_t>(x & 255), static_cast<std::uint8_t>(x >> 8),
                              static_cast<std::uint8_t>(y), 255});
        }
    }
    // The resample test looks for this name in the log.
    return picture.ToTexture("coords");
}

// Rows given from the top, one letter per pixel, each letter its own colour.
std::shared_ptr<const engine::Texture> Letters(const std::vector<std::string>& rows) {
    // The first row sets the width, so there must be at least one row, and all rows must be
    // equally long.
    engine::Picture picture(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            // The character code goes into red: "A" is 65 and gives {65, 0, 0, 255}, which RowsOf
            // turns back into the letter.
            picture.SetPixel(static_cast<int>(x), static_cast<int>(y),
                             {static_cast<std::uint8_t>(rows[y][x]), 0, 0, 255});
        }
    }
    return picture.ToTexture("letters");
}

// The reverse of Letters, with rows from the top, so that a failed comparison prints letters
// instead of colours.
std::vector<std::string> RowsOf(const engine::Texture& texture) {
    const engine::Picture picture = engine::Picture::FromTexture(texture);
    std::vector<std::string> rows(static_cast<std::size_t>(picture.GetHeight()));
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            rows[static_cast<std::size_t>(y)] += static_cast<char>(picture.GetPixel(x, y).r);
        }
    }
    return rows;
}

class ExternalAssetsPicturesTest : public vorn::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The client keeps state in static members, so it is reset at both ends of a test: here
        // once the engine is set up, and in TearDown before the engine goes.
        ResetClient();
        scene = engine::World::CreateScene("Main");
    }
    void TearDown() override {
        ResetClient();
        EngineTest::TearDown();
    }

    engine::Scene* scene = nullptr;
};

// Since source pixels carry their own coordinates, comparing colours shows exactly which source
// point each sampled target pixel came from.
TEST_F(ExternalAssetsPicturesTest, ResampleAndCropKeepsTheMiddle) {
    struct Case {
        int w, h, tw, th;
        // Source point of target pixel (x, y): (x0 + x * step, y0 + y * step).
        int x0, y0, step;
    };
    // The last case keeps all 40 columns but only 20 of the 30 rows, so 5 rows are cut at the
    // bottom and 5 at the top.
    const Case cases[] = {
        {400, 200, 100, 100, 100, 0, 2},  // wide: the middle square, halved
        {100, 300, 100, 100, 0, 100, 1},  // tall: the middle square as it is
        {300, 100, 100, 100, 100, 0, 1}, {200, 200, 100, 100, 0, 0, 2},  // same shape: only scaled
        {40, 30, 20, 10, 0, 5, 2},                                       // wider target than source
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " -> " << c.tw << "x" << c.th);
        const auto source = Coordinates(c.w, c.h);
        const auto result = Global::ResampleAndCrop(*source, c.tw, c.th);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->GetWidth(), c.tw);
        ASSERT_EQ(result->GetHeight(), c.th);
        // The corners show a wrong offset or step at the edges. The fifth point lies inside, at
        // (50, 33) for a 100 by 100 target.
        for (const auto& [x, y] : {std::pair{0, 0},
                                   {c.tw - 1, 0},
                                   {0, c.th - 1},
                                   {c.tw - 1, c.th - 1},
                                   {c.tw / 2, c.th / 3}}) {
            SCOPED_TRACE(testing::Message() << "at " << x << "," << y);
            EXPECT_EQ(At(*result, x, y), At(*source, c.x0 + x * c.step, c.y0 + y * c.step));
        }
    }
    EXPECT_TRUE(AnyContains(infos, "ResampleAndCrop coords 100/100"));
}

TEST_F(ExternalAssetsPicturesTest, ResampleAndCropFiltersBetweenPixels) {
    // 2x1 black and white, doubled: in-between pixels mix the channels and
    // are truncated; past the last column the last pixel repeats.
    engine::Picture picture(2, 1);
    // Alpha differs between the two pixels as well, which shows that it is mixed like a colour
    // channel.
    picture.SetPixel(0, 0, {0, 255, 10, 0});
    picture.SetPixel(1, 0, {255, 0, 11, 255});
    const auto result = Global::ResampleAndCrop(*picture.ToTexture("pair"), 4, 2);
    ASSERT_TRUE(result);
    // Target columns 0 to 3 read source positions 0, 0.5, 1 and 1.5. At 0.5, red is 127.5 cut to
    // 127 and blue is 10.5 cut to 10; at 1.5 there is no next column to mix with.
    const Rgba8 expected[] = {
        {0, 255, 10, 0}, {127, 127, 10, 127}, {255, 0, 11, 255}, {255, 0, 11, 255}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(At(*result, x, y), expected[x]);
        }
    }
    // A target without width gives null, not an empty texture.
    EXPECT_EQ(Global::ResampleAndCrop(*picture.ToTexture("pair"), 0, 5), nullptr);
}

// Sides of 3 and 2 make the swap of width and height visible. The two directions undo each other,
// and four turns one way bring the picture back.
TEST_F(ExternalAssetsPicturesTest, QuarterTurns) {
    const auto source = Letters({"ABC", "DEF"});
    const auto counter = Global::rotateTexture(*source, false);
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->GetWidth(), 2);
    EXPECT_EQ(counter->GetHeight(), 3);
    // Against the clock, the right column read downwards, C then F, becomes the top row. Clockwise
    // it is the left column read upwards, D then A.
    EXPECT_EQ(RowsOf(*counter), (std::vector<std::string>{"CF", "BE", "AD"}));
    const auto clockwise = Global::rotateTexture(*source, true);
    EXPECT_EQ(RowsOf(*clockwise), (std::vector<std::string>{"DA", "EB", "FC"}));

    EXPECT_EQ(RowsOf(*Global::rotateTexture(*clockwise, false)), RowsOf(*source));
    auto turned = source;
    for (int i = 0; i < 4; ++i) turned = Global::rotateTexture(*turned, true);
    EXPECT_EQ(RowsOf(*turned), RowsOf(*source));
    EXPECT_EQ(RowsOf(*Global::rotateTexture(*Letters({"X"}), true)),
              (std::vector<std::string>{"X"}));
}

TEST_F(ExternalAssetsPicturesTest, ProgressBarFillIsClamped) {
    engine::GameObject* bar = scene->CreateObject("bar");
    bar->GetTransform()->SetSizeDelta({200.f, 20.f});
    engine::RectTransform* fill = bar->CreateChild("fill")->GetTransform();
    // With both anchors on the left edge the size delta is the width itself; with stretched
    // anchors it would be added to the parent's width.
    fill->SetAnchorMin({0.f, 0.5f});
    fill->SetAnchorMax({0.f, 0.5f});
    fill->SetSizeDelta({30.f, 16.f});
    // The value is a fraction of the bar's 200: 0.25 gives 50, 1.5 stops at 200 and -0.2 at 0. NaN
    // is a case of its own because comparisons such as < and > are false for it, so plain range
    // checks would let it through.
    const std::pair<float, float> cases[] = {
        {0.5f, 100.f},
        {1.f, 200.f},
        {1.5f, 200.f},
        {0.f, 0.f},
        {-0.2f, 0.f},
        {0.25f, 50.f},
        {std::numeric_limits<float>::quiet_NaN(), 0.f},
    };
    for (const auto& [percent, width] : cases) {
        SCOPED_TRACE(percent);
        // One bar serves all the cases in turn, so the width must follow from the fraction alone
        // and not from the width left by the last call.
        Global::SetProgressBar(bar->GetTransform(), percent);
        EXPECT_FLOAT_EQ(fill->GetRect().width, width);
        EXPECT_FLOAT_EQ(fill->GetRect().height, 16.f);
    }
}

// In offline mode a thumbnail request answers inside SetThumb, so the results can be checked
// without pumping.
TEST_F(ExternalAssetsPicturesTest, ThumbShowsTheLevelEmblemAndTheDefaultPicture) {
    scene->CreateObject("GameStaticData")->AddComponent<GameStaticData>();
    engine::GameObject* thumb = scene->CreateObject("thumb");
    auto* raw = thumb->AddComponent<engine::RawImage>();
    // SetThumb gets only the outer transform and has to reach this image on the child by itself.
    auto* emblem = thumb->CreateChild("emblema")->AddComponent<engine::Image>();

    struct Case {
        const char* user;
        const char* emblem;
    };
    // Levels are held between 0 and 9, so 42 shows level_9 and -7 shows level_0. The first user
    // has a null thumbnail and the next three have none at all; both count as no picture.
    const Case cases[] = {
        {R"({"level": 3, "thumbnail": null})", "levels/level_3"},
        {R"({"level": 0})", "levels/level_0"},
        {R"({"level": 42})", "levels/level_9"},
        {R"({"level": -7})", "levels/level_0"},
        // Offline: the download answers at once and the default stays.
        {R"({"level": 9, "thumbnail": "/users/1.png"})", "levels/level_9"},
    };
    // Offline mode needs a session.
    Server::SetToken("sessao");
    Server::SetOfflineMode(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        // Cleared so that the default seen below was set by this call and is not left from the
        // case before.
        raw->SetTexture(nullptr);
        Global::SetThumb(thumb->GetTransform(), JSON::Parse(c.user));
        ASSERT_TRUE(emblem->GetSprite());
        EXPECT_EQ(emblem->GetSprite()->GetName(), c.emblem);
        EXPECT_EQ(raw->GetTexture(), GameStaticData::defaultUserThumb());
        // No entry may stay behind, not even for the user whose thumbnail was asked for.
        EXPECT_TRUE(Global::imgLoadingCheck().empty());
    }
    // Without this, the comparisons in the loop would also hold with null on both sides.
    EXPECT_TRUE(GameStaticData::defaultUserThumb());

    // A thumbnail already in memory shows at once.
    const auto picture = engine::Picture(2, 2, {1, 2, 3, 255}).ToTexture("known");
    // The full address is the key. Offline mode is still on, so the picture shown below cannot
    // have come from the network.
    ExternalAssets::loadedTextures()["https://example.org/me.png"] = picture;
    Global::SetThumb(thumb->GetTransform(),
                     JSON::Parse(R"({"level": 1, "thumbnail": "https://example.org/me.png"})"));
    EXPECT_EQ(raw->GetTexture(), picture);
}

}  // namespace
