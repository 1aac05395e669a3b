#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/media/VideoPlayer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include "FilmFolder.h"
#include "tests/ui/UiTestScene.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace engine;
using mediatest::FilmFolder;

namespace {

// A film shown on a canvas of the 1920×1080 reference, in a rectangle on the left half of the screen.
class VideoScreenTest : public uitest::UiTestScene {
protected:
    VideoScreenTest() {
        films.Write("shapes.json", R"({
            "size": [960, 540], "duration": 2, "background": "#00ff00",
            "elements": [
              {"id": "red", "shape": "rect", "color": "#ff0000", "position": [240, 135], "size": [200, 100], "to": 1},
              {"id": "dot", "shape": "circle", "color": "#0000ff", "position": [700, 400], "size": [100, 100], "from": 1,
               "keys": [{"at": 1, "position": [800, 400], "ease": "linear"}]},
              {"id": "words", "text": "Hello", "fontSize": 40, "color": "#ffffff", "position": [480, 270], "size": [400, 80]}
            ]})");
        player = MakeStretched("Area", MakeCanvas(), {0, 0}, {0.5f, 1})->AddComponent<VideoPlayer>();
        engine.Frame();
    }
    ~VideoScreenTest() override {
        for (const auto& f : files) std::filesystem::remove(f);
    }

    GameObject* Element(const char* name) {
        Transform* t = player->GetTransform()->Find(std::string("VideoScreen/Frame/") + name);
        return t ? t->GetGameObject() : nullptr;
    }
    Rect ScreenRectOf(const char* name) {
        UiSystem::Current()->Layout();
        return Element(name)->GetComponent<RectTransform>()->ScreenRect();
    }

    // The next frame's pixel at (x, y) from the top-left, as 0xRRGGBB.
    unsigned PixelAt(int x, int y) {
        std::string path = (std::filesystem::temp_directory_path() / ("video-screen-" + std::to_string(::getpid()) + ".png")).string();
        files.push_back(path);
        bool written = false;
        RenderSystem::Current()->RequestScreenshot(path, [&](bool ok, const std::string&) { written = ok; });
        engine.Frame();
        EXPECT_TRUE(written);
        SDL_Surface* loaded = IMG_Load(path.c_str());
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
        SDL_FreeSurface(loaded);
        const auto* p = static_cast<const unsigned char*>(rgb->pixels) + y * rgb->pitch + x * 3;
        unsigned value = (p[0] << 16) | (p[1] << 8) | p[2];
        SDL_FreeSurface(rgb);
        return value;
    }

    FilmFolder films;
    VideoPlayer* player = nullptr;
    std::vector<std::string> files;
};

} // namespace

TEST_F(VideoScreenTest, TheFrameFitsTheRectangleAndElementsFollowTheFilm) {
    player->Play("shapes");
    engine.Frame();
    // The area is 960×1080: the 960×540 frame fits at scale 1, centred, with bars above and below.
    Rect red = ScreenRectOf("red");
    EXPECT_NEAR(red.x, 140, 0.5f);
    EXPECT_NEAR(red.y, 1080 - 270 - 135 - 50, 0.5f);
    EXPECT_NEAR(red.w, 200, 0.5f);
    EXPECT_FALSE(Element("dot")->ActiveSelf());
    EXPECT_EQ(Element("words")->GetComponent<Text>()->text, "Hello");

    EXPECT_EQ(PixelAt(240, 270 + 135), 0xff0000u);
    EXPECT_EQ(PixelAt(20, 100), 0x00ff00u);   // the bar above the frame has the film's background
    EXPECT_NE(PixelAt(1400, 540), 0x00ff00u);  // the right half is not the film's

    engine.RunFrames(87);  // 1.5 s in
    EXPECT_NEAR(player->Time(), 1.5f, 1e-3);
    EXPECT_FALSE(Element("red")->ActiveSelf());
    ASSERT_TRUE(Element("dot")->ActiveSelf());
    EXPECT_NEAR(ScreenRectOf("dot").Center().x, 750, 0.5f);

    engine.RunUntil([&] { return !player->IsPlaying(); }, 60);
    engine.Frame();
    EXPECT_FALSE(GameObject::Find("Canvas/Area/VideoScreen"));  // the screen goes with the film
}

TEST_F(VideoScreenTest, TheFilmScalesWithItsRectangle) {
    auto* rt = player->GetComponent<RectTransform>();
    rt->anchorMax = {1, 1};  // the whole 1920×1080 screen: scale 2
    engine.Frame();
    player->Play("shapes");
    engine.Frame();
    Rect red = ScreenRectOf("red");
    EXPECT_NEAR(red.w, 400, 0.5f);
    EXPECT_NEAR(red.Center().x, 480, 0.5f);
    EXPECT_NEAR(red.Center().y, 1080 - 270, 0.5f);
    // The film takes the pointer: nothing under it hears a tap.
    EXPECT_EQ(UiSystem::Current()->Tree().Raycast({960, 540}), GameObject::Find("Canvas/Area/VideoScreen"));
}
