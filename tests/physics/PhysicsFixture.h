/*
 * Gives the physics tests a running engine, short helpers that build objects with bodies and
 * colliders, and a behaviour that records contact calls. A test makes its objects, adds
 * components, advances time with Steps and then reads positions or the recorded calls. The physics
 * settings and layer collisions are static and outlive an engine, so the fixture resets them both
 * before and after each test.
 */
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace physics_test {

using namespace engine;

// Writes down every contact call it gets, as "trigger enter <other>" or "collision exit <other>".
class ContactLog : public Behaviour {
public:
    std::vector<std::string> calls;
    // Copies of the collisions, in the order they came, so that a test can look into them after
    // the step is over.
    std::vector<Collision2D> collisionEnters;
    std::function<void(ContactLog&, Collider2D*)> onTriggerEnter;
    std::function<void(ContactLog&, const Collision2D&)> onCollisionEnter;

    void OnTriggerEnter2D(Collider2D* other) override {
        Log("trigger enter", other);
        // The call is logged before the hook runs, so it stands in the list whatever the hook
        // does; an empty std::function would throw if called, hence the check.
        if (onTriggerEnter) onTriggerEnter(*this, other);
    }
    void OnTriggerStay2D(Collider2D* other) override { Log("trigger stay", other); }
    void OnTriggerExit2D(Collider2D* other) override { Log("trigger exit", other); }
    void OnCollisionEnter2D(const Collision2D& c) override {
        Log("collision enter", c.collider);
        collisionEnters.push_back(c);
        if (onCollisionEnter) onCollisionEnter(*this, c);
    }
    void OnCollisionStay2D(const Collision2D& c) override { Log("collision stay", c.collider); }
    void OnCollisionExit2D(const Collision2D& c) override { Log("collision exit", c.collider); }

    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
    // The calls other than stays, in order.
    std::vector<std::string> Changes() const {
        std::vector<std::string> out;
        // The spaces around the word matter: "collision stay box" is dropped, but "trigger enter
        // stayer" is kept.
        for (const std::string& c : calls)
            if (c.find(" stay ") == std::string::npos) out.push_back(c);
        return out;
    }

private:
    // The name is copied into the text at once, so the log stays readable after the other object
    // is gone. The collider must not be null.
    void Log(const char* what, Collider2D* other) { calls.push_back(std::string(what) + " " + other->Name()); }
};

// The real engine on its virtual clock: a frame of 0.02 s is exactly one physics step.
class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        // The engine member is already built when this body runs; the settings are put back to
        // their defaults before the physics system is added to it.
        Physics2D::SetSettings({});
        Physics2D::ResetLayerCollisions();
        engine.AddSystem<PhysicsSystem>();
        engine.Scenes().CreateScene("Main");
    }
    ~PhysicsTest() override {
        Physics2D::SetSettings({});
        Physics2D::ResetLayerCollisions();
    }

    void Steps(int count) { engine.RunFrames(count); }

    static GameObject* Make(const std::string& name, Vec2 position, GameObject* parent = nullptr) {
        GameObject* object = GameObject::Create(name);
        if (parent) object->GetTransform()->SetParent(parent->GetTransform(), false);
        // The position counts from the parent if one is given, and from the world's origin
        // otherwise.
        object->GetTransform()->SetLocalPosition(position);
        return object;
    }
    static Rigidbody2D* AddBody(GameObject* object, RigidbodyType2D type, float gravityScale = 1) {
        auto* body = object->AddComponent<Rigidbody2D>();
        body->SetBodyType(type);
        body->SetGravityScale(gravityScale);
        return body;
    }
    static BoxCollider2D* AddBox(GameObject* object, Vec2 size, bool trigger = false) {
        auto* box = object->AddComponent<BoxCollider2D>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return box;
    }
    static CircleCollider2D* AddCircle(GameObject* object, float radius, bool trigger = false) {
        auto* circle = object->AddComponent<CircleCollider2D>();
        circle->SetRadius(radius);
        circle->SetIsTrigger(trigger);
        return circle;
    }
    static Vec2 PositionOf(GameObject* object) { return object->GetTransform()->Position().xy(); }

    Engine engine{Engine::Options{true, 0.02f}};
};

} // namespace physics_test
