/*
 * Checks how 2D bodies move and how they stay in step with their transforms, by running a known
 * number of fixed steps and comparing the result with figures worked out by hand. The arithmetic
 * takes a step as 0.02 seconds. A test builds objects with Make, AddBody and the collider helpers,
 * steps the world, then reads the body, the transform or both, as the two have to agree. Contact
 * logs come in where they show who is told about a touch.
 */
#include "PhysicsFixture.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

#include <cmath>
#include <initializer_list>

namespace physics_test {
namespace {

struct FallCase {
    const char* name;
    // Mass cancels out: HeavyFastStage gets an impulse of 50 x 2.5 x 1.5 = 187.5, which over a
    // mass of 2.5 is a speed of 75, and gravity accelerates any mass alike.
    float mass;
    float scroll;  // the impulse is 50 x mass x scroll downwards, the gravity scale grows by scroll per second
    float startGravityScale;
};

// The flight game's loosened obstacle: an impulse, then a gravity scale that grows every step.
class GrowingGravity : public Behaviour {
public:
    // Has to be set before the first step, since FixedUpdate uses it without a check.
    Rigidbody2D* body = nullptr;
    float scale = 0, growth = 0;
    void FixedUpdate() override {
        // Raises the scale before the step applies gravity, and the test's reference loop repeats
        // this order. From 5 with growth 1, the first step already uses 5.02.
        scale += Time::DeltaTime() * growth;
        body->SetGravityScale(scale);
    }
};

class FallTest : public PhysicsTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(FallTest, AnImpulseAndAGrowingGravityScaleGiveTheExpectedVelocity) {
    const FallCase& c = GetParam();
    const float gravity = -9.81f, dt = 0.02f;
    GameObject* obstacle = Make("obstacle", {0, 0});
    Rigidbody2D* body = AddBody(obstacle, RigidbodyType2D::Dynamic, c.startGravityScale);
    body->SetMass(c.mass);
    body->SetAngularDrag(0.05f);
    AddBox(obstacle, {3, 3});
    auto* grower = obstacle->AddComponent<GrowingGravity>();
    grower->body = body;
    grower->scale = c.startGravityScale;
    grower->growth = c.scroll;
    body->AddForce(Vec2{0, -1} * 50 * c.mass * c.scroll, ForceMode2D::Impulse);

    const int steps = 100;
    Steps(steps);
    // Repeats the simulation by hand. In the Default case the scales of 100 steps add up to 601,
    // and 601 x 9.81 x 0.02 = 117.9; with the 50 from the impulse the speed ends near -167.9.
    double expected = -50.0 * c.scroll;
    double scale = c.startGravityScale;
    for (int i = 0; i < steps; ++i) {
        scale += dt * c.scroll;
        expected += gravity * scale * dt;
    }
    EXPECT_NEAR(body->Velocity().y, expected, std::fabs(expected) * 1e-3);
    EXPECT_NEAR(body->Velocity().x, 0, 1e-4);
    EXPECT_NEAR(PositionOf(obstacle).y, body->Position().y, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Obstacles, FallTest,
                         ::testing::Values(FallCase{"Default", 1, 1, 5}, FallCase{"HeavyFastStage", 2.5f, 1.5f, 5},
                                           FallCase{"LightNoGrowth", 0.1f, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MoveCase {
    const char* name;
    RigidbodyType2D type;
    // A world position, although the bird hangs below a parent at (5, 5): for KinematicShort, (12,
    // 3), the local y becomes -2.
    Vec2 target;
};

class MovePositionTest : public PhysicsTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovePositionTest, MovePositionReachesItsTargetInOneStep) {
    const MoveCase& c = GetParam();
    GameObject* party = Make("party", {5, 5});
    GameObject* bird = Make("bird", {0, 0}, party);  // positions local to a parent, as the flight game's party
    // Gravity scale 0 keeps the dynamic case exact: one step of full gravity would add about 0.004
    // units of fall, more than the 1e-3 tolerance.
    Rigidbody2D* body = AddBody(bird, c.type, 0);
    AddCircle(bird, 1);
    Steps(1);
    body->MovePosition(c.target);
    body->MoveRotation(30);
    Steps(1);
    EXPECT_NEAR(body->Position().x, c.target.x, 1e-3);
    EXPECT_NEAR(body->Position().y, c.target.y, 1e-3);
    EXPECT_NEAR(body->Rotation(), 30, 1e-3);
    EXPECT_NEAR(PositionOf(bird).x, c.target.x, 1e-3);
    EXPECT_NEAR(bird->GetTransform()->LocalPosition().y, c.target.y - 5, 1e-3);
    EXPECT_NEAR(body->Velocity().SqrLength(), 0, 1e-6);  // the move does not keep the body going
    Steps(3);
    EXPECT_NEAR(body->Position().x, c.target.x, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Moves, MovePositionTest,
                         ::testing::Values(MoveCase{"KinematicShort", RigidbodyType2D::Kinematic, {12, 3}},
                                           MoveCase{"KinematicLongerThanAStepAllows", RigidbodyType2D::Kinematic, {205, -40}},
                                           MoveCase{"Dynamic", RigidbodyType2D::Dynamic, {-3, 9}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, TorqueTurnsABodyUnlessItsRotationIsFrozen) {
    Physics2D::SetGravity({0, 0});
    for (bool frozen : {false, true}) {
        // The free wheel is still in the world during the second pass, so the two stand 10 units
        // apart and cannot touch.
        GameObject* wheel = Make(frozen ? "frozen" : "free", {frozen ? 10.f : 0.f, 0});
        Rigidbody2D* body = AddBody(wheel, RigidbodyType2D::Dynamic);
        body->SetFreezeRotation(frozen);
        AddBox(wheel, {2, 2});
        body->AddTorque(50, ForceMode2D::Impulse);
        Steps(5);
        EXPECT_EQ(body->AngularVelocity() > 100, !frozen) << wheel->Name();
        EXPECT_EQ(std::fabs(wheel->GetTransform()->Rotation()) > 1, !frozen) << wheel->Name();
    }
}

// A fast bullet crosses a thin dynamic plank in one step; continuous detection stops it there.
TEST_F(PhysicsTest, ContinuousDetectionKeepsFastBodiesFromPassingThrough) {
    Physics2D::SetGravity({0, 0});
    for (auto mode : {CollisionDetectionMode2D::Discrete, CollisionDetectionMode2D::Continuous}) {
        const float y = mode == CollisionDetectionMode2D::Continuous ? 50.f : 0.f;
        GameObject* plank = Make("plank", {0, y});
        AddBody(plank, RigidbodyType2D::Dynamic)->SetMass(100);
        AddBox(plank, {1, 10});
        GameObject* bullet = Make("bullet", {-20, y});
        Rigidbody2D* body = AddBody(bullet, RigidbodyType2D::Dynamic);
        body->SetCollisionDetection(mode);
        AddCircle(bullet, 0.5f);
        // From x = -20 one step lands at 10, beyond the plank's -0.5 to 0.5, so a test made at the
        // end of a step never finds the two overlapping.
        body->SetVelocity({1500, 0});  // 30 units a step
        Steps(3);
        EXPECT_EQ(PositionOf(bullet).x < 0, mode == CollisionDetectionMode2D::Continuous);
    }
}

TEST_F(PhysicsTest, BodiesFollowTheirTransformsAndDynamicBodiesWriteBack) {
    Physics2D::SetGravity({0, 0});
    // A kinematic child of a parent that moves and turns: the body follows the parent's pose.
    GameObject* screen = Make("screen", {0, 0});
    GameObject* wall = Make("wall", {10, 0}, screen);
    Rigidbody2D* wallBody = AddBody(wall, RigidbodyType2D::Kinematic);
    AddBox(wall, {2, 2});
    // A static collider without a body follows its transform as well.
    GameObject* post = Make("post", {0, 20});
    AddBox(post, {2, 2});
    // A dynamic body moving on its own.
    GameObject* ball = Make("ball", {0, -20});
    Rigidbody2D* ballBody = AddBody(ball, RigidbodyType2D::Dynamic);
    AddCircle(ball, 1);
    ballBody->SetVelocity({10, 0});
    Steps(1);

    screen->GetTransform()->SetPosition({0, 5});
    screen->GetTransform()->SetLocalRotation(90);
    post->GetTransform()->SetPosition({3, 20});
    Steps(1);
    // The quarter turn takes the wall's local (10, 0) to (0, 10), and the screen's new position
    // adds (0, 5).
    EXPECT_NEAR(wallBody->Position().x, 0, 1e-3);
    EXPECT_NEAR(wallBody->Position().y, 15, 1e-3);
    EXPECT_NEAR(wallBody->Rotation(), 90, 1e-3);
    // The post now covers x from 2 to 4. At its old place it ended at 1, so a hit at 3.5 proves
    // the move.
    EXPECT_EQ(Physics2D::OverlapPoint({3.5f, 20}), post->GetComponent<Collider2D>());
    EXPECT_NEAR(PositionOf(ball).x, 0.4f, 1e-3);  // 10 units/s for two steps, written back

    // Setting the transform teleports a dynamic body and keeps its velocity.
    ball->GetTransform()->SetPosition({50, 50});
    Steps(1);
    EXPECT_NEAR(ballBody->Position().x, 50.2f, 1e-3);
    EXPECT_NEAR(ballBody->Position().y, 50, 1e-3);
    EXPECT_NEAR(ballBody->Velocity().x, 10, 1e-3);
}

TEST_F(PhysicsTest, ColliderBelongsToTheNearestBodyAboveIt) {
    GameObject* hull = Make("hull", {0, 10});
    Rigidbody2D* body = AddBody(hull, RigidbodyType2D::Dynamic);
    GameObject* wing = Make("wing", {3, 0}, hull);
    wing->GetTransform()->SetLocalScale({2, 1, 1});
    BoxCollider2D* wingBox = AddBox(wing, {1, 1});
    EXPECT_EQ(wingBox->AttachedRigidbody(), body);
    // The wing's centre is at (3, 10) in the world. Doubling the width moves its right edge from
    // 3.5 to 4, which takes in 3.9; the height stays 1, so 10.6 lies above the top at 10.5.
    EXPECT_TRUE(wingBox->OverlapPoint({3.9f, 10}));  // scaled to 2 x 1 by its object
    EXPECT_FALSE(wingBox->OverlapPoint({3, 10.6f}));

    // Destroying the body leaves the collider static where it is.
    GameObject::Destroy(body);
    Steps(1);
    EXPECT_EQ(wingBox->AttachedRigidbody(), nullptr);
    // A body at gravity scale 1 would drop about 0.8 in these 20 steps, so staying within 1e-4
    // shows that the wing no longer falls.
    Steps(20);
    EXPECT_NEAR(PositionOf(wing).y, 10, 1e-4);
    EXPECT_TRUE(wingBox->OverlapPoint({3.9f, 10}));

    // A body added later takes the collider over again.
    Rigidbody2D* newBody = AddBody(hull, RigidbodyType2D::Dynamic);
    EXPECT_EQ(wingBox->AttachedRigidbody(), newBody);
    Steps(20);
    EXPECT_LT(PositionOf(wing).y, 9.5f);
}

// Collisions go to the collider's object and to its body's object; triggers to the collider's only.
TEST_F(PhysicsTest, CollisionsAlsoReachTheBodysObject) {
    GameObject* floor = Make("floor", {0, 0});
    AddBox(floor, {20, 2});
    AddBox(Make("zone", {0, 4}), {4, 2}, true);
    GameObject* hull = Make("hull", {0, 6});
    AddBody(hull, RigidbodyType2D::Dynamic);
    // The hull has no collider of its own, so what this log receives comes through its body. The
    // keel covers y 4.5 to 5.5 and the zone 3 to 5: they overlap from the start, and the trigger
    // enter does not wait for the fall.
    auto* hullLog = hull->AddComponent<ContactLog>();
    GameObject* keel = Make("keel", {0, -1}, hull);
    AddBox(keel, {2, 1});
    auto* keelLog = keel->AddComponent<ContactLog>();
    Steps(80);
    EXPECT_EQ(keelLog->Changes(), (std::vector<std::string>{"trigger enter zone", "trigger exit zone", "collision enter floor"}));
    EXPECT_EQ(hullLog->Changes(), std::vector<std::string>{"collision enter floor"});
    ASSERT_EQ(hullLog->collisionEnters.size(), 1u);
    EXPECT_EQ(hullLog->collisionEnters.front().otherCollider, keel->GetComponent<Collider2D>());
    EXPECT_GT(hullLog->collisionEnters.front().relativeVelocity.y, 3);  // seen from the falling hull, the floor comes up
}

TEST_F(PhysicsTest, DeactivatedObjectsLeaveTheWorldAndComeBack) {
    GameObject* floor = Make("floor", {0, 0});
    AddBox(floor, {20, 2});
    GameObject* box = Make("box", {0, 3});
    Rigidbody2D* body = AddBody(box, RigidbodyType2D::Dynamic);
    AddBox(box, {2, 2});
    auto* log = floor->AddComponent<ContactLog>();
    Steps(30);
    ASSERT_EQ(log->Changes(), std::vector<std::string>{"collision enter box"});

    floor->SetActive(false);
    EXPECT_EQ(log->Changes().back(), "collision enter box");  // its behaviours are off too
    Steps(60);
    EXPECT_LT(PositionOf(box).y, 0);
    EXPECT_EQ(Physics2D::OverlapPoint({5, 0}), nullptr);

    floor->SetActive(true);
    box->SetActive(false);
    EXPECT_FALSE(body->IsSimulated());
    // Moved while the body is out of the simulation; it has to take up this place when the box
    // comes back.
    box->GetTransform()->SetPosition({0, 3});
    box->SetActive(true);
    Steps(30);
    EXPECT_NEAR(PositionOf(box).y, 2, 0.1);
    // The count includes the first landing, so coming back makes a new contact instead of resuming
    // the old one.
    EXPECT_EQ(log->Count("collision enter box"), 2);
}

TEST_F(PhysicsTest, ABodyMovedToThePersistentSceneKeepsMoving) {
    GameObject* ball = Make("ball", {0, 0});
    Rigidbody2D* body = AddBody(ball, RigidbodyType2D::Dynamic, 0);
    AddCircle(ball, 1);
    body->SetVelocity({0, 10});
    Steps(5);
    // Takes the ball out of "Main", whose unloading would otherwise take the ball with it. Ten
    // steps run in total, 5 + 1 + 4, so 10 units/s over 0.2 s gives y = 2 if neither a step nor
    // any speed is lost on the way.
    GameObject::DontDestroyOnLoad(ball);
    Steps(1);
    engine.Scenes().UnloadScene(engine.Scenes().FindScene("Main"));
    Steps(4);
    EXPECT_NEAR(PositionOf(ball).y, 2, 1e-3);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 2}), ball->GetComponent<Collider2D>());
}

} // namespace
} // namespace physics_test
