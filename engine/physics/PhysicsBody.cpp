/*
 * Represents one scene object as a Box2D body and carries pose, settings and mass between them.
 * ReadPose splits the transform into position and angle for the body and a shape matrix for scale
 * and skew, which a Box2D body cannot hold. FollowTransform brings transform changes to the body;
 * WritePose takes the body's motion back and updates m_watch, so that its own write is not
 * followed as a new change. BeginStep and EndStep go around a world step, turning a requested move
 * into velocity or a jump and then restoring the old velocities.
 */
#include "engine/physics/PhysicsBody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Box2DQuery.h"
#include "engine/physics/Box2DUnits.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

b2BodyType ToBox2D(RigidbodyType2D type) {
    switch (type) {
    case RigidbodyType2D::Dynamic: return b2_dynamicBody;
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: break;
    }
    return b2_staticBody;
}

} // namespace

bool PhysicsBody::SameShape(const Affine2D& a, const Affine2D& b) {
    // The tolerance grows with the largest entry of the first matrix but does not fall below 1e-5:
    // a scale of 50 allows differences up to 5e-4. Rounding from a mere rotation then does not
    // count as a new shape.
    const float scale = std::max({1.f, std::fabs(a.a), std::fabs(a.b), std::fabs(a.c), std::fabs(a.d)});
    const float tolerance = 1e-5f * scale;
    return std::fabs(a.a - b.a) <= tolerance && std::fabs(a.b - b.b) <= tolerance && std::fabs(a.c - b.c) <= tolerance &&
           std::fabs(a.d - b.d) <= tolerance && std::fabs(a.tx - b.tx) <= tolerance && std::fabs(a.ty - b.ty) <= tolerance;
}

PhysicsBody::PhysicsBody(PhysicsWorld2D& world, GameObject& object, Rigidbody2D* rigidbody)
    : m_world(world), m_object(object), m_rigidbody(rigidbody) {
    b2BodyDef def;
    // Also fills m_shapeMatrix and m_rotationOffset, which the colliders and WritePose depend on.
    ReadPose(def.position, def.angle);
    m_watch.Update(*object.GetTransform(), nullptr);
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    // Without a rigidbody the definition keeps Box2D's default type, which is static.
    if (rigidbody) {
        def.type = ToBox2D(rigidbody->BodyType());
        def.linearDamping = rigidbody->LinearDrag();
        def.angularDamping = rigidbody->AngularDrag();
        def.gravityScale = rigidbody->GravityScale();
        def.fixedRotation = rigidbody->FreezeRotation();
        def.bullet = rigidbody->CollisionDetection() == CollisionDetectionMode2D::Continuous;
        def.allowSleep = rigidbody->SleepMode() != RigidbodySleepMode2D::NeverSleep;
        def.awake = rigidbody->SleepMode() != RigidbodySleepMode2D::StartAsleep;
        def.linearVelocity = ToMeters(rigidbody->Velocity());
        def.angularVelocity = rigidbody->AngularVelocity() * Mathf::Deg2Rad;
    }
    m_body = world.Box2D().CreateBody(&def);
    ApplyMass();
    world.AddBody(*this);
    MarkContactsDirty();
}

PhysicsBody::~PhysicsBody() {
    // Works on a copy because detaching a collider may call RemoveCollider and change m_colliders
    // during the loop.
    const std::vector<Collider2D*> colliders = m_colliders;
    for (Collider2D* collider : colliders) collider->Detach();
    m_world.RemoveBody(*this);
    m_world.Box2D().DestroyBody(m_body);
}

RigidbodyType2D PhysicsBody::Type() const {
    // Asks the Box2D body, so a new type on the rigidbody shows here only after ApplySettings.
    switch (m_body->GetType()) {
    case b2_dynamicBody: return RigidbodyType2D::Dynamic;
    case b2_kinematicBody: return RigidbodyType2D::Kinematic;
    case b2_staticBody: break;
    }
    return RigidbodyType2D::Static;
}

void PhysicsBody::AddCollider(Collider2D& collider) { m_colliders.push_back(&collider); }

void PhysicsBody::RemoveCollider(Collider2D& collider) { std::erase(m_colliders, &collider); }

void PhysicsBody::ApplySettings() {
    if (!m_rigidbody) return;
    const Rigidbody2D& rigidbody = *m_rigidbody;
    const b2BodyType type = ToBox2D(rigidbody.BodyType());
    if (m_body->GetType() != type) {
        // Box2D handles the pairs of a dynamic body itself, so the manual ones must end first or
        // they would be tracked twice.
        if (type == b2_dynamicBody) m_world.ForgetKinematicContacts(*m_body);
        m_body->SetType(type);  // ends its contacts; they begin again as the new type
    }
    m_body->SetLinearDamping(rigidbody.LinearDrag());
    m_body->SetAngularDamping(rigidbody.AngularDrag());
    m_body->SetGravityScale(rigidbody.GravityScale());
    if (m_body->IsFixedRotation() != rigidbody.FreezeRotation()) m_body->SetFixedRotation(rigidbody.FreezeRotation());
    m_body->SetBullet(rigidbody.CollisionDetection() == CollisionDetectionMode2D::Continuous);
    const bool allowSleep = rigidbody.SleepMode() != RigidbodySleepMode2D::NeverSleep;
    if (m_body->IsSleepingAllowed() != allowSleep) m_body->SetSleepingAllowed(allowSleep);
    // Must follow SetType and SetFixedRotation, which make Box2D recompute the mass from the
    // fixtures and so drop the rigidbody's mass.
    ApplyMass();
    MarkContactsDirty();
}

void PhysicsBody::ApplyMass() {
    if (!m_rigidbody || m_body->GetType() != b2_dynamicBody) return;
    // Starts again from the fixtures' own mass data, so repeated calls do not scale an already
    // scaled inertia.
    m_body->ResetMassData();
    b2MassData data;
    m_body->GetMassData(&data);
    const float mass = m_rigidbody->Mass();
    const float centerSquared = b2Dot(data.center, data.center);
    if (data.mass > 0) {
        // Box2D gives the inertia about the body's origin, but only the part about the centre of
        // mass scales with mass. With mass 2, inertia 5 and a squared centre distance of 1, that
        // part is 3; for a new mass of 4 the result is 3 * 2 + 4 * 1 = 10.
        const float inertiaAboutCenter = data.I - data.mass * centerSquared;
        data.I = inertiaAboutCenter * (mass / data.mass) + mass * centerSquared;
        if (!(data.I - mass * centerSquared > 0)) data.I = 0;  // Box2D asserts on a rounding to zero
    } else {
        // With no mass from fixtures there is no inertia to scale, so the body gets its mass but
        // does not turn under torque.
        data.I = 0;
    }
    data.mass = mass;
    m_body->SetMassData(&data);
}

void PhysicsBody::ReadPose(b2Vec2& position, float& angle) {
    const Transform& transform = *m_object.GetTransform();
    const Affine2D world = transform.LocalToWorld();
    // The direction of the transformed x axis gives the body's angle.
    angle = std::atan2(world.b, world.a);
    position = ToMeters(world.Translation());
    const float xScale = std::sqrt(world.a * world.a + world.b * world.b);
    // An x axis scaled to zero has no direction, so the identity rotation stands in and the
    // division by zero is avoided.
    const float c = xScale > 0 ? world.a / xScale : 1.f, s = xScale > 0 ? world.b / xScale : 0.f;
    // Undoes the rotation, leaving scale and skew. A 90 degree turn with scale (2, 3) has columns
    // (0, 2) and (-3, 0), and comes out as (2, 0) and (0, 3).
    m_shapeMatrix = {c * world.a + s * world.b, -s * world.a + c * world.b, c * world.c + s * world.d,
                     -s * world.c + c * world.d, 0, 0};
    // Mirroring can make the two angles differ. With scale (-2, 1) and a Rotation() of 0 the
    // body's angle is 180, so the offset is 180, and a body that turns to 190 is written back as
    // 10.
    m_rotationOffset = angle * Mathf::Rad2Deg - transform.Rotation();
}

void PhysicsBody::WritePose() {
    Transform& transform = *m_object.GetTransform();
    const Vec2 position = ToUnits(m_body->GetPosition());
    const float degrees = m_body->GetAngle() * Mathf::Rad2Deg - m_rotationOffset;
    // Box2D knows nothing of depth, so the local z is read first and put back unchanged.
    const float z = transform.LocalPosition().z;
    if (Transform* parent = transform.Parent()) {
        const Vec2 local = parent->WorldToLocal().Apply(position);
        transform.SetLocalPosition({local.x, local.y, z});
        transform.SetRotation(degrees);
    } else {
        transform.SetLocalPosition({position.x, position.y, z});
        transform.SetLocalRotation(degrees);
    }
    m_watch.Update(transform, nullptr);
}

TransformWatch::Change PhysicsBody::FollowTransform() {
    const TransformWatch::Change change = m_watch.Update(*m_object.GetTransform(), nullptr);
    if (change == TransformWatch::Change::None) return change;
    // ReadPose overwrites the shape matrix, so the old one is kept for the comparison.
    const Affine2D shapeBefore = m_shapeMatrix;
    b2Vec2 position;
    float angle;
    ReadPose(position, angle);
    // Fixtures are updated just for a change of scale or skew; plain motion is left to
    // SetTransform.
    if (!SameShape(shapeBefore, m_shapeMatrix))
        for (Collider2D* collider : m_colliders) collider->UpdateFixtures();
    if (position != m_body->GetPosition() || angle != m_body->GetAngle()) {
        m_body->SetTransform(position, angle);
        if (m_body->GetType() == b2_staticBody) WakeTouchingBodies();
        else m_body->SetAwake(true);
        MarkContactsDirty();
    }
    return change;
}

void PhysicsBody::Teleport(b2Vec2 position, float angle) {
    m_body->SetTransform(position, angle);
    if (m_body->GetType() != b2_staticBody) m_body->SetAwake(true);
    // Brings the transform along at once, so that it does not keep the pose from before the jump.
    WritePose();
    MarkContactsDirty();
}

// A static body moved onto sleeping bodies: Box2D would not look at the pair while both rest.
void PhysicsBody::WakeTouchingBodies() {
    for (b2Fixture* fixture = m_body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        // Compares boxes, not exact shapes, so a body that is merely close may wake too. The boxes
        // are those after the move, since SetTransform has already updated them.
        QueryFixtures(m_world.Box2D(), fixture->GetAABB(0), [](b2Fixture* other) {
            other->GetBody()->SetAwake(true);
            return true;
        });
    }
}

void PhysicsBody::BeginStep(float dt) {
    if (!m_rigidbody) return;
    const std::optional<Vec2> targetPosition = m_rigidbody->TakeMovePosition();
    const std::optional<float> targetRotation = m_rigidbody->TakeMoveRotation();
    if ((!targetPosition && !targetRotation) || m_body->GetType() == b2_staticBody) return;

    m_moving = true;
    // Kept for EndStep: the velocity set below serves this one step.
    m_velocityBeforeMove = m_body->GetLinearVelocity();
    m_angularVelocityBeforeMove = m_body->GetAngularVelocity();
    b2Vec2 position = m_body->GetPosition();
    float angle = m_body->GetAngle();
    b2Vec2 velocity = m_velocityBeforeMove;
    float angularVelocity = m_angularVelocityBeforeMove;
    bool jump = false;
    // The velocity that lands on the target after this step's gravity and drag. A move longer
    // than Box2D lets a body travel in one step becomes a jump, so that it still arrives.
    const bool dynamic = m_body->GetType() == b2_dynamicBody;
    if (targetPosition) {
        const b2Vec2 delta = ToMeters(*targetPosition) - position;
        // The margin of one percent keeps rounding from pushing a move past the limit, where Box2D
        // would cut it short.
        if (delta.Length() > 0.99f * b2_maxTranslation) {
            position += delta;
            velocity.SetZero();
            jump = true;
        } else {
            velocity = (1.f / dt) * delta;
            // Box2D adds gravity and then divides by 1 + dt * damping, so both are undone in
            // advance. To travel at 5 with dt 0.02, damping 1 and gravity -10, the start is 5 *
            // 1.02 + 0.2 = 5.3; the step makes it 5.1, then 5.
            if (dynamic)
                velocity = (1 + dt * m_body->GetLinearDamping()) * velocity -
                           (dt * m_body->GetGravityScale()) * m_world.Box2D().GetGravity();
        }
    }
    if (targetRotation) {
        const float delta = *targetRotation * Mathf::Deg2Rad - angle;
        if (std::fabs(delta) > 0.99f * b2_maxRotation) {
            angle += delta;
            angularVelocity = 0;
            jump = true;
        } else {
            angularVelocity = delta / dt * (dynamic ? 1 + dt * m_body->GetAngularDamping() : 1.f);
        }
    }
    // A part that does not jump keeps its current value here and still travels by velocity, as
    // when a long move comes with a small turn.
    if (jump) m_body->SetTransform(position, angle);
    m_body->SetLinearVelocity(velocity);
    m_body->SetAngularVelocity(angularVelocity);
    m_body->SetAwake(true);
    MarkContactsDirty();
}

void PhysicsBody::EndStep() {
    bool moved = false;
    if (m_moving) {
        m_moving = false;
        moved = true;
        // Whatever contacts did to the velocity during a requested move is discarded, so the move
        // leaves no momentum behind.
        m_body->SetLinearVelocity(m_velocityBeforeMove);
        m_body->SetAngularVelocity(m_angularVelocityBeforeMove);
    }
    if (!m_rigidbody) return;
    switch (m_body->GetType()) {
    case b2_staticBody: return;
    case b2_dynamicBody:
        // A sleeping body has not moved, so its transform is left alone.
        if (!m_body->IsAwake()) return;
        break;
    case b2_kinematicBody:
        // The moved flag is needed because the velocities restored above may be zero even though
        // the body has just travelled.
        if (!moved && m_body->GetLinearVelocity() == b2Vec2_zero && m_body->GetAngularVelocity() == 0) return;
        MarkContactsDirty();
        break;
    }
    WritePose();
}

// Stores the world's current step stamp instead of a flag, so nothing has to clear the mark later.
// KinematicContacts asks for it through ContactsDirty to choose the pairs to test again.
void PhysicsBody::MarkContactsDirty() { m_contactsStamp = m_world.StepStamp(); }

} // namespace engine
