/*
 * Holds the settings of a physics body and passes them on to a PhysicsBody that exists only while
 * the component is simulated. Settings are stored either way, whereas velocity and pose are read
 * from the body when there is one and from the members or the transform otherwise. OnEnable makes
 * the body and claims the colliders below it; OnDisable, OnDestroy and Reattach go through
 * ReleaseBody, which saves the velocities and lets the colliders attach elsewhere. Steps that
 * rebuild or teleport a body run inside a PhysicsWorld2D::Batch.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Box2DUnits.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld2D.h"

#include <algorithm>

namespace engine {

namespace {
// SetMass and Fields both raise smaller values to this, so a zero or negative mass is not kept in
// the settings.
constexpr float MinimumMass = 0.0001f;
}

// Constructor and destructor are defined here because the header only declares PhysicsBody, and
// unique_ptr needs the full type to delete it.
Rigidbody2D::Rigidbody2D() = default;
Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (m_settings.bodyType == type) return;
    m_settings.bodyType = type;
    ApplySettings();
}

void Rigidbody2D::SetMass(float mass) {
    m_settings.mass = std::max(mass, MinimumMass);
    if (m_body) m_body->ApplyMass();
}

void Rigidbody2D::SetLinearDrag(float drag) {
    m_settings.linearDrag = drag;
    if (m_body) m_body->Box2D().SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    m_settings.angularDrag = drag;
    if (m_body) m_body->Box2D().SetAngularDamping(drag);
}

void Rigidbody2D::SetGravityScale(float scale) {
    m_settings.gravityScale = scale;
    if (m_body) m_body->Box2D().SetGravityScale(scale);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    m_settings.freezeRotation = freeze;
    ApplySettings();
}

void Rigidbody2D::SetCollisionDetection(CollisionDetectionMode2D mode) {
    m_settings.collisionDetection = mode;
    ApplySettings();
}

void Rigidbody2D::SetSleepMode(RigidbodySleepMode2D mode) {
    m_settings.sleepMode = mode;
    ApplySettings();
}

void Rigidbody2D::SetUseFullKinematicContacts(bool use) {
    m_settings.useFullKinematicContacts = use;
    if (m_body) m_body->MarkContactsDirty();
}

Vec2 Rigidbody2D::Velocity() const { return m_body ? ToUnits(m_body->Box2D().GetLinearVelocity()) : m_velocity; }

void Rigidbody2D::SetVelocity(Vec2 velocity) {
    // With a body, only the body's velocity changes; m_velocity stays stale until ReleaseBody
    // copies the value back.
    if (m_body) m_body->Box2D().SetLinearVelocity(ToMeters(velocity));
    else m_velocity = velocity;
}

float Rigidbody2D::AngularVelocity() const {
    // Box2D works in radians, this interface in degrees, so both directions convert.
    return m_body ? m_body->Box2D().GetAngularVelocity() * Mathf::Rad2Deg : m_angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (m_body) m_body->Box2D().SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
    else m_angularVelocity = degreesPerSecond;
}

Vec2 Rigidbody2D::Position() const {
    return m_body ? ToUnits(m_body->Box2D().GetPosition()) : GetTransform()->Position().xy();
}

void Rigidbody2D::SetPosition(Vec2 position) {
    if (m_body) {
        PhysicsWorld2D::Batch batch(m_body->World());
        // Passing the current angle back in changes the position alone; SetRotation does the
        // reverse with the current position.
        m_body->Teleport(ToMeters(position), m_body->Box2D().GetAngle());
        return;
    }
    Transform* transform = GetTransform();
    // Physics knows only x and y, so the transform's depth is carried over.
    transform->SetPosition({position.x, position.y, transform->Position().z});
}

float Rigidbody2D::Rotation() const {
    return m_body ? m_body->Box2D().GetAngle() * Mathf::Rad2Deg : GetTransform()->Rotation();
}

void Rigidbody2D::SetRotation(float degrees) {
    if (m_body) {
        PhysicsWorld2D::Batch batch(m_body->World());
        m_body->Teleport(m_body->Box2D().GetPosition(), degrees * Mathf::Deg2Rad);
        return;
    }
    GetTransform()->SetRotation(degrees);
}

// Only notes the target. A later call replaces it, and TakeMovePosition hands it out once and
// clears it.
void Rigidbody2D::MovePosition(Vec2 position) { m_movePosition = position; }
void Rigidbody2D::MoveRotation(float degrees) { m_moveRotation = degrees; }

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    // Without a body the force is dropped, not kept for later; the other force and torque methods
    // do the same.
    if (!m_body) return;
    b2Body& body = m_body->Box2D();
    // A force acts over the coming step, while an impulse changes the velocity at once. The true
    // argument wakes a sleeping body, which would otherwise ignore the push.
    if (mode == ForceMode2D::Force) body.ApplyForceToCenter(ToMeters(force), true);
    else body.ApplyLinearImpulseToCenter(ToMeters(force), true);
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPosition, ForceMode2D mode) {
    if (!m_body) return;
    b2Body& body = m_body->Box2D();
    if (mode == ForceMode2D::Force) body.ApplyForce(ToMeters(force), ToMeters(worldPosition), true);
    else body.ApplyLinearImpulse(ToMeters(force), ToMeters(worldPosition), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!m_body) return;
    b2Body& body = m_body->Box2D();
    if (mode == ForceMode2D::Force) body.ApplyTorque(torque * TorqueToBox2D, true);
    else body.ApplyAngularImpulse(torque * TorqueToBox2D, true);
}

bool Rigidbody2D::IsAwake() const { return m_body && m_body->Box2D().IsAwake(); }

void Rigidbody2D::WakeUp() {
    if (m_body) m_body->Box2D().SetAwake(true);
}

void Rigidbody2D::Sleep() {
    // Box2D zeroes the velocities and pending forces of a body put to sleep, so waking it does not
    // resume its motion.
    if (m_body) m_body->Box2D().SetAwake(false);
}

const std::vector<Behaviour*>& Rigidbody2D::Receivers(std::uint64_t pass) { return m_receivers.Of(*GetGameObject(), pass); }

void Rigidbody2D::Fields(FieldVisitor& v) {
    // Compared after the visit, so that a visit that changes nothing leaves the body untouched.
    const Settings before = m_settings;
    v.Field("bodyType", m_settings.bodyType);
    v.Field("mass", m_settings.mass);
    v.Field("linearDrag", m_settings.linearDrag);
    v.Field("angularDrag", m_settings.angularDrag);
    v.Field("gravityScale", m_settings.gravityScale);
    v.Field("freezeRotation", m_settings.freezeRotation);
    v.Field("collisionDetection", m_settings.collisionDetection);
    v.Field("sleepMode", m_settings.sleepMode);
    v.Field("useFullKinematicContacts", m_settings.useFullKinematicContacts);
    if (before == m_settings) return;
    // The visitor writes the field directly, bypassing the limit in SetMass, so it is applied
    // again before the body sees the value.
    m_settings.mass = std::max(m_settings.mass, MinimumMass);
    ApplySettings();
}

void Rigidbody2D::ApplySettings() {
    if (!m_body) return;
    PhysicsWorld2D::Batch batch(m_body->World());
    m_body->ApplySettings();
}

void Rigidbody2D::OnEnable() {
    // Opened first so that making the body and moving the colliders fall into one batch. The body
    // must exist before ClaimColliders, which returns at once without one.
    PhysicsWorld2D::Batch batch(PhysicsWorld2D::Of(*GetGameObject()));
    EnsureBody();
    ClaimColliders();
}

// Disabling and destroying may both happen; the second call finds no body and does nothing.
void Rigidbody2D::OnDisable() { ReleaseBody(); }
void Rigidbody2D::OnDestroy() { ReleaseBody(); }

bool Rigidbody2D::WantsSimulation() const {
    return Enabled() && !IsDestroyed() && GetGameObject() && GetGameObject()->ActiveInHierarchy();
}

PhysicsBody& Rigidbody2D::EnsureBody() {
    // An existing body is kept, so repeated calls are harmless and do not reset its state.
    if (!m_body) m_body = std::make_unique<PhysicsBody>(PhysicsWorld2D::Of(*GetGameObject()), *GetGameObject(), this);
    return *m_body;
}

void Rigidbody2D::ReleaseBody() {
    if (!m_body) return;
    PhysicsWorld2D::Batch batch(m_body->World());
    // Must come before the reset: Velocity and AngularVelocity read the live body and would
    // afterwards return the old stored values.
    m_velocity = Velocity();
    m_angularVelocity = AngularVelocity();
    // A copy, because the list is still needed after the body is gone.
    const std::vector<Collider2D*> colliders = m_body->Colliders();
    m_body.reset();
    // Back to the next body up or static when this one is destroyed; off while it is merely disabled.
    for (Collider2D* collider : colliders) collider->Attach();
}

// Colliders below that were static or on a body further up now belong to this body.
void Rigidbody2D::ClaimColliders() {
    if (!m_body) return;
    for (Collider2D* collider : GetGameObject()->GetComponentsInChildren<Collider2D>()) {
        // Skips colliders already on this body, those that should not be simulated, and those
        // whose FindRigidbody names another body, so a nested rigidbody keeps its own.
        if (collider->Body() != m_body.get() && collider->WantsSimulation() && collider->FindRigidbody() == this)
            collider->Reattach();
    }
}

void Rigidbody2D::Reattach() {
    // Prefers the world of the existing body, since that is the one ReleaseBody is about to
    // change.
    PhysicsWorld2D::Batch batch(*(m_body ? &m_body->World() : &PhysicsWorld2D::Of(*GetGameObject())));
    ReleaseBody();
    // A component that is disabled, destroyed or on an inactive object ends here with its body
    // released.
    if (!WantsSimulation()) return;
    EnsureBody();
    ClaimColliders();
}

} // namespace engine
