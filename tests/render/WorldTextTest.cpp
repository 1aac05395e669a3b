#include "tests/render/RenderTestScene.h"

#include "engine/render/WorldText.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

class WorldTextTest : public rendertest::RenderTestScene {
protected:
    // The brightest red level in the picture (the text is drawn in red on black).
    static int BrightestRed(SDL_Surface* s) {
        int most = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) most = std::max(most, static_cast<int>(Pixel(s, x, y) >> 16));
        return most;
    }
    // The bounds of the strongly red pixels.
    static Rect RedBounds(SDL_Surface* s) {
        int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                if ((Pixel(s, x, y) >> 16) > 128) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1), static_cast<float>(y1 - y0 + 1)};
    }
};

// A guide text in the world fades out over a real-time tween, as tutorial guides do, and is drawn
// by the cameras in sorting order over sprites.
TEST_F(WorldTextTest, FadesAndDrawsInSortingOrder) {
    AddRenderer(std::make_unique<NullRenderDevice>(400, 200));
    MakeCamera(1, {0, 0});  // 100 pixels per unit
    GameObject* go = GameObject::Create("Guide", scene);
    auto* text = go->AddComponent<WorldText>();
    text->text = "DRAG";
    text->bold = true;
    text->fontSize = 0.8f;
    text->color = Color(1, 0, 0, 1);

    SDL_Surface* shot = Shot();
    ASSERT_TRUE(shot);
    EXPECT_GT(BrightestRed(shot), 240);
    // Capitals about 60 pixels high (type of 80), centred on the camera.
    Rect word = RedBounds(shot);
    EXPECT_NEAR(word.x + word.w / 2, 200, 4);
    EXPECT_NEAR(word.y + word.h / 2, 100, 12);  // the line box also holds room below the capitals
    EXPECT_NEAR(word.h, 58, 8);
    const int x = static_cast<int>(word.x + 2), y = static_cast<int>(word.y + word.h / 2);  // the left stroke of the D
    SDL_FreeSurface(shot);

    Tweens::Alpha([text] { return text->color; }, [text](Color c) { text->color = c; }, 0, 1).SetEase(Ease::Linear).SetUnscaled();
    Time::SetTimeScale(0);
    engineInstance->RunFrames(29);
    shot = Shot();  // half a second in
    ASSERT_TRUE(shot);
    EXPECT_NEAR(text->Alpha(), 0.5f, 0.02f);
    EXPECT_NEAR(BrightestRed(shot), 128, 12);
    SDL_FreeSurface(shot);
    engineInstance->RunFrames(40);
    shot = Shot();
    Time::SetTimeScale(1);
    ASSERT_TRUE(shot);
    EXPECT_FLOAT_EQ(text->Alpha(), 0);
    EXPECT_EQ(BrightestRed(shot), 0);
    SDL_FreeSurface(shot);

    // Over a sprite of a lower order the text shows; under one of a higher order it is hidden.
    text->color = Color(1, 0, 0, 1);
    SpriteRenderer* below = MakeSprite("test/green", {0, 0}, -1);
    below->size = {4, 2};
    shot = Shot();
    EXPECT_EQ(Pixel(shot, x, y), 0xff0000u);
    SDL_FreeSurface(shot);
    below->sortingOrder = 5;
    shot = Shot();
    EXPECT_EQ(Pixel(shot, x, y), 0x00ff00u);
    SDL_FreeSurface(shot);
}

} // namespace
