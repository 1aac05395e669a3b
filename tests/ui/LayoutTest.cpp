#include "tests/ui/UiTestScene.h"

#include "engine/render/Screen.h"

using namespace engine;

namespace {

struct ExpectedRect {
    const char* name;
    Rect at1080p;  // screen pixels (origin bottom-left) on a 1920×1080 screen
};

// One layout, checked at two window sizes: the reference size and a 4:3 window at 1024×768.
class LayoutTest : public uitest::UiTestScene, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    LayoutTest() : UiTestScene(GetParam().first, GetParam().second) {}

    void Build() {
        GameObject* canvas = MakeCanvas();
        // Top-left box, 200×100, 20 px in.
        MakeRect("TopLeft", canvas, 20, 20, 200, 100);
        // Stretched across the bottom with 10 px margins, 80 high.
        GameObject* bar = GameObject::Create("Bar", scene);
        bar->GetTransform()->SetParent(canvas->GetTransform(), false);
        auto* rt = bar->AddComponent<RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 0};
        rt->pivot = {0.5f, 0};
        rt->anchoredPosition = {0, 10};
        rt->sizeDelta = {-20, 80};
        // Centred in the bar, 100×40, and rotated cards are not needed here.
        GameObject* child = GameObject::Create("Child", scene);
        child->GetTransform()->SetParent(bar->GetTransform(), false);
        auto* c = child->AddComponent<RectTransform>();
        c->sizeDelta = {100, 40};
        Layout();
    }

    Rect ScreenRectOf(const char* path) { return GameObject::Find(path)->GetComponent<RectTransform>()->ScreenRect(); }
};

TEST_P(LayoutTest, RectanglesFollowAnchorsAndScale) {
    Build();
    const float w = static_cast<float>(GetParam().first), h = static_cast<float>(GetParam().second);
    // The scaler matches the height: one design pixel is h/1080 screen pixels.
    const float s = h / 1080.f;
    const float canvasWidth = w / s;  // design pixels across this screen
    const ExpectedRect cases[] = {
        {"Canvas/TopLeft", {20, 1080 - 120, 200, 100}},
        {"Canvas/Bar", {10, 10, canvasWidth - 20, 80}},
        {"Canvas/Bar/Child", {canvasWidth / 2 - 50, 30, 100, 40}},
    };
    for (const auto& c : cases) {
        Rect r = ScreenRectOf(c.name);
        EXPECT_NEAR(r.x, c.at1080p.x * s, 0.01f) << c.name;
        EXPECT_NEAR(r.y, c.at1080p.y * s, 0.01f) << c.name;
        EXPECT_NEAR(r.w, c.at1080p.w * s, 0.01f) << c.name;
        EXPECT_NEAR(r.h, c.at1080p.h * s, 0.01f) << c.name;
    }
}

TEST_P(LayoutTest, MovingTheTransformMovesTheAnchoredPosition) {
    Build();
    auto* rt = GameObject::Find("Canvas/TopLeft")->GetComponent<RectTransform>();
    Vec3 local = rt->GetTransform()->LocalPosition();
    rt->GetTransform()->SetLocalPosition(local + Vec3{30, -5});
    Layout();
    EXPECT_EQ(rt->anchoredPosition, (Vec2{50, -25}));
    rt->SetAnchoredPosition({0, 0});
    EXPECT_NEAR(rt->GetTransform()->LocalPosition().x, local.x - 20, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, LayoutTest, ::testing::Values(std::pair{1920, 1080}, std::pair{1024, 768}));

} // namespace
