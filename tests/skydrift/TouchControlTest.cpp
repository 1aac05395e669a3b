/*
 * Drives the bird through CBirdMoveManager with presses and drags in design pixels and reads back
 * the target and the bird's position. A press anchors the target at the bird, and drags then shift
 * it by 0.1 unit per pixel. The axes are turned: right on the screen is +y in the world, and down
 * is +x. Touches count only from GAMEPLAY on, so the fixture runs up to that state first.
 */
#include "FlightScene.h"

#include "game/skydrift/CBird.h"
#include "game/skydrift/CBirdMoveManager.h"
#include "game/skydrift/CCameraManager.h"

#include "engine/core/Transform.h"

namespace {

using namespace Skydrift;
using State = CGamePipeLineManager::eState;
using engine::Vec2;

class TouchControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_scene.Load());
        ASSERT_TRUE(m_scene.RunUntilState(State::GAMEPLAY));
    }
    static Vec2 Bird() {
        engine::Vec3 p = CBird::instance->GetTransform()->Position();
        return {p.x, p.y};
    }
    FlightScene m_scene;
    // Bound when the fixture is built, before SetUp loads the scene, so Instance() must work
    // without a scene and stay the same object.
    CBirdMoveManager& m_move = CBirdMoveManager::Instance();
};

TEST_F(TouchControlTest, ADragMovesTheTargetByAsMuchAsTheFinger) {
    Vec2 bird = Bird();
    m_move.SetClickPos({800, 600});
    // The press puts the target on the bird, not under the finger, so the bird does not jump to
    // where the screen was touched.
    EXPECT_EQ(m_move.MousePos(), bird);
    m_move.SetDragPos({900, 500});  // right 100 and down 100 design pixels
    EXPECT_NEAR(m_move.MousePos().y, bird.y + 10, 1e-3);
    EXPECT_NEAR(m_move.MousePos().x, bird.x + 10, 1e-3);
    m_scene.RunSeconds(1);
    EXPECT_NEAR(Bird().y, bird.y + 10, 0.1f);
    EXPECT_NEAR(Bird().x, bird.x + 10, 0.1f);
}

TEST_F(TouchControlTest, ADragBeyondTheEdgeStopsThereAndComingBackMovesAtOnce) {
    float right = CCameraManager::Instance()->CameraWidth() * 0.1f;
    m_move.SetClickPos({800, 600});
    // 4200 pixels to the right would be 420 units, so the target is held at the edge.
    m_move.SetDragPos({5000, 600});
    EXPECT_NEAR(m_move.MousePos().y, right, 1e-3);
    // 50 pixels back move the target 5 units at once. The overshoot is not stored, or the finger
    // would first have to travel all of it back.
    m_move.SetDragPos({4950, 600});
    EXPECT_NEAR(m_move.MousePos().y, right - 5, 1e-3);
    m_move.SetDragPos({4950, 5000});  // far above the top
    // The upper edge is at x -54 and the lower one at 54, since x grows downwards.
    EXPECT_NEAR(m_move.MousePos().x, -54, 1e-3);
    m_move.SetDragPos({4950, 4990});
    EXPECT_NEAR(m_move.MousePos().x, -53, 1e-3);
    m_move.SetDragPos({-4000, -4000});  // beyond the left and the bottom
    EXPECT_NEAR(m_move.MousePos().y, 0, 1e-3);
    EXPECT_NEAR(m_move.MousePos().x, 54, 1e-3);
}

TEST_F(TouchControlTest, APressWithoutADragLeavesTheBirdWhereItIs) {
    Vec2 bird = Bird();
    m_move.SetClickPos({300, 900});
    m_scene.RunSeconds(0.5f);
    EXPECT_NEAR(Bird().x, bird.x, 0.05f);
    EXPECT_NEAR(Bird().y, bird.y, 0.05f);
}

TEST(TouchBeforePlayTest, TouchesBeforeGamePlayAreIgnored) {
    FlightScene scene;
    ASSERT_TRUE(scene.Load());
    scene.RunSeconds(0.5f);
    auto& move = CBirdMoveManager::Instance();
    // The same kind of press and drag moves the bird in play. Here it must not even arm the
    // movement.
    move.SetClickPos({800, 600});
    move.SetDragPos({1200, 600});
    EXPECT_FALSE(move.IsCanMove());
}

} // namespace
