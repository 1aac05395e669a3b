#include "tests/render/RenderTestScene.h"

#include "engine/render/Screen.h"
#include "engine/render/WindowRenderDevice.h"

#include <fstream>
#include <iterator>

using namespace engine;

namespace {

class CameraAndSpriteTest : public rendertest::RenderTestScene {};

TEST_F(CameraAndSpriteTest, RotatedCameraMapsWorldToScreenBothWays) {
    Screen::SetSize(1920, 1080);
    Camera* camera = MakeCamera(5, {10, 0}, 90);
    struct Case {
        Vec2 world, screen;
    };
    // 1080 pixels show 10 units; turned a quarter, world +y runs to the right and +x downwards.
    for (Case c : {Case{{10, 0}, {960, 540}}, Case{{10, 1}, {1068, 540}}, Case{{11, 0}, {960, 432}}, Case{{9, -2}, {744, 648}}}) {
        Vec3 s = camera->WorldToScreenPoint({c.world.x, c.world.y, 0});
        EXPECT_NEAR(s.x, c.screen.x, 1e-3) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(s.y, c.screen.y, 1e-3) << c.world.x << "," << c.world.y;
        Vec3 back = camera->ScreenToWorldPoint({c.screen.x, c.screen.y, 0});
        EXPECT_NEAR(back.x, c.world.x, 1e-4);
        EXPECT_NEAR(back.y, c.world.y, 1e-4);
    }
    camera->viewport = {0.5f, 0, 0.5f, 0.5f};
    EXPECT_EQ(camera->PixelRect(), (Rect{960, 0, 960, 540}));
    EXPECT_NEAR(camera->WorldToScreenPoint({10, 0, 0}).x, 1440, 1e-3);
}

TEST_F(CameraAndSpriteTest, SpritesDrawInOrderOnTheLayersTheirCameraShows) {
    AddRenderer(std::make_unique<NullRenderDevice>(400, 200));
    Camera* camera = MakeCamera(1, {0, 0});  // 100 pixels per unit
    MakeSprite("test/red", {-1, 0}, 0);
    MakeSprite("test/green", {-0.5f, 0}, 5);   // overlaps red, drawn on top
    SpriteRenderer* hidden = MakeSprite("test/blue", {1, 0});
    hidden->GetGameObject()->SetLayer(3);
    camera->cullingMask = ~(1u << 3);
    SDL_Surface* shot = Shot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(Pixel(shot, 70, 100), 0xFF0000u);   // red alone
    EXPECT_EQ(Pixel(shot, 120, 100), 0x00FF00u);  // green over red
    EXPECT_EQ(Pixel(shot, 300, 100), 0x000000u);  // blue is on a hidden layer
    EXPECT_EQ(Pixel(shot, 5, 5), 0x000000u);      // background
    SDL_FreeSurface(shot);

    // A second camera on the right half shows only layer 3.
    Camera* second = MakeCamera(1, {1, 0});
    second->depth = 1;
    second->viewport = {0.5f, 0, 0.5f, 1};
    second->cullingMask = 1u << 3;
    second->backgroundColor = Color::White();
    shot = Shot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(Pixel(shot, 300, 100), 0x0000FFu);
    EXPECT_EQ(Pixel(shot, 390, 10), 0xFFFFFFu);
    EXPECT_EQ(Pixel(shot, 70, 100), 0xFF0000u);
    SDL_FreeSurface(shot);
}

// A sprite a million times larger than the screen draws what falls on the screen, its texture in place.
TEST_F(CameraAndSpriteTest, ASpriteFarLargerThanTheScreenDrawsItsVisiblePart) {
    std::string error;
    nlohmann::json halves = {{"sprites",
                              {{"test/halves",
                                {{"size", {100, 100}},
                                 {"layers", {{{"shape", "rect"}, {"rect", {0, 0, 50, 100}}, {"fill", "#ff0000"}},
                                             {{"shape", "rect"}, {"rect", {50, 0, 50, 100}}, {"fill", "#00ff00"}}}}}}}}};
    ASSERT_TRUE(SpriteLibrary::Instance().LoadDocument(halves, "test", error)) << error;
    AddRenderer(std::make_unique<NullRenderDevice>(400, 200));
    MakeCamera(1, {0, 0});
    // 13 times: 1300 pixels wide, cut on both sides; one texel is 13 pixels, so the halves blend only
    // within a few pixels of where they meet, in the middle of the screen.
    SpriteRenderer* large = MakeSprite("test/halves", {0, 0});
    large->GetTransform()->SetLocalScale({13, 13, 1});
    SDL_Surface* shot = Shot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(Pixel(shot, 190, 100), 0xFF0000u);
    EXPECT_EQ(Pixel(shot, 210, 100), 0x00FF00u);
    SDL_FreeSurface(shot);
    // A million times: all of the screen lies on the two middle texels (and nothing runs out of memory).
    large->GetTransform()->SetLocalScale({1e6f, 1e6f, 1});
    shot = Shot();
    ASSERT_NE(shot, nullptr);
    EXPECT_NE(Pixel(shot, 200, 100), 0x000000u);
    SDL_FreeSurface(shot);
}

TEST_F(CameraAndSpriteTest, NullBackendDrawsOnlyWhenAScreenshotIsWanted) {
    RenderSystem& render = AddRenderer(std::make_unique<NullRenderDevice>(64, 64));
    MakeCamera(1, {0, 0});
    MakeSprite("test/red", {0, 0});
    engineInstance->Frame();
    EXPECT_FALSE(render.Stats().drawn);
    SDL_Surface* shot = Shot();
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(render.Stats().drawn);
    EXPECT_EQ(Pixel(shot, 32, 32), 0xFF0000u);
    SDL_FreeSurface(shot);
}

TEST_F(CameraAndSpriteTest, WindowAndOffscreenBackendsGiveTheSameImage) {
    std::string error;
    WindowOptions options;
    options.width = 320;
    options.height = 180;
    options.vsync = false;
    auto window = WindowRenderDevice::Create(options, error);
    if (!window) GTEST_SKIP() << "no SDL video driver: " << error;
    AddRenderer(std::move(window));
    MakeCamera(1, {0, 0}, 30);
    MakeSprite("test/red", {-0.6f, 0});
    MakeSprite("test/blue", {0.5f, 0.2f})->GetTransform()->SetRotation(45);
    SDL_Surface* windowShot = Shot();
    ASSERT_NE(windowShot, nullptr);
    std::ifstream a(files.back(), std::ios::binary);
    std::string windowBytes((std::istreambuf_iterator<char>(a)), {});
    SDL_FreeSurface(windowShot);

    // Same scene through the null backend.
    Restart();
    AddRenderer(std::make_unique<NullRenderDevice>(320, 180));
    MakeCamera(1, {0, 0}, 30);
    MakeSprite("test/red", {-0.6f, 0});
    MakeSprite("test/blue", {0.5f, 0.2f})->GetTransform()->SetRotation(45);
    SDL_Surface* nullShot = Shot();
    ASSERT_NE(nullShot, nullptr);
    std::ifstream b(files.back(), std::ios::binary);
    std::string nullBytes((std::istreambuf_iterator<char>(b)), {});
    SDL_FreeSurface(nullShot);
    EXPECT_EQ(windowBytes, nullBytes);
}

} // namespace
