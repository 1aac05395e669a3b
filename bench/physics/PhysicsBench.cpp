// Times one physics scene two ways: through the engine's physics layer (objects, components,
// transforms, contact calls) and built directly on Box2D, and prints the cost per step of each.
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Box2DUnits.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PolygonSkin.h"
#include "engine/physics/Rigidbody2D.h"

#include <CLI/CLI.hpp>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// Time this thread spent on the processor: steadier than wall time on a busy machine.
struct Clock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<Clock, duration>;
    // Seconds and nanoseconds are joined into one 64-bit count: 2 s and 5 ns become 2000000005.
    // The clock counts the calling thread alone, so work done on other threads would not show in
    // the times.
    static time_point now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(duration(static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec));
    }
};

// The scene, in world units.
struct BenchScene {
    int steps = 3000;
    int bodies = 500;
    int triggers = 200;
    static constexpr int TriggersPerCarrier = 10;
    static constexpr int Columns = 25;
    static constexpr float Dt = 0.02f;
    static constexpr float Gravity = -9.81f;
    static constexpr float BodySize = 6;  // boxes of 6 x 6 and circles of radius 3 take turns
    static constexpr float Spacing = 7;
    static constexpr float TriggerRadius = 3;
    static constexpr float TriggerSpacing = 10;
    static constexpr float ArenaHalfWidth = 100;

    // Rounds up so that a partly filled carrier still exists: 200 triggers need 20 carriers, 201
    // need 21, and 0 need none.
    int Carriers() const { return (triggers + TriggersPerCarrier - 1) / TriggersPerCarrier; }
    static engine::Vec2 BodyStart(int i) {
        // Lays bodies out in rows of 25 from the bottom up. The integer division picks the row:
        // body 0 starts at (-87.5, 10), body 24 at (80.5, 10), body 25 at (-87.5, 17). A spacing
        // of 7 leaves a gap of 1 between bodies 6 wide.
        return {(static_cast<float>(i % Columns) - Columns / 2.f) * Spacing, 10 + static_cast<float>(i / Columns) * Spacing};
    }
    // Because a row holds an odd number of bodies, each column alternates too: body 0 is a box and
    // body 25, right above it, is a circle.
    static bool IsBox(int i) { return i % 2 == 0; }
    // Carriers stand 8 units apart in height, so the default 20 run from y 5 to y 157.
    static float CarrierY(int k) { return 5 + static_cast<float>(k) * 8; }
    // Offsets run from -50 for j = 0 to 40 for j = 9. Triggers of radius 3 placed 10 apart do not
    // touch their neighbours.
    static engine::Vec2 TriggerOffset(int j) { return {(static_cast<float>(j) - TriggersPerCarrier / 2.f) * TriggerSpacing, 0}; }
    // Each carrier sweeps across the arena and back every four seconds.
    static float CarrierX(int k, int step) {
        // One sweep is 4 / 0.02 = 200 steps. Carrier 0 is at 0 on step 0 and at 60 on step 50.
        // Adding k as a phase in radians keeps the carriers from moving in unison.
        return 60 * std::sin(2 * engine::Mathf::Pi * static_cast<float>(step) * Dt / 4 + static_cast<float>(k));
    }
};

// A global, because every trigger object has its own TriggerCounter and main needs one sum to
// print beside the direct count.
int g_triggerEnters = 0;

class TriggerCounter final : public engine::Behaviour {
public:
    void OnTriggerEnter2D(engine::Collider2D*) override { ++g_triggerEnters; }
};

// Moves only the carriers. Their triggers are child objects and follow through the transform
// hierarchy, which is part of the cost being compared with DirectScene's hand placement.
class CarrierMover final : public engine::Behaviour {
public:
    std::vector<engine::GameObject*> carriers;
    int step = 0;
    void FixedUpdate() override {
        // Counted up before use, so the first fixed step places carriers for step 1, the same
        // number main passes to DirectScene::Step. Moving this below the loop would leave the two
        // scenes one step apart.
        ++step;
        for (std::size_t k = 0; k < carriers.size(); ++k) {
            const int index = static_cast<int>(k);
            // The carriers have no parent, so the local position set here is also their world
            // position.
            carriers[k]->GetTransform()->SetLocalPosition({BenchScene::CarrierX(index, step), BenchScene::CarrierY(index)});
        }
    }
};

// Summed over all steps by TimedPhysicsSystem and divided by the step count at the end of main.
Clock::duration g_stepTime{};  // inside the physics system

class TimedPhysicsSystem final : public engine::PhysicsSystem {
public:
    // Wraps the base step with two clock readings. The qualified call is needed, since a plain
    // OnFixedStep would call this override again without end. Work the frame does outside this
    // call appears only in main's frameTime.
    void OnFixedStep(float dt) override {
        const auto start = Clock::now();
        PhysicsSystem::OnFixedStep(dt);
        g_stepTime += Clock::now() - start;
    }
};

// The scene built of objects and components; a frame is one physics step.
class EngineScene {
public:
    explicit EngineScene(const BenchScene& scene) {
        using namespace engine;
        // The timing subclass is added in the role of the physics system; without it g_stepTime
        // would stay at zero.
        m_engine.AddSystem<TimedPhysicsSystem>();
        m_engine.Scenes().CreateScene("Bench");
        Physics2D::SetGravity({0, BenchScene::Gravity});

        // Positions are centres and sizes are full extents. The floor, centred at y -5 and 10
        // high, has its top at 0. The side walls have their inner faces at x -100 and 100, and the
        // floor's width of 220 reaches their outer faces.
        auto wall = [](Vec2 position, Vec2 size) {
            GameObject* object = GameObject::Create("wall");
            object->GetTransform()->SetPosition(position);
            object->AddComponent<BoxCollider2D>()->SetSize(size);
        };
        wall({0, -5}, {2 * BenchScene::ArenaHalfWidth + 20, 10});
        wall({-BenchScene::ArenaHalfWidth - 5, 150}, {10, 310});
        wall({BenchScene::ArenaHalfWidth + 5, 150}, {10, 310});

        for (int i = 0; i < scene.bodies; ++i) {
            GameObject* object = GameObject::Create("body");
            object->GetTransform()->SetPosition(BenchScene::BodyStart(i));
            object->AddComponent<Rigidbody2D>()->SetSleepMode(RigidbodySleepMode2D::NeverSleep);
            if (BenchScene::IsBox(i)) object->AddComponent<BoxCollider2D>()->SetSize({BenchScene::BodySize, BenchScene::BodySize});
            else object->AddComponent<CircleCollider2D>()->SetRadius(BenchScene::BodySize / 2);
        }

        auto* mover = GameObject::Create("mover")->AddComponent<CarrierMover>();
        int made = 0;
        for (int k = 0; k < scene.Carriers(); ++k) {
            GameObject* carrier = GameObject::Create("carrier");
            carrier->GetTransform()->SetPosition({BenchScene::CarrierX(k, 0), BenchScene::CarrierY(k)});
            // CarrierMover takes the index in this vector as k, so carriers must be pushed in the
            // order in which they are numbered.
            mover->carriers.push_back(carrier);
            // The counter made runs on across carriers, so the last one may be filled only in
            // part: 25 triggers are shared out as 10, 10 and 5.
            for (int j = 0; j < BenchScene::TriggersPerCarrier && made < scene.triggers; ++j, ++made) {
                GameObject* trigger = GameObject::Create("trigger");
                trigger->GetTransform()->SetParent(carrier->GetTransform(), false);
                trigger->GetTransform()->SetLocalPosition(BenchScene::TriggerOffset(j));
                trigger->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
                auto* circle = trigger->AddComponent<CircleCollider2D>();
                circle->SetRadius(BenchScene::TriggerRadius);
                circle->SetIsTrigger(true);
                trigger->AddComponent<TriggerCounter>();
            }
        }
    }

    void Step() { m_engine.Frame(); }

private:
    // Uses the same Dt that DirectScene passes to its world, so one call of Step on either scene
    // advances the same simulated time.
    engine::Engine m_engine{engine::Engine::Options{true, BenchScene::Dt}};
};

class DirectListener final : public b2ContactListener {
public:
    int triggerEnters = 0;
    void BeginContact(b2Contact* contact) override {
        // Box2D reports a contact's beginning once, even if both fixtures are sensors. It makes
        // contacts only where at least one body is dynamic, so triggers are counted against the
        // boxes and circles, not against walls or each other.
        if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) ++triggerEnters;
    }
};

// The same scene on Box2D alone: the triggers are placed from their carriers by hand, and the
// bodies' poses copied out after each step as a game would to draw them. In both scenes the bodies
// never sleep, so that both do the same work whether or not the pile happens to come to rest.
class DirectScene {
public:
    explicit DirectScene(const BenchScene& scene) {
        using engine::ToMeters;
        // Box2D stores just the pointer, so the listener is a member and stays alive as long as
        // the world is stepped.
        m_world.SetContactListener(&m_listener);
        auto wall = [&](engine::Vec2 position, engine::Vec2 size) {
            b2BodyDef def;
            def.position = ToMeters(position);
            // A b2BodyDef describes a static body unless told otherwise, which is what a wall
            // needs.
            AddFixture(m_world.CreateBody(&def), Box(size), false);
        };
        wall({0, -5}, {2 * BenchScene::ArenaHalfWidth + 20, 10});
        wall({-BenchScene::ArenaHalfWidth - 5, 150}, {10, 310});
        wall({BenchScene::ArenaHalfWidth + 5, 150}, {10, 310});

        for (int i = 0; i < scene.bodies; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = ToMeters(BenchScene::BodyStart(i));
            def.angularDamping = 0.05f;
            def.allowSleep = false;
            b2Body* body = m_world.CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = ToMeters(BenchScene::BodySize / 2);
            if (BenchScene::IsBox(i)) AddFixture(body, Box({BenchScene::BodySize, BenchScene::BodySize}), false);
            else AddFixture(body, circle, false);
            b2MassData mass;
            body->GetMassData(&mass);
            // Gives every body a mass of 1 while keeping its shape's inertia per unit of mass.
            // With mass 0.25 and inertia 0.01 the factor is 4 and the inertia becomes 0.04. This
            // must come before mass.mass is overwritten, or the factor would be 1.
            mass.I *= 1 / mass.mass;
            mass.mass = 1;
            body->SetMassData(&mass);
            m_bodies.push_back(body);
        }
        // Sized once all bodies exist, because Step writes poses by the same index as m_bodies.
        m_poses.resize(m_bodies.size());

        for (int i = 0; i < scene.triggers; ++i) {
            // Splits the index as EngineScene's nested loops do: trigger 23 belongs to carrier 2
            // in slot 3, with an offset of -20.
            const int k = i / BenchScene::TriggersPerCarrier;
            const engine::Vec2 offset = BenchScene::TriggerOffset(i % BenchScene::TriggersPerCarrier);
            b2BodyDef def;
            def.type = b2_kinematicBody;
            def.position = ToMeters(engine::Vec2{BenchScene::CarrierX(k, 0), BenchScene::CarrierY(k)} + offset);
            b2Body* body = m_world.CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = ToMeters(BenchScene::TriggerRadius);
            AddFixture(body, circle, true);
            m_triggers.push_back({body, k, offset});
        }
    }

    // Expects step numbers that rise from 1 in pace with CarrierMover's own counter. Triggers are
    // placed before the world is stepped, so the step works with their new positions.
    void Step(int step) {
        using engine::ToMeters;
        for (const Trigger& t : m_triggers) {
            const engine::Vec2 carrier{BenchScene::CarrierX(t.carrier, step), BenchScene::CarrierY(t.carrier)};
            t.body->SetTransform(ToMeters(carrier + t.offset), 0);
            // SetTransform does not wake a body, and Box2D lets a kinematic body without velocity
            // fall asleep, so each trigger is woken explicitly.
            t.body->SetAwake(true);
        }
        // The 8 and 3 are Box2D's velocity and position iterations; changing them alters both the
        // cost and the quality of the solution.
        m_world.Step(BenchScene::Dt, 8, 3);
        for (std::size_t i = 0; i < m_bodies.size(); ++i)
            if (m_bodies[i]->IsAwake()) m_poses[i] = m_bodies[i]->GetTransform();
    }

    int TriggerEnters() const { return m_listener.triggerEnters; }

private:
    // Holds what Step needs to place a trigger without a parent object: which carrier it follows
    // and how far from it. The world owns the body.
    struct Trigger {
        b2Body* body;
        int carrier;
        engine::Vec2 offset;
    };

    // Boxes as the engine makes them: a polygon with its edges moved in by the skin.
    static b2PolygonShape Box(engine::Vec2 size) {
        const b2Vec2 half = engine::ToMeters(size * 0.5f);
        // Corners go counter-clockwise around the centre. They are moved in place before Set
        // builds the polygon from them.
        b2Vec2 corners[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
        engine::OffsetPolygonEdges(corners, 4, engine::PolygonInset);
        b2PolygonShape box;
        box.Set(corners, 4);
        return box;
    }

    // CreateFixture copies the shape, so callers may pass a temporary Box or a local circle.
    static void AddFixture(b2Body* body, const b2Shape& shape, bool sensor) {
        b2FixtureDef def;
        def.shape = &shape;
        def.density = 1;
        def.friction = 0.4f;
        // Box2D compares this threshold with a speed in metres per second, so a value in world
        // units has to be converted.
        def.restitutionThreshold = engine::ToMeters(1.f);
        def.isSensor = sensor;
        body->CreateFixture(&def);
    }

    // The world owns every body created from it, so the raw pointers in m_bodies and m_triggers
    // are valid only while it lives.
    b2World m_world{b2Vec2(0, engine::ToMeters(BenchScene::Gravity))};
    DirectListener m_listener;
    std::vector<b2Body*> m_bodies;
    std::vector<b2Transform> m_poses;
    std::vector<Trigger> m_triggers;
};

// Converts to floating-point microseconds before dividing, which keeps the fraction: 1,500,000 ns
// over 1,000 steps gives 1.5. The step count must not be zero.
double MicrosPerStep(Clock::duration total, int steps) {
    return std::chrono::duration<double, std::micro>(total).count() / steps;
}

} // namespace

int main(int argc, char** argv) {
    BenchScene scene;
    CLI::App app{"Times a physics scene through the engine's physics layer and directly on Box2D. The two\n"
                 "scenes are stepped in turn, so that both see the same load on the machine; times are\n"
                 "processor time of this thread."};
    // At least one step is required because the averages divide by this number. Bodies and
    // triggers may be zero, which leaves their loops empty.
    app.add_option("--steps", scene.steps, "physics steps of 0.02 s")->check(CLI::PositiveNumber)->capture_default_str();
    app.add_option("--bodies", scene.bodies, "dynamic bodies")->check(CLI::NonNegativeNumber)->capture_default_str();
    app.add_option("--triggers", scene.triggers, "kinematic triggers, ten to each moving parent")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    // On a bad argument or a request for help, this macro returns from main with CLI11's exit
    // code.
    CLI11_PARSE(app, argc, argv);
    engine::Log::SetLevel(engine::Log::Level::Warn);

    std::printf("%d dynamic bodies, %d kinematic triggers moved by %d parents, %d steps\n", scene.bodies, scene.triggers,
                scene.Carriers(), scene.steps);
    DirectScene direct(scene);
    EngineScene layered(scene);
    Clock::duration directTime{}, frameTime{};
    // Starts at 1 because both constructors have already placed the carriers for step 0.
    for (int step = 1; step <= scene.steps; ++step) {
        const auto start = Clock::now();
        direct.Step(step);
        // One reading ends the direct step and starts the engine's, so nothing falls between them.
        // The progress output below lies outside both intervals.
        const auto middle = Clock::now();
        layered.Step();
        const auto end = Clock::now();
        directTime += middle - start;
        frameTime += end - middle;
        if (step % 500 == 0) std::fprintf(stderr, "  step %d of %d\r", step, scene.steps);
    }
    // Overwrites the last progress line with blanks. Progress goes to stderr, so redirected
    // results contain only the report.
    std::fprintf(stderr, "%30s\r", "");
    const double directMicros = MicrosPerStep(directTime, scene.steps);
    // Taken from the physics system's own timer, not the whole frame, so the ratio compares
    // physics with physics. The frame figure is printed separately in brackets.
    const double layerMicros = MicrosPerStep(g_stepTime, scene.steps);
    std::printf("  Box2D directly:     %8.1f us per step\n", directMicros);
    std::printf("  through the engine: %8.1f us per step (%.1f with the rest of the frame)\n", layerMicros,
                MicrosPerStep(frameTime, scene.steps));
    std::printf("  ratio:              %8.2f (aim: at most 1.25)\n", layerMicros / directMicros);
    std::printf("  trigger entries:    %d through the engine, %d directly\n", g_triggerEnters, direct.TriggerEnters());
    return 0;
}
