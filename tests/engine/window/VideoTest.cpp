/*
 * Runs the video layer without a display, either into an offscreen target or into a window on
 * SDL's dummy driver, and checks redraws, screen scaling, hooks and input. The first fixture
 * builds a canvas filled with red; the window fixture extends it, starts video and lays an input
 * field over the lower half. Tests change something or push SDL events, call Frame() and then look
 * at the result. Video is static state shared between tests, so the tear-down resets it.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/picture/Picture.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenFit.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/window/Video.h"
#include "engine/window/Window.h"
#include "tests/engine/render/RenderTestBase.h"

namespace vorn::test {
namespace {

using engine::Video;
using engine::VideoMode;

// A root canvas as scene files write it, with a red image filling it.
class VideoTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Scene* scene = engine::World::CreateScene("video");
        canvas = scene->CreateObject("Canvas");
        canvas->GetTransform()->SetPivot({0, 0});
        canvas->GetTransform()->SetSizeDelta({720, 1280});
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* fill = canvas->CreateChild("Fill");
        // Anchors in opposite corners with a zero size delta make the image stretch with the
        // canvas, whatever size the screen gives it.
        fill->GetTransform()->SetAnchorMin({0, 0});
        fill->GetTransform()->SetAnchorMax({1, 1});
        fill->GetTransform()->SetSizeDelta({0, 0});
        fill->AddComponent<engine::Image>()->SetColor({1, 0, 0, 1});
    }
    void TearDown() override {
        // Video goes down before the engine, the reverse of the order in which they came up.
        Video::Reset();
        EngineTest::TearDown();
    }

    engine::GameObject* canvas = nullptr;
};

TEST_F(VideoTest, OffscreenModeFromTheSettingsDrawsEachChangedFrameOnce) {
    // Start() without arguments takes its mode and size from the settings, so these must be in
    // place before it is called.
    engine::Config::Set("video.mode", "offscreen");
    engine::Config::Set("video.width", "360");
    engine::Config::Set("video.height", "640");
    ASSERT_TRUE(Video::Start());
    EXPECT_EQ(Video::GetMode(), VideoMode::Offscreen);
    ASSERT_NE(Video::GetOffscreenTarget(), nullptr);
    EXPECT_EQ(Video::GetWindow(), nullptr);

    Frame();
    // The root canvas is the screen: 720 layout units wide at half a pixel each.
    EXPECT_EQ(canvas->GetTransform()->GetSizeDelta(), (engine::Vector2{720, 1280}));
    // 360 pixels over 720 layout units is 0.5, and 640 pixels at that scale give the height of
    // 1280 units.
    EXPECT_FLOAT_EQ(canvas->GetTransform()->GetLossyScale().x, 0.5f);
    EXPECT_EQ(Video::GetRenderer()->GetRedrawCount(), 1u);
    // Nothing has changed since the first frame, so two more frames must leave the redraw count at
    // 1.
    Frame();
    Frame();
    EXPECT_EQ(Video::GetRenderer()->GetRedrawCount(), 1u);

    const std::string path = tempDir + "/shot.png";
    ASSERT_TRUE(Video::SaveScreenshot(path));
    const engine::Picture shot = engine::Picture::Load(path);
    ASSERT_FALSE(shot.HasError());
    EXPECT_EQ(shot.GetWidth(), 360);
    EXPECT_EQ(shot.GetHeight(), 640);
    EXPECT_EQ(shot.GetPixel(180, 320), (engine::Rgba8{255, 0, 0, 255}));

    // A wider screen keeps the design width and gets shorter in layout units.
    Video::ResizeOffscreen(720, 720);
    Frame();
    // At 720 pixels wide the scale is 1, so 720 pixels of height are 720 units, down from 1280.
    EXPECT_EQ(canvas->GetTransform()->GetSizeDelta(), (engine::Vector2{720, 720}));
    // The resize counts as a change and costs one redraw, the second in all.
    EXPECT_EQ(Video::GetRenderer()->GetRedrawCount(), 2u);
}

TEST_F(VideoTest, StoppingRemovesTheHooks) {
    ASSERT_TRUE(Video::Start(VideoMode::Offscreen, 100, 100));
    Frame();
    Video::Stop();
    EXPECT_FALSE(Video::IsStarted());
    EXPECT_EQ(Video::GetRenderer(), nullptr);
    Frame();  // nothing left to draw with
    EXPECT_FALSE(Video::DrawFrame());
}

TEST_F(VideoTest, StoppingAfterAnEngineResetLeavesOtherHooksAlone) {
    ASSERT_TRUE(Video::Start(VideoMode::Offscreen, 100, 100));
    engine::Engine::Reset();  // drops every hook; ids start afresh
    engine::Engine::SetClock(clock);
    int runs = 0;
    // With ids starting afresh, these two hooks can get the very numbers Video still remembers for
    // its own. Stop() must not remove them by those stale ids.
    engine::Engine::AddHook(engine::FramePhase::Input, [&] { ++runs; });
    engine::Engine::AddHook(engine::FramePhase::Draw, [&] { ++runs; });
    Video::Stop();
    Frame();
    // One frame runs both hooks once; a lower count means Stop() took one of them away.
    EXPECT_EQ(runs, 2);
}

// The window on SDL's dummy video driver: no display, real SDL events.
class WindowTest : public VideoTest {
  protected:
    void SetUp() override {
        VideoTest::SetUp();
        // SDL reads this variable when its video part is initialised, so it has to be set before
        // Video::Start().
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (!Video::Start(VideoMode::Window, 720, 1280)) {
            // A skip in SetUp() leaves out the test body but still runs TearDown(), with window
            // and field left null.
            GTEST_SKIP() << "SDL's dummy video driver is missing";
        }
        window = Video::GetWindow();
        // An input field over the lower half of the screen.
        engine::GameObject* object = canvas->CreateChild("Field");
        object->GetTransform()->SetAnchorMin({0, 0});
        // Anchors count from the bottom left, so a top anchor of 0.5 ends the field at half
        // height.
        object->GetTransform()->SetAnchorMax({1, 0.5f});
        object->GetTransform()->SetSizeDelta({0, 0});
        object->AddComponent<engine::Image>();
        field = object->AddComponent<engine::InputField>();
        engine::GameObject* label = object->CreateChild("Text");
        field->SetTextComponent(label->AddComponent<engine::Text>());
    }
    void TearDown() override {
        VideoTest::TearDown();
        unsetenv("SDL_VIDEODRIVER");
    }

    // SDL copies the event into its queue, so the address of this short-lived parameter is enough.
    static void Push(SDL_Event event) { SDL_PushEvent(&event); }
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.windowID = SDL_GetWindowID(window->GetSdlWindow());
        Push(e);
    }
    void Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        Push(e);
        // The same event is sent again with its type changed, which works because the queue
        // already holds its own copy of the press.
        e.type = SDL_KEYUP;
        Push(e);
    }

    engine::Window* window = nullptr;
    engine::InputField* field = nullptr;
};

TEST_F(WindowTest, TheWindowHasPhoneProportionsAndDrawsItsFrames) {
    const int width = window->GetWidth();
    const int height = window->GetHeight();
    ASSERT_GT(width, 0);
    // Just the proportions are compared, as the window may not get the 720 by 1280 it asked for.
    EXPECT_NEAR(static_cast<float>(height) / static_cast<float>(width), 1280.f / 720.f, 0.01f);
    // Window coordinates run down from the top; screen pixels up from the bottom.
    EXPECT_EQ(window->ToScreen(0, 0), (engine::Vector2{0, static_cast<float>(height)}));
    EXPECT_EQ(window->ToScreen(static_cast<float>(width), static_cast<float>(height)),
              (engine::Vector2{static_cast<float>(width), 0}));
    Frame();
    EXPECT_EQ(Video::GetRenderer()->GetRedrawCount(), 1u);
    EXPECT_FLOAT_EQ(canvas->GetTransform()->GetLossyScale().x, engine::ScreenFit::GetScale(width));
}

TEST_F(WindowTest, TheMouseTapsTypesAndGoesBack) {
    Frame();
    const int width = window->GetWidth();
    const int height = window->GetHeight();
    // A tap on the lower half (window y grows downwards).
    Mouse(SDL_MOUSEBUTTONDOWN, width / 2, height * 3 / 4);
    // In a window 1280 high the tap lands at y 960, which is 320 up from the bottom and inside the
    // field's 640.
    Mouse(SDL_MOUSEBUTTONUP, width / 2, height * 3 / 4);
    Frame();
    ASSERT_TRUE(field->IsFocused());
    // Focus must also switch SDL's text input on, or a real keyboard would send no SDL_TEXTINPUT
    // events.
    EXPECT_TRUE(SDL_IsTextInputActive());

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The text is UTF-8, where the last letter takes two bytes. The backspace below must remove
    // both to leave "ol".
    SDL_strlcpy(text.text.text, "olá", sizeof(text.text.text));
    Push(text);
    Frame();
    EXPECT_EQ(field->GetText(), "olá");
    Key(SDLK_BACKSPACE);
    Frame();
    EXPECT_EQ(field->GetText(), "ol");

    // A tap on the upper half takes the focus away.
    Mouse(SDL_MOUSEBUTTONDOWN, width / 2, height / 4);
    Mouse(SDL_MOUSEBUTTONUP, width / 2, height / 4);
    Frame();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(SDL_IsTextInputActive());

    int backs = 0;
    engine::Input::AddBackListener([&] { ++backs; });
    // Escape means going back. Its press and release together must call the listener once, not
    // twice.
    Key(SDLK_ESCAPE);
    Frame();
    EXPECT_EQ(backs, 1);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    Frame();
    EXPECT_TRUE(engine::Engine::IsQuitRequested());
}

}  // namespace
}  // namespace vorn::test
