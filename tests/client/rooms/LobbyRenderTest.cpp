// The lobby and the user picker drawn offscreen as a player sees them: the
// category's colour behind the places, the places of absent players showing
// that colour, the picker's rows over a darkened lobby. The pictures are kept
// in the build folder for people to look at.

#include <gtest/gtest.h>

#include <string>

#include "engine/render/OffscreenTarget.h"
#include "engine/render/Renderer.h"
#include "tests/client/rooms/OnlineRoomFixture.h"

namespace vorn::test {
namespace {

class LobbyRenderTest : public OnlineRoomFixture {
  protected:
    engine::PixelBuffer Draw(const std::string& name) {
        engine::OffscreenTarget target(720, 1280);
        engine::Renderer renderer(target);
        renderer.Render();
        target.SavePng(std::string(VORN_BINARY_DIR) + "/" + name + ".png");
        return target.ReadPixels();
    }
    // The pixel at the centre of the object at `path`.
    static engine::Rgba8 At(const engine::PixelBuffer& pixels, const std::string& path,
                            float dx = 0, float dy = 0) {
        const engine::Rect r =
            engine::ScreenDriver::GetWorldRect(*engine::ScreenDriver::Find(path));
        const int x = static_cast<int>(r.x + r.width / 2 + dx);
        const int y = static_cast<int>(r.y + r.height / 2 + dy);
        return pixels.GetPixel(x, pixels.GetHeight() - 1 - y);
    }
    static int Brightness(engine::Rgba8 p) { return (p.r + p.g + p.b) / 3; }
};

TEST_F(LobbyRenderTest, TheLobbyShowsThePlayersOverTheCategorysColour) {
    IntoLobby(4);
    channel.Deliver("Counter", JSON(7));
    driver->StepSeconds(0.5);
    const engine::PixelBuffer pixels = Draw("lobby");
    const engine::Color colour = GameStaticData::categoryColors().at(std::to_string(kCategory));
    const engine::Rgba8 corner = pixels.GetPixel(4, pixels.GetHeight() / 2);
    EXPECT_NEAR(corner.r, colour.r * 255, 3);
    EXPECT_NEAR(corner.g, colour.g * 255, 3);
    EXPECT_NEAR(corner.b, colour.b * 255, 3);
    // A taken place is a white card below its picture; an empty one is not
    // drawn at all.
    EXPECT_GT(Brightness(At(pixels, "UI/Lobby/list/user (3)", 120, 0)), 240);
    const engine::Rgba8 empty = At(pixels, "UI/Lobby/list/user (4)", 120, 0);
    EXPECT_NEAR(empty.r, corner.r, 3);
    EXPECT_NEAR(empty.b, corner.b, 3);
}

TEST_F(LobbyRenderTest, ThePickerListsThePlayersOverADarkenedLobby) {
    IntoLobby(2);
    SearchUserScreen::OpenSearch(Lobby::INVITE_TITLE, Lobby::INVITE_TYPE, {});
    JSONList users;
    for (const char* name : {"Bruno Lima", "Carla Dias", "Davi Rocha"}) {
        users.push_back(JSON::Rec({{"id", name}, {"name", name}, {"level", 3}, {"thumbnail", ""}}));
    }
    SearchUserScreen::instance()->UpdateList(users);
    driver->StepSeconds(0.3);
    ASSERT_TRUE(driver->Tap("UI/SearchUserScreen/boxSearch/Scroll/ScrollContent/user (1)"))
        << driver->GetLastError();
    driver->StepSeconds(0.3);
    const engine::PixelBuffer pixels = Draw("search_user");
    // The shade over the lobby, outside the box.
    EXPECT_LT(Brightness(pixels.GetPixel(8, 8)), 120);
    // The box is light; a shown row is its light tile.
    EXPECT_GT(Brightness(At(pixels, "UI/SearchUserScreen/boxSearch/Scroll/ScrollContent/user (0)",
                            -20, 30)),
              220);
}

}  // namespace
}  // namespace vorn::test
