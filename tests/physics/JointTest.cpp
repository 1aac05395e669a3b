/*
 * Checks fixed, hinge and spring joints by building small scenes with the fixture's helpers,
 * running a set number of frames and comparing what bodies and joints report. The joint component
 * sits on the upper or fixed object and reaches the other body through SetConnectedBody. Each test
 * sets gravity before it makes its objects, and no frame runs until the joints are set up.
 */
#include "PhysicsFixture.h"

#include "engine/physics/FixedJoint2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/SpringJoint2D.h"

#include <cmath>

namespace physics_test {
namespace {

struct ChainCase {
    // Becomes the end of the test's name, so it has to differ between cases and hold only letters,
    // digits and underscores.
    const char* name;
    float breakForce;
    std::vector<int> broken;  // joints that break, counted from the top
};

class ChainTest : public PhysicsTest, public ::testing::WithParamInterface<ChainCase> {};

// Three links of mass 1 hang from a static anchor under gravity 10: the joints carry 30, 20 and 10.
TEST_P(ChainTest, AFixedJointChainBreaksAboveItsForceAndHoldsBelowIt) {
    const ChainCase& c = GetParam();
    Physics2D::SetGravity({0, -10});
    std::vector<GameObject*> links{Make("anchor", {0, 0})};
    AddBody(links[0], RigidbodyType2D::Static);
    for (int i = 1; i <= 3; ++i) {
        links.push_back(Make("link" + std::to_string(i), {0, -2.f * static_cast<float>(i)}));
        AddBody(links.back(), RigidbodyType2D::Dynamic);
        AddBox(links.back(), {1, 1});
    }
    // A broken joint is destroyed and its Ref then reads false, where a plain pointer would be
    // left dangling.
    std::vector<Ref<FixedJoint2D>> joints;
    std::vector<int> broken;
    for (int i = 0; i < 3; ++i) {
        // Joint i sits on link i and holds link i + 1, so joint 0 carries all three moving links
        // and joint 2 only the last.
        auto* joint = links[i]->AddComponent<FixedJoint2D>();
        joint->SetConnectedBody(links[i + 1]->GetComponent<Rigidbody2D>());
        joint->SetBreakForce(c.breakForce);
        joint->broken.Subscribe(joint, [&broken, i](Joint2D*) { broken.push_back(i); });
        joints.emplace_back(joint);
    }
    Steps(50);

    EXPECT_EQ(broken, c.broken);
    for (int i = 0; i < 3; ++i) {
        const bool wasBroken = std::find(c.broken.begin(), c.broken.end(), i) != c.broken.end();
        EXPECT_EQ(static_cast<bool>(joints[i]), !wasBroken) << "joint " << i;
    }
    const bool holds = c.broken.empty();
    // The last link starts at y = -6 and hangs from all three joints, so any break lets it fall,
    // about 5 units in the one second that 50 steps take.
    EXPECT_EQ(PositionOf(links[3]).y > -6.1f, holds);
    if (holds) {
        EXPECT_NEAR(joints[0]->ReactionForce().Length(), 30, 1.5);
    }
}

// A force of 25 lies between the loads 20 and 30, so only the top joint gives way; the links below
// then fall together and no longer load their joints.
INSTANTIATE_TEST_SUITE_P(Forces, ChainTest,
                         ::testing::Values(ChainCase{"HoldsBelowItsForce", 45, {}}, ChainCase{"TopBreaks", 25, {0}},
                                           ChainCase{"TwoBreak", 15, {0, 1}}, ChainCase{"ZeroBreaksAll", 0, {0, 1, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

class HingeTest : public PhysicsTest, public ::testing::WithParamInterface<float> {};

TEST_P(HingeTest, AHingeMotorTurnsTheConnectedBodyAtItsSpeed) {
    const float speed = GetParam();
    Physics2D::SetGravity({0, 0});
    GameObject* fixedPoint = Make("fixedPoint", {0, 0});
    AddBody(fixedPoint, RigidbodyType2D::Static);
    GameObject* bar = Make("bar", {0, 0});
    Rigidbody2D* barBody = AddBody(bar, RigidbodyType2D::Dynamic);
    AddBox(bar, {8, 1});
    auto* hinge = fixedPoint->AddComponent<HingeJoint2D>();
    hinge->SetConnectedBody(barBody);
    hinge->SetMotor({speed, 1e6f});
    hinge->SetUseMotor(true);
    Steps(25);  // half a second

    EXPECT_NEAR(barBody->AngularVelocity(), speed, 1e-2);
    EXPECT_NEAR(hinge->JointSpeed(), speed, 1e-2);
    // 90 degrees a second for half a second makes 45 degrees, and -250 makes -125.
    EXPECT_NEAR(bar->GetTransform()->Rotation(), speed * 0.5f, 0.5);
    EXPECT_NEAR(PositionOf(bar).x, 0, 1e-3);

    hinge->SetUseMotor(false);  // the motor off, the bar keeps turning freely
    // A motor still running would bring the speed back within the next steps, so staying at 0
    // shows that it is off.
    barBody->SetAngularVelocity(0);
    Steps(5);
    EXPECT_NEAR(barBody->AngularVelocity(), 0, 1e-3);

    GameObject::Destroy(bar);  // the joint goes with its body
    // The hinge sits on fixedPoint, which stays, so a false Ref shows that losing the connected
    // body is enough to remove it.
    Ref<HingeJoint2D> ref(hinge);
    Steps(2);
    EXPECT_FALSE(ref);
}

INSTANTIATE_TEST_SUITE_P(Speeds, HingeTest, ::testing::Values(90.f, -250.f));

class SpringTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

// With `true` the ball starts kinematic and is loosened later, as the flight game's swinging obstacles.
TEST_P(SpringTest, ASpringPullsTheBodyBackToItsDistance) {
    Physics2D::SetGravity({0, 0});
    GameObject* fixedPoint = Make("fixedPoint", {0, 0});
    AddBody(fixedPoint, RigidbodyType2D::Static);
    GameObject* ball = Make("ball", {10, 0});
    Rigidbody2D* ballBody = AddBody(ball, GetParam() ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
    AddCircle(ball, 0.5f);
    auto* spring = fixedPoint->AddComponent<SpringJoint2D>();
    spring->SetConnectedBody(ballBody);
    spring->SetFrequency(1);
    spring->SetDampingRatio(0.3f);
    // No distance is set, so the joint takes the 10 units it finds between the bodies; this has to
    // happen before the ball is moved to 16.
    Steps(1);
    EXPECT_NEAR(spring->Distance(), 10, 1e-3);
    ballBody->SetBodyType(RigidbodyType2D::Dynamic);

    ball->GetTransform()->SetPosition({16, 0});
    Steps(5);
    EXPECT_LT(ballBody->Velocity().x, -5);
    EXPECT_LT(PositionOf(ball).x, 16);
    Steps(200);
    EXPECT_NEAR(Vec2::Distance(PositionOf(ball), {0, 0}), 10, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Bodies, SpringTest, ::testing::Bool());

} // namespace
} // namespace physics_test
