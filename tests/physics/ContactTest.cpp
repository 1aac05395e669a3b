/*
 * Checks which pairs of colliders report contacts, in what order the calls arrive, and what
 * happens when filters, body types or lifetimes change while a pair touches. ContactLog components
 * on one or both sides write down the calls they get, and the tests compare those records and the
 * end positions after a fixed number of steps. Callbacks set on a log run inside Steps and may
 * alter or destroy the very objects being reported. Layer and pair filters are set through
 * Physics2D, not on the objects they affect.
 */
#include "PhysicsFixture.h"

#include "engine/physics/Collider2D.h"

namespace physics_test {
namespace {

// What the sensor sweeps over.
enum class Target { SleepingDynamic, Kinematic, KinematicFullContacts, StaticCollider };

struct SweepCase {
    const char* name;
    Target target;
    // Decides the matter for a static collider: the two StaticCollider cases differ in this flag
    // alone and expect opposite results.
    bool sensorFullContacts;
    bool seen;
};

class TriggerSweepTest : public PhysicsTest, public ::testing::WithParamInterface<SweepCase> {};

// A kinematic trigger, child of a carrier that moves one unit a frame, passes over a target.
TEST_P(TriggerSweepTest, KinematicTriggerCarriedByItsParentReportsWhatItPasses) {
    const SweepCase& c = GetParam();
    Physics2D::SetGravity({0, 0});
    GameObject* target = Make("target", {0, 0});
    if (c.target != Target::StaticCollider) {
        Rigidbody2D* body = AddBody(target, c.target == Target::SleepingDynamic ? RigidbodyType2D::Dynamic : RigidbodyType2D::Kinematic);
        body->SetUseFullKinematicContacts(c.target == Target::KinematicFullContacts);
    }
    AddBox(target, {2, 2});
    auto* targetLog = target->AddComponent<ContactLog>();
    Steps(40);  // long enough for a resting body to fall asleep
    if (c.target == Target::SleepingDynamic) {
        // With a target still awake the case would prove nothing about sleeping ones, so it ends
        // here unless the body really sleeps.
        ASSERT_FALSE(target->GetComponent<Rigidbody2D>()->IsAwake());
    }

    GameObject* carrier = Make("carrier", {-20, 0});
    GameObject* sensor = Make("sensor", {0, 0}, carrier);
    AddBody(sensor, RigidbodyType2D::Kinematic)->SetUseFullKinematicContacts(c.sensorFullContacts);
    AddBox(sensor, {2, 2}, true);
    auto* sensorLog = sensor->AddComponent<ContactLog>();
    for (int i = 0; i < 40; ++i) {
        // The sensor is carried by its parent's transform and is given no velocity. It goes from
        // -20 to 20 in unit steps; both boxes are 2 wide, so they overlap at -1, 0 and 1 and share
        // an edge at -2 and 2, which leaves room for an enter, at least two stays and an exit.
        carrier->GetTransform()->Translate({1, 0});
        Steps(1);
    }

    const std::vector<std::string> expected =
        c.seen ? std::vector<std::string>{"trigger enter target", "trigger exit target"} : std::vector<std::string>{};
    // Changes leaves out the stay calls, so this list can be exact while the stays are checked
    // below against a minimum.
    EXPECT_EQ(sensorLog->Changes(), expected);
    EXPECT_EQ(targetLog->Count("trigger enter sensor"), c.seen ? 1 : 0);
    if (!c.seen) return;
    EXPECT_GE(sensorLog->Count("trigger stay target"), 2);
    EXPECT_EQ(sensorLog->calls.back(), "trigger exit target");  // no stays after the exit
}

INSTANTIATE_TEST_SUITE_P(
    Targets, TriggerSweepTest,
    ::testing::Values(SweepCase{"SleepingDynamicBody", Target::SleepingDynamic, false, true},
                      SweepCase{"KinematicBodyWithFullContacts", Target::KinematicFullContacts, false, true},
                      SweepCase{"PlainKinematicBody", Target::Kinematic, false, true},
                      SweepCase{"StaticColliderIsNotSeen", Target::StaticCollider, false, false},
                      SweepCase{"StaticColliderSeenWithFullContacts", Target::StaticCollider, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct SolidCase {
    const char* name;
    // Between two kinematic bodies one side with the flag is enough, as MoverAsks and StandingAsks
    // show. A static collider has no body to carry the flag, so there the mover has to ask.
    bool moverFull;
    bool standingKinematic;  // otherwise a static collider
    bool standingFull;
    bool touches;
};

class KinematicSolidTest : public PhysicsTest, public ::testing::WithParamInterface<SolidCase> {};

TEST_P(KinematicSolidTest, NonDynamicSolidsTouchOnlyWithFullKinematicContacts) {
    const SolidCase& c = GetParam();
    GameObject* standing = Make("standing", {0, 0});
    if (c.standingKinematic) AddBody(standing, RigidbodyType2D::Kinematic)->SetUseFullKinematicContacts(c.standingFull);
    AddBox(standing, {2, 2});
    GameObject* mover = Make("mover", {-5, 0});
    Rigidbody2D* moverBody = AddBody(mover, RigidbodyType2D::Kinematic);
    moverBody->SetUseFullKinematicContacts(c.moverFull);
    AddBox(mover, {2, 2});
    auto* log = mover->AddComponent<ContactLog>();
    auto* standingLog = standing->AddComponent<ContactLog>();
    // From x = -5 the mover goes to -3 and then -1, where it spans -2 to 0 against the standing
    // box's -1 to 1. Contacts do not push a kinematic body back, so the third step takes it on to
    // 1.
    moverBody->SetVelocity({100, 0});  // 2 units a step: overlapping after two steps
    Steps(3);

    ASSERT_EQ(log->Count("collision enter standing"), c.touches ? 1 : 0);
    EXPECT_EQ(standingLog->Count("collision enter mover"), c.touches ? 1 : 0);
    if (!c.touches) return;
    const Collision2D& hit = log->collisionEnters.front();
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_NEAR(hit.contacts.front().normal.x, -1, 1e-4);  // from the standing box towards the mover
    EXPECT_NEAR(standingLog->collisionEnters.front().contacts.front().normal.x, 1, 1e-4);
    EXPECT_NEAR(hit.contacts.front().point.x, -1, 0.5);
    EXPECT_EQ(hit.rigidbody, standing->GetComponent<Rigidbody2D>());
    // The other side's velocity minus the mover's own: 0 - 100.
    EXPECT_NEAR(hit.relativeVelocity.x, -100, 1e-3);
    EXPECT_EQ(mover->GetTransform()->Position().x, moverBody->Position().x);  // kinematic with velocity writes back
}

INSTANTIATE_TEST_SUITE_P(Pairs, KinematicSolidTest,
                         ::testing::Values(SolidCase{"MoverAsks", true, true, false, true},
                                           SolidCase{"StandingAsks", false, true, true, true},
                                           SolidCase{"NeitherAsks", false, true, false, false},
                                           SolidCase{"StaticWithFullContacts", true, false, false, true},
                                           SolidCase{"StaticWithout", false, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The flight game's obstacle: a kinematic trigger that the bird knocks loose in its trigger call.
TEST_F(PhysicsTest, SwitchingToDynamicAndSolidWhileTouchingTurnsTheTriggerIntoACollision) {
    GameObject* obstacle = Make("obstacle", {0, 0});
    Rigidbody2D* obstacleBody = AddBody(obstacle, RigidbodyType2D::Kinematic, 5);
    obstacleBody->SetUseFullKinematicContacts(true);
    BoxCollider2D* obstacleBox = AddBox(obstacle, {4, 4}, true);
    auto* obstacleLog = obstacle->AddComponent<ContactLog>();
    // Runs inside Steps, during the trigger report itself, so the pair turns from trigger to solid
    // while still touching. The body becomes dynamic before the impulse because forces do not move
    // a kinematic one. Scaled by mass, the impulse gives 50 units/s downwards.
    obstacleLog->onTriggerEnter = [&](ContactLog&, Collider2D*) {
        obstacleBody->SetBodyType(RigidbodyType2D::Dynamic);
        obstacleBox->SetIsTrigger(false);
        obstacleBody->AddForce(Vec2{0, -50} * obstacleBody->Mass(), ForceMode2D::Impulse);
    };
    GameObject* bird = Make("bird", {-10, 0});
    Rigidbody2D* birdBody = AddBody(bird, RigidbodyType2D::Kinematic);
    AddCircle(bird, 1.5f);
    auto* birdLog = bird->AddComponent<ContactLog>();

    // The bird's centre goes to -7.5, -5, -2.5 and 0. Its radius is 1.5 and the obstacle begins at
    // x = -2, so they first touch in the third step, which leaves the fourth to push the obstacle,
    // by then solid.
    for (int i = 0; i < 4; ++i) {  // the bird closes in, 2.5 units a step
        birdBody->MovePosition(PositionOf(bird) + Vec2{2.5f, 0});
        Steps(1);
    }
    Steps(2);

    // Then the loosened obstacle is pushed off and falls away.
    const std::vector<std::string> expected{"trigger enter bird", "trigger exit bird", "collision enter bird",
                                            "collision exit bird"};
    // The trigger contact is closed with an exit before the collision opens, on both sides, so
    // code that pairs enters with exits stays balanced through the switch.
    EXPECT_EQ(obstacleLog->Changes(), expected);
    EXPECT_EQ(birdLog->Changes(), (std::vector<std::string>{"trigger enter obstacle", "trigger exit obstacle",
                                                            "collision enter obstacle", "collision exit obstacle"}));
    EXPECT_EQ(obstacleBody->BodyType(), RigidbodyType2D::Dynamic);
    EXPECT_GT(obstacleBody->Velocity().x, 0);
    EXPECT_LT(obstacleBody->Velocity().y, -10);
    EXPECT_LT(PositionOf(obstacle).y, -1);  // written back from the falling body
}

TEST_F(PhysicsTest, IgnoredPairsStayApartAndCollideAgainWhenTheIgnoreIsUndone) {
    GameObject* floor = Make("floor", {0, 0});
    BoxCollider2D* floorBox = AddBox(floor, {20, 2});
    GameObject* box = Make("box", {0, 3});
    AddBody(box, RigidbodyType2D::Dynamic);
    BoxCollider2D* boxCollider = AddBox(box, {2, 2});
    auto* log = box->AddComponent<ContactLog>();
    Steps(60);
    EXPECT_NEAR(PositionOf(box).y, 2, 0.1);  // resting on the floor
    EXPECT_EQ(log->Changes(), std::vector<std::string>{"collision enter floor"});

    // The box is resting on the floor, so the ignore has to end an existing contact and not just
    // prevent new ones; the exit in the log shows that it does. The query below swaps the
    // colliders because their order must not matter.
    Physics2D::IgnoreCollision(boxCollider, floorBox);
    EXPECT_TRUE(Physics2D::GetIgnoreCollision(floorBox, boxCollider));
    Steps(100);
    EXPECT_LT(PositionOf(box).y, -5);  // fell through
    EXPECT_EQ(log->Changes(), (std::vector<std::string>{"collision enter floor", "collision exit floor"}));

    Physics2D::IgnoreCollision(boxCollider, floorBox, false);
    box->GetTransform()->SetPosition({0, 3});
    // Moving the transform keeps the velocity gained during the fall, so it is cleared to make the
    // second drop start from rest like the first.
    box->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
    Steps(60);
    EXPECT_NEAR(PositionOf(box).y, 2, 0.1);
    EXPECT_EQ(log->Count("collision enter floor"), 2);
}

struct LayerCase {
    const char* name;
    int ignoreA, ignoreB;  // a layer pair set not to collide (-1: none)
    bool collide;
};

class LayerMatrixTest : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerMatrixTest, TheMatrixDecidesWhichLayersTouch) {
    const LayerCase& c = GetParam();
    // Comes before the objects are made, so their pairs are filtered from the first step. With -1
    // the call is skipped.
    if (c.ignoreA >= 0) Physics2D::IgnoreLayerCollision(c.ignoreA, c.ignoreB);
    GameObject* floor = Make("floor", {0, 0});
    floor->SetLayer(24);
    AddBox(floor, {20, 2});
    GameObject* ball = Make("ball", {0, 3});
    ball->SetLayer(23);
    AddBody(ball, RigidbodyType2D::Dynamic);
    AddCircle(ball, 1);
    // A kinematic bird and a kinematic obstacle trigger on the same layers: the world's own test.
    GameObject* obstacle = Make("obstacle", {30, 0});
    obstacle->SetLayer(23);
    AddBody(obstacle, RigidbodyType2D::Kinematic)->SetUseFullKinematicContacts(true);
    AddBox(obstacle, {2, 2}, true);
    // Shares the obstacle's position, so the two overlap from the start without any motion. x = 30
    // lies beyond the floor, which ends at 10, and keeps this pair out of the ball's way.
    GameObject* bird = Make("bird", {30, 0});
    bird->SetLayer(24);
    AddBody(bird, RigidbodyType2D::Kinematic);
    AddCircle(bird, 1);
    auto* ballLog = ball->AddComponent<ContactLog>();
    auto* birdLog = bird->AddComponent<ContactLog>();
    Steps(60);

    EXPECT_EQ(ballLog->Count("collision enter floor"), c.collide ? 1 : 0);
    // The ball, of radius 1, either rests at y = 2 on the floor's top at 1 or has fallen through;
    // 1.5 parts the two outcomes.
    EXPECT_EQ(PositionOf(ball).y > 1.5f, c.collide);
    EXPECT_EQ(birdLog->Count("trigger enter obstacle"), c.collide ? 1 : 0);
    EXPECT_EQ(Physics2D::GetIgnoreLayerCollision(24, 23), !c.collide);

    // Undoing the ignore brings the touching pairs back.
    Physics2D::ResetLayerCollisions();
    ball->GetTransform()->SetPosition({0, 3});
    Steps(60);
    EXPECT_NEAR(PositionOf(ball).y, 2, 0.1);
    // One enter in either case: a pair that was ignored gets its first here, and a pair that
    // already touched must not get a second from the reset.
    EXPECT_EQ(birdLog->Count("trigger enter obstacle"), 1);
}

INSTANTIATE_TEST_SUITE_P(Pairs, LayerMatrixTest,
                         ::testing::Values(LayerCase{"AllCollide", -1, -1, true}, LayerCase{"PairIgnored", 23, 24, false},
                                           LayerCase{"PairIgnoredTheOtherWayRound", 24, 23, false},
                                           LayerCase{"OtherPairIgnored", 23, 20, true}, LayerCase{"SameLayerIgnored", 23, 23, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ChangingALayerAtRunTimeRefiltersItsContacts) {
    // The ball starts on another layer, so this rule does not concern it until SetLayer(5) below.
    // Then the contact it is resting on has to be judged again.
    Physics2D::IgnoreLayerCollision(5, 24);
    GameObject* floor = Make("floor", {0, 0});
    floor->SetLayer(24);
    AddBox(floor, {20, 2});
    GameObject* ball = Make("ball", {0, 3});
    AddBody(ball, RigidbodyType2D::Dynamic);
    AddCircle(ball, 1);
    Steps(60);
    EXPECT_NEAR(PositionOf(ball).y, 2, 0.1);
    ball->SetLayer(5);
    Steps(60);
    EXPECT_LT(PositionOf(ball).y, 0);
}

// Contact calls may destroy what they touch, themselves, or change bodies; nothing dangles.
TEST_F(PhysicsTest, DestroyingInsideContactCallsIsSafe) {
    GameObject* zone = Make("zone", {0, 0});
    AddBox(zone, {30, 4}, true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    // The zone and the ball both ask for the ball's destruction over the same touch, so whichever
    // call comes first must leave the object usable for the other.
    zoneLog->onTriggerEnter = [](ContactLog&, Collider2D* other) { GameObject::Destroy(other->GetGameObject()); };
    std::vector<Ref<GameObject>> balls;
    for (int i = 0; i < 5; ++i) {
        // The balls stand 5 units apart, too far to touch one another. At 40 units/s a ball drops
        // 0.8 a step, so its lower edge goes from 3 to 2.2 and then 1.4, entering the zone, whose
        // top is at 2, in the second step.
        GameObject* ball = Make("ball", {-10.f + 5.f * static_cast<float>(i), 4});
        AddBody(ball, RigidbodyType2D::Dynamic)->SetVelocity({0, -40});
        AddCircle(ball, 1);
        auto* log = ball->AddComponent<ContactLog>();
        // Each ball destroys itself too, and flips its body in the same call.
        log->onTriggerEnter = [](ContactLog& self, Collider2D*) {
            self.GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
            GameObject::Destroy(self.GetGameObject());
        };
        balls.emplace_back(ball);
    }
    GameObject* floor = Make("floor", {0, -10});
    AddBox(floor, {40, 2});
    Steps(30);

    for (const Ref<GameObject>& ball : balls) EXPECT_FALSE(ball);
    EXPECT_EQ(zoneLog->Count("trigger enter ball"), 5);
    EXPECT_EQ(zoneLog->Count("trigger exit ball"), 5);  // the zone lets go of each destroyed ball
    EXPECT_EQ(zoneLog->Count("trigger stay ball"), 0);

    // A collision call that destroys both sides.
    GameObject* crate = Make("crate", {0, -7});
    AddBody(crate, RigidbodyType2D::Dynamic);
    AddBox(crate, {2, 2});
    crate->AddComponent<ContactLog>()->onCollisionEnter = [](ContactLog& self, const Collision2D& c) {
        GameObject::Destroy(c.gameObject);
        GameObject::Destroy(self.GetGameObject());
    };
    // Taken before the steps, since the plain pointers can no longer be used once both objects are
    // destroyed.
    Ref<GameObject> crateRef(crate), floorRef(floor);
    Steps(30);
    EXPECT_FALSE(crateRef);
    EXPECT_FALSE(floorRef);
}

} // namespace
} // namespace physics_test
