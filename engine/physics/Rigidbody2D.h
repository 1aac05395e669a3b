#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Vec2.h"
#include "engine/physics/ContactReceivers.h"
#include "engine/physics/PhysicsEnums.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace engine {

class PhysicsBody;

// Makes an object a body of the physics world. Dynamic bodies are moved by the simulation and
// write their pose back to the transform after each step; kinematic and static bodies follow
// their transforms (also when a parent moves). Setting the transform's position teleports the body.
// Units: world units, seconds, degrees; mass in kilograms.
class Rigidbody2D final : public Behaviour {
public:
    Rigidbody2D();
    ~Rigidbody2D() override;

    RigidbodyType2D BodyType() const { return m_settings.bodyType; }
    void SetBodyType(RigidbodyType2D type);
    float Mass() const { return m_settings.mass; }
    void SetMass(float mass);
    float LinearDrag() const { return m_settings.linearDrag; }
    void SetLinearDrag(float drag);
    float AngularDrag() const { return m_settings.angularDrag; }
    void SetAngularDrag(float drag);
    float GravityScale() const { return m_settings.gravityScale; }
    void SetGravityScale(float scale);
    bool FreezeRotation() const { return m_settings.freezeRotation; }
    void SetFreezeRotation(bool freeze);
    // Continuous detection keeps fast bodies from passing through other dynamic bodies.
    CollisionDetectionMode2D CollisionDetection() const { return m_settings.collisionDetection; }
    void SetCollisionDetection(CollisionDetectionMode2D mode);
    RigidbodySleepMode2D SleepMode() const { return m_settings.sleepMode; }
    void SetSleepMode(RigidbodySleepMode2D mode);
    // A kinematic body that asks for full contacts also touches kinematic and static bodies.
    bool UseFullKinematicContacts() const { return m_settings.useFullKinematicContacts; }
    void SetUseFullKinematicContacts(bool use);

    Vec2 Velocity() const;
    void SetVelocity(Vec2 velocity);
    float AngularVelocity() const;  // degrees per second, counter-clockwise
    void SetAngularVelocity(float degreesPerSecond);
    Vec2 Position() const;
    void SetPosition(Vec2 position);  // teleports
    float Rotation() const;
    void SetRotation(float degrees);  // teleports
    // The body reaches the target in the next physics step, touching what lies on the way.
    void MovePosition(Vec2 position);
    void MoveRotation(float degrees);

    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vec2 force, Vec2 worldPosition, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    bool IsAwake() const;
    void WakeUp();
    void Sleep();
    // Has a body in the physics world (enabled, on an active object).
    bool IsSimulated() const { return m_body != nullptr; }

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Physics internals.
    PhysicsBody* Body() const { return m_body.get(); }
    bool WantsSimulation() const;
    PhysicsBody& EnsureBody();
    void Reattach();
    std::optional<Vec2> TakeMovePosition() { return std::exchange(m_movePosition, std::nullopt); }
    std::optional<float> TakeMoveRotation() { return std::exchange(m_moveRotation, std::nullopt); }
    const std::vector<Behaviour*>& Receivers(std::uint64_t pass = 0);

private:
    struct Settings {
        RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
        float mass = 1;
        float linearDrag = 0;
        float angularDrag = 0.05f;
        float gravityScale = 1;
        bool freezeRotation = false;
        CollisionDetectionMode2D collisionDetection = CollisionDetectionMode2D::Discrete;
        RigidbodySleepMode2D sleepMode = RigidbodySleepMode2D::StartAwake;
        bool useFullKinematicContacts = false;
        bool operator==(const Settings&) const = default;
    };

    void ApplySettings();
    void ReleaseBody();
    void ClaimColliders();

    Settings m_settings;
    Vec2 m_velocity;             // kept while there is no body
    float m_angularVelocity = 0;
    std::optional<Vec2> m_movePosition;
    std::optional<float> m_moveRotation;
    std::unique_ptr<PhysicsBody> m_body;
    ContactReceivers m_receivers;
};

} // namespace engine
