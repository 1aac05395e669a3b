/*
 * Checks the physics queries against one fixed layout of colliders, and the passage of component
 * fields to and from JSON. QueryTest builds the layout in its constructor and runs a frame, so
 * each of its tests only asks questions and compares names, distances or outlines. The last test
 * starts from the empty base fixture and uses JsonFields to read a component's fields, change them
 * and look at the result.
 */
#include "PhysicsFixture.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PolygonCollider2D.h"

#include <nlohmann/json.hpp>

namespace physics_test {
namespace {

class QueryTest : public PhysicsTest {
protected:
    QueryTest() {
        AddBox(Make("box", {0, 0}), {2, 2});
        AddCircle(Make("circle", {5, 0}), 1);
        AddBox(Make("trigger", {0, 5}), {2, 2}, true);
        GameObject* far = Make("far", {-5, 0});
        // On a layer of its own, so that a mask can leave out this one object and let a query
        // reach what lies behind it.
        far->SetLayer(8);
        AddBox(far, {2, 2});
        GameObject* hidden = Make("hidden", {0, -5});
        AddBox(hidden, {2, 2});
        hidden->SetActive(false);
        // An L: its notch (x > 1, y > 1 in local space) is no part of it.
        Make("L", {20, 0})->AddComponent<PolygonCollider2D>()->SetPoints({{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}});
        // One frame runs the physics system over the new objects before any test asks about them.
        Steps(1);
    }

    static std::vector<std::string> Names(const std::vector<Collider2D*>& colliders) {
        std::vector<std::string> names;
        for (Collider2D* c : colliders) names.push_back(c->Name());
        // Sorted, so that the comparison does not depend on the order in which a query finds
        // things; the expected lists are alphabetical for the same reason.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(QueryTest, OverlapCircleFindsTheCollidersItTouches) {
    struct Case {
        Vec2 center;
        float radius;
        std::uint32_t mask;
        bool hitTriggers;
        std::vector<std::string> found;
    };
    const std::uint32_t notLayer8 = ~(1u << 8);
    // Around the origin a radius of 4.5 reaches the circle, the trigger and "far", whose near
    // edges all lie 4 away, while 0.5 stays inside the box. The notch point (22.5, 2.5) is (2.5,
    // 2.5) in the L's own space, 1.5 from either arm, so a radius of 0.5 touches nothing.
    const std::vector<Case> cases{
        {{0, 0}, 0.5f, Physics2D::AllLayers, true, {"box"}},
        {{0, 0}, 4.5f, Physics2D::AllLayers, true, {"box", "circle", "far", "trigger"}},
        {{0, 0}, 4.5f, notLayer8, true, {"box", "circle", "trigger"}},
        {{0, 0}, 4.5f, Physics2D::AllLayers, false, {"box", "circle", "far"}},
        {{0, -5}, 0.5f, Physics2D::AllLayers, true, {}},  // inactive
        {{22.5f, 2.5f}, 0.5f, Physics2D::AllLayers, true, {}},  // in the L's notch
        {{20.5f, 3}, 0.2f, Physics2D::AllLayers, true, {"L"}},
        {{23.5f, 0.5f}, 0.2f, Physics2D::AllLayers, true, {"L"}},
    };
    for (const Case& c : cases) {
        Physics2DSettings settings;
        settings.queriesHitTriggers = c.hitTriggers;
        Physics2D::SetSettings(settings);
        EXPECT_EQ(Names(Physics2D::OverlapCircleAll(c.center, c.radius, c.mask)), c.found)
            << "at " << c.center.x << "," << c.center.y << " r " << c.radius;
        // Where several colliders overlap, the single query may give any one of them, so only its
        // presence in the list is checked.
        Collider2D* first = Physics2D::OverlapCircle(c.center, c.radius, c.mask);
        ASSERT_EQ(first != nullptr, !c.found.empty());
        if (first) {
            EXPECT_NE(std::find(c.found.begin(), c.found.end(), first->Name()), c.found.end());
        }
    }
}

TEST_F(QueryTest, RaysBoxesAndPointsFindTheNearestCollider) {
    RaycastHit2D hit = Physics2D::Raycast({-10, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->Name(), "far");
    EXPECT_NEAR(hit.distance, 4, 0.3);  // Box2D adds a thin skin to polygons
    EXPECT_NEAR(hit.normal.x, -1, 1e-4);

    hit = Physics2D::Raycast({-10, 0}, {1, 0}, Physics2D::Infinity, ~(1u << 8));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->Name(), "box");
    // "far" begins at x = -6, and a ray of length 3 from -10 ends at -7.
    EXPECT_FALSE(Physics2D::Raycast({-10, 0}, {1, 0}, 3));
    EXPECT_EQ(Physics2D::Raycast({0.5f, 0}, {1, 0}).distance, 0);  // starts inside the box
    // Straight down at x = 10 the ray passes between the circle, which ends at 6, and the L, which
    // starts at 20.
    EXPECT_EQ(Physics2D::Raycast({10, 10}, {0, -1}).collider, nullptr);

    // A ray in space: from z = -10 it meets the plane of the colliders after 10 units, at (0.5,
    // 0.5) inside the box.
    hit = Physics2D::GetRayIntersection({0.5f, 0.5f, -10}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->Name(), "box");
    EXPECT_NEAR(hit.distance, 10, 1e-4);

    EXPECT_EQ(Names(Physics2D::OverlapBoxAll({5, 0}, {1, 1}, 45)), std::vector<std::string>{"circle"});
    EXPECT_EQ(Physics2D::OverlapPoint({20.5f, 3})->Name(), "L");
    EXPECT_EQ(Physics2D::OverlapPoint({22, 2}), nullptr);
}

TEST_F(QueryTest, ColliderOutlinesAreWorldSpaceLoops) {
    std::vector<ColliderOutline> outlines = Physics2D::ColliderOutlines();
    // The result points into outlines, which must stay alive and unchanged while it is used.
    auto of = [&](const std::string& name) {
        std::vector<const ColliderOutline*> found;
        for (const ColliderOutline& o : outlines)
            if (o.collider->Name() == name) found.push_back(&o);
        return found;
    };
    ASSERT_EQ(of("box").size(), 1u);
    // The larger of |x| and |y| is 1 exactly on the border of a 2 by 2 square around the origin.
    for (Vec2 p : of("box").front()->points) EXPECT_NEAR(std::max(std::fabs(p.x), std::fabs(p.y)), 1, 1e-4);
    EXPECT_EQ(of("box").front()->points.size(), 4u);
    EXPECT_TRUE(of("trigger").front()->isTrigger);
    for (Vec2 p : of("circle").front()->points) EXPECT_NEAR(Vec2::Distance(p, {5, 0}), 1, 1e-4);
    EXPECT_EQ(of("L").size(), 2u);  // the concave L in two convex pieces
    EXPECT_TRUE(of("hidden").empty());
}

// Reads fields into JSON and writes them from JSON, as content loaders do.
class JsonFields : public FieldVisitor {
public:
    nlohmann::json values;
    bool writing = false;

protected:
    // Reading stores each value field under its name. Writing touches only the fields whose names
    // are in values, so a partial document leaves the others as they were.
    void ValueField(std::string_view name, const ValueAccess& access) override {
        const std::string key(name);
        if (!writing) values[key] = access.read(access.field);
        else if (values.contains(key)) access.write(access.field, values[key]);
    }
    void RefField(std::string_view, const RefAccess&) override {}
    void RefListField(std::string_view, const RefListAccess&) override {}
    void ActionField(std::string_view, ActionList&) override {}
};

TEST_F(PhysicsTest, ComponentsAreRegisteredAndTheirFieldsTravelAsJson) {
    RegisterPhysicsComponents();
    for (const char* name : {"Rigidbody2D", "BoxCollider2D", "CircleCollider2D", "PolygonCollider2D", "FixedJoint2D",
                             "HingeJoint2D", "SpringJoint2D"})
        EXPECT_TRUE(ComponentRegistry::Instance().Has(name)) << name;

    GameObject* object = Make("obstacle", {0, 0});
    auto* body = static_cast<Rigidbody2D*>(object->AddComponent(ComponentRegistry::Instance().Create("Rigidbody2D")));
    JsonFields fields;
    body->Fields(fields);
    EXPECT_EQ(fields.values["bodyType"], "Dynamic");
    EXPECT_EQ(fields.values["sleepMode"], "StartAwake");

    fields.writing = true;
    fields.values = {{"bodyType", "Kinematic"}, {"gravityScale", 5}, {"useFullKinematicContacts", true}};
    body->Fields(fields);
    EXPECT_EQ(body->BodyType(), RigidbodyType2D::Kinematic);
    EXPECT_EQ(body->GravityScale(), 5);
    EXPECT_TRUE(body->UseFullKinematicContacts());
    // A name that is no value of the enum has to raise an error instead of being passed over.
    fields.values = {{"bodyType", "Sideways"}};
    EXPECT_THROW(body->Fields(fields), nlohmann::json::exception);

    auto* box = AddBox(object, {1, 1});
    fields.values = {{"isTrigger", true}, {"size", {4, 2}}};
    box->Fields(fields);
    EXPECT_TRUE(box->IsTrigger());
    // With a width of 4 the box reaches x = 2, so 1.9 is inside; with the old width of 1 it ended
    // at 0.5. No step runs in between, so the new size has to count at once.
    EXPECT_TRUE(box->OverlapPoint({1.9f, 0}));
}

} // namespace
} // namespace physics_test
