/*
 * Checks the helper functions for coordinates, combinations, collision pairs and explosions. The
 * first two are plain calculations and need no engine. The others use a fixture that owns an
 * engine with physics, creates bodies in it and asks the physics itself for the outcome, either as
 * an ignore setting on a pair of colliders or as a velocity after some frames.
 */
#include "game/skydrift/ExtensionMethods.h"

#include "engine/core/CoreComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"

#include <gtest/gtest.h>

namespace {

using namespace Skydrift;
using engine::Vec2;

// The axes swap and the scale is 10 pixels per unit: ui.x = 10 * y and ui.y = 540 - 10 * x. So
// (2.5, 36.5) becomes (365, 515).
TEST(ExtensionMethodsTest, ToUiValueTurnsWorldUnitsIntoCanvasPixels) {
    struct Case {
        float x, y;
        Vec2 ui;
    };
    for (const Case& c : {Case{0, 0, {0, 540}}, Case{54, 96, {960, 0}}, Case{-54, 192, {1920, 1080}}, Case{2.5f, 36.5f, {365, 515}}}) {
        Vec2 ui = ExtensionMethods::ToUiValue(c.x, c.y);
        EXPECT_NEAR(ui.x, c.ui.x, 1e-3) << c.x << ", " << c.y;
        EXPECT_NEAR(ui.y, c.ui.y, 1e-3) << c.x << ", " << c.y;
    }
}

// Asking for all 4 items gives one combination; asking for more than there are, or from an empty
// list, gives an empty result and no error.
TEST(ExtensionMethodsTest, CombinationsComeInLexicographicOrderOfPositions) {
    std::vector<int> items{10, 20, 30, 40};
    EXPECT_EQ(ExtensionMethods::GetCombinations(items, 2),
              (std::vector<std::vector<int>>{{10, 20}, {10, 30}, {10, 40}, {20, 30}, {20, 40}, {30, 40}}));
    EXPECT_EQ(ExtensionMethods::GetCombinations(items, 4), (std::vector<std::vector<int>>{{10, 20, 30, 40}}));
    EXPECT_TRUE(ExtensionMethods::GetCombinations(items, 5).empty());
    EXPECT_TRUE(ExtensionMethods::GetCombinations(std::vector<int>{}, 2).empty());
}

// The physics system and the component types are registered in the constructor, before a test
// creates its first body.
class WeldedBodiesTest : public ::testing::Test {
protected:
    WeldedBodiesTest() {
        m_engine.AddSystem<engine::PhysicsSystem>();
        engine::RegisterCoreComponents();
        engine::RegisterPhysicsComponents();
    }
    // The pair tests run no frames, so it does not matter that the bodies are not placed: just the
    // ignore settings are read.
    std::vector<engine::Rigidbody2D*> Bodies(int count) {
        std::vector<engine::Rigidbody2D*> bodies;
        for (int i = 0; i < count; ++i) {
            auto* object = engine::GameObject::Create("member" + std::to_string(i));
            bodies.push_back(object->AddComponent<engine::Rigidbody2D>());
            object->AddComponent<engine::BoxCollider2D>();
        }
        return bodies;
    }
    static bool Ignored(engine::Rigidbody2D* a, engine::Rigidbody2D* b) {
        return engine::Physics2D::GetIgnoreCollision(a->GetComponent<engine::Collider2D>(), b->GetComponent<engine::Collider2D>());
    }
    engine::Engine m_engine;
};

// A group of two is the exception: the call with true leaves the pair colliding.
TEST_F(WeldedBodiesTest, TwoWeldedBodiesKeepTouchingEachOther) {
    auto bodies = Bodies(2);
    ExtensionMethods::IgnoreCollisionForAll(bodies, true);
    EXPECT_FALSE(Ignored(bodies[0], bodies[1]));
}

// Starting j at i + 1 visits each of the 6 pairs among 4 bodies once. The call with false must
// undo the setting for the same bodies.
TEST_F(WeldedBodiesTest, ThreeOrMoreIgnoreEveryPairUntilRestored) {
    auto bodies = Bodies(4);
    ExtensionMethods::IgnoreCollisionForAll(bodies, true);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        for (std::size_t j = i + 1; j < bodies.size(); ++j) EXPECT_TRUE(Ignored(bodies[i], bodies[j])) << i << "-" << j;
    }
    ExtensionMethods::IgnoreCollisionForAll(bodies, false);
    EXPECT_FALSE(Ignored(bodies[0], bodies[3]));
    EXPECT_FALSE(Ignored(bodies[1], bodies[2]));
}

// The factor is 2 - distance / 10, held at 1 or more: distance 5 gives 1.5, and 30 gives 1 where
// the bare formula would give -1. With mass 1 and no gravity the velocity equals the impulse, so
// distance 0.5 gives 40 * 1.95 = 78. The body lies on the x axis from the centre, hence no push in
// y.
TEST_F(WeldedBodiesTest, AnExplosionPushesTwiceAsHardAtTheCentreAndNeverLessThanItsForce) {
    struct Case {
        float distance;
        float factor;  // of the force
    };
    for (const Case& c : {Case{0.5f, 1.95f}, Case{10, 1}, Case{5, 1.5f}, Case{30, 1}}) {
        auto* object = engine::GameObject::Create("blown");
        object->GetTransform()->SetPosition({c.distance, 0, 0});
        auto* body = object->AddComponent<engine::Rigidbody2D>();
        body->SetMass(1);
        body->SetGravityScale(0);
        ExtensionMethods::AddExplosionForce(body, 40, {0, 0, 0}, 10);
        m_engine.RunFrames(2);
        EXPECT_NEAR(body->Velocity().x, 40 * c.factor, 0.5f) << c.distance;
        EXPECT_NEAR(body->Velocity().y, 0, 1e-3) << c.distance;
        engine::GameObject::Destroy(object);
    }
}

} // namespace
