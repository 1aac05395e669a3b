/*
 * Runs one scene's Box2D world and turns its contacts and joint breaks into calls on components.
 * Contact changes go from m_contacts, filtered by Wants, into m_events, and FlushEvents passes
 * them through Deliver to the hooks. m_stepping, m_delivering and m_batchDepth together hold a
 * flush back until no step, delivery or batch is under way. The component lists hold raw pointers
 * and are edited when something detaches, so code that detaches components gathers them first and
 * acts afterwards.
 */
#include "engine/physics/PhysicsWorld2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Box2DUnits.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>
#include <exception>

namespace engine {

namespace {

// Overwrites the item with the last entry and shrinks the list, so order is lost: removing B from
// A B C D leaves A D C. An item that is not listed is ignored. Calling this while looping over the
// same list would skip the entry that was moved.
template <typename T>
void Unlist(std::vector<T*>& list, T& item) {
    auto it = std::find(list.begin(), list.end(), &item);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}

void CallTriggerHook(Behaviour& behaviour, ContactEvent::Kind kind, Collider2D* other) {
    switch (kind) {
    case ContactEvent::Kind::Enter: behaviour.OnTriggerEnter2D(other); break;
    case ContactEvent::Kind::Stay: behaviour.OnTriggerStay2D(other); break;
    case ContactEvent::Kind::Exit: behaviour.OnTriggerExit2D(other); break;
    }
}

void CallCollisionHook(Behaviour& behaviour, ContactEvent::Kind kind, const Collision2D& collision) {
    switch (kind) {
    case ContactEvent::Kind::Enter: behaviour.OnCollisionEnter2D(collision); break;
    case ContactEvent::Kind::Stay: behaviour.OnCollisionStay2D(collision); break;
    case ContactEvent::Kind::Exit: behaviour.OnCollisionExit2D(collision); break;
    }
}

// The list stays as it is during the calls: it is only looked at again in a later batch, and calls do
// not nest. An object that is being deactivated hears nothing more, whatever the order of its components.
template <typename Call>
void ForEachReceiver(const std::vector<Behaviour*>& receivers, Call&& call) {
    for (Behaviour* behaviour : receivers)
        if (behaviour->IsActiveAndEnabled() && behaviour->GetGameObject()->ActiveInHierarchy()) call(*behaviour);
}

} // namespace

// Only the outermost batch flushes. Hooks may throw, hence noexcept(false); during unwinding the
// flush is skipped, because a second exception leaving a destructor would terminate the program.
// Events already queued then wait for a later flush.
PhysicsWorld2D::Batch::~Batch() noexcept(false) {
    if (--m_world.m_batchDepth == 0 && std::uncaught_exceptions() == 0) m_world.FlushEvents();
}

PhysicsWorld2D::PhysicsWorld2D(Scene& scene)
    : m_scene(scene), m_world(ToMeters(Physics2D::Gravity())), m_kinematic(m_contacts, m_filter) {
    m_world.SetContactFilter(&m_filter);
    m_world.SetContactListener(&m_contacts);
    m_world.SetDestructionListener(this);
    b2BodyDef ground;
    // A default body definition makes a static body at the origin. It has no PhysicsBody in its
    // user data, so PhysicsBody::Of must not be used on it.
    m_ground = m_world.CreateBody(&ground);
}

// The scene's own objects are gone by now; what is left moved to another scene and goes along.
PhysicsWorld2D::~PhysicsWorld2D() {
    // Reattach takes components off the member lists, so the loops below walk copies. Bodies
    // without a Rigidbody2D are not gathered here; they are reached through their colliders.
    std::vector<Rigidbody2D*> rigidbodies;
    for (PhysicsBody* body : m_bodies)
        if (body->Rigidbody()) rigidbodies.push_back(body->Rigidbody());
    const std::vector<Collider2D*> colliders = m_colliders;
    const std::vector<Joint2D*> joints = m_joints;
    for (Rigidbody2D* rigidbody : rigidbodies) rigidbody->Reattach();
    for (Collider2D* collider : colliders) collider->Reattach();
    for (Joint2D* joint : joints) joint->Reattach();
    if (!m_bodies.empty() || !m_colliders.empty() || !m_joints.empty())
        Log::Error("A physics world of scene '{}' is freed while components still use it", m_scene.Name());
}

// The object must be in a scene; Find also accepts one without and returns null.
PhysicsWorld2D& PhysicsWorld2D::Of(const GameObject& object) { return object.GetScene()->Service<PhysicsWorld2D>(); }

PhysicsWorld2D* PhysicsWorld2D::Find(const GameObject& object) {
    return object.GetScene() ? object.GetScene()->FindService<PhysicsWorld2D>() : nullptr;
}

void PhysicsWorld2D::Step(float dt) {
    const Physics2DSettings& settings = Physics2D::Settings();
    // While this is set FlushEvents returns at once, even when a batch inside LetLeaversGo or
    // FollowTransforms ends, so no hook can change the world halfway through the step.
    m_stepping = true;
    m_world.SetGravity(ToMeters(settings.gravity));
    LetLeaversGo();
    FollowTransforms();
    for (PhysicsBody* body : m_bodies) body->BeginStep(dt);
    ConnectJoints();
    m_world.Step(dt, settings.velocityIterations, settings.positionIterations);
    for (PhysicsBody* body : m_bodies) body->EndStep();
    CheckJointBreaks(dt);
    m_kinematic.Update(m_bodies, m_stamp);
    // Both collections share one pass number because no hook runs between them, so the receivers
    // cannot change.
    const std::uint64_t pass = ++m_collectPass;
    auto wants = [this, pass](const ContactEvent& event) { return Wants(event, pass); };
    m_contacts.CollectTransitions(m_events, wants, m_stamp);
    m_contacts.CollectStays(m_events, wants, m_stamp);
    // Raised before the hooks run: the first step works with stamp 1, and a mark made in one of
    // its hooks carries 2 and so counts for the second step.
    ++m_stamp;
    m_stepping = false;
    FlushEvents();
}

void PhysicsWorld2D::SyncTransforms() {
    // Holds events back until both calls are done, so hooks see all bodies moved rather than some
    // of them.
    Batch batch(*this);
    LetLeaversGo();
    FollowTransforms();
}

// Components destroyed since the last step, or moved to another scene, leave this world.
void PhysicsWorld2D::LetLeaversGo() {
    std::vector<Rigidbody2D*> rigidbodies;
    std::vector<Collider2D*> colliders;
    std::vector<Joint2D*> joints;
    auto leaving = [this](const Component& c) { return c.IsDestroyed() || c.GetGameObject()->GetScene() != &m_scene; };
    for (PhysicsBody* body : m_bodies)
        if (Rigidbody2D* rigidbody = body->Rigidbody(); rigidbody && leaving(*rigidbody)) rigidbodies.push_back(rigidbody);
    for (Collider2D* collider : m_colliders)
        if (leaving(*collider)) colliders.push_back(collider);
    for (Joint2D* joint : m_joints)
        if (leaving(*joint)) joints.push_back(joint);
    if (rigidbodies.empty() && colliders.empty() && joints.empty()) return;

    Batch batch(*this);
    for (Rigidbody2D* rigidbody : rigidbodies) rigidbody->Reattach();
    for (Collider2D* collider : colliders) collider->Reattach();
    for (Joint2D* joint : joints) joint->Reattach();
}

void PhysicsWorld2D::FollowTransforms() {
    std::vector<Collider2D*> lost;  // colliders that must look for their body again
    for (PhysicsBody* body : m_bodies) {
        // A body without a Rigidbody2D serves a collider, which may have a different body to join
        // under its new parent. front() relies on such a body having at least one collider.
        if (body->FollowTransform() == TransformWatch::Change::Reparented && !body->Rigidbody())
            lost.push_back(body->Colliders().front());
    }
    for (Collider2D* collider : m_colliders) {
        collider->CheckLayer();
        if (!collider->FollowBody()) lost.push_back(collider);
    }
    if (lost.empty()) return;
    Batch batch(*this);
    for (Collider2D* collider : lost) collider->Reattach();
}

void PhysicsWorld2D::ConnectJoints() {
    std::vector<Joint2D*> orphans;
    for (Joint2D* joint : m_joints) {
        // False from TryConnect means the joint has to go; true without a connection leaves it
        // listed, to be tried again next step.
        if (!joint->TryConnect()) orphans.push_back(joint);
        else if (joint->IsConnected()) joint->BeforeStep();
    }
    for (Joint2D* joint : orphans) {
        if (!joint->AttachedRigidbody()) Log::Warn("{}: a joint needs a Rigidbody2D on its object", joint->Name());
        // Unlisted at once, so that CheckJointBreaks does not visit it later in this step. The
        // orphans were gathered first because this call reorders m_joints.
        RemoveJoint(*joint);
        GameObject::Destroy(joint);  // joints go with their bodies
    }
}

void PhysicsWorld2D::CheckJointBreaks(float dt) {
    // The inverse time step turns a step's impulse into a force: with dt 0.02 the factor is 50, so
    // an impulse of 0.2 counts as a force of 10. Broken joints are only queued here and destroyed
    // in FlushEvents.
    for (Joint2D* joint : m_joints)
        if (joint->CheckBreak(1.f / dt)) m_brokenJoints.emplace_back(joint);
}

// Must agree with the receivers chosen in Deliver and DeliverCollision, or events are queued for
// nobody or lost. The body's object counts only for collisions, and only when it is not the
// collider's own object.
bool PhysicsWorld2D::Wants(const ContactEvent& event, std::uint64_t pass) {
    auto listens = [&](Collider2D& collider, Rigidbody2D* body) {
        if (!collider.Receivers(pass).empty()) return true;
        return !event.trigger && body && body->GetGameObject() != collider.GetGameObject() && !body->Receivers(pass).empty();
    };
    return listens(*event.a, event.bodyA) || listens(*event.b, event.bodyB);
}

void PhysicsWorld2D::FlushEvents() {
    if (m_stepping || m_delivering || m_batchDepth > 0) return;
    m_delivering = true;
    // Clears the flag even when a hook throws; left set, it would block every later flush.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_delivering};
    // Hooks can cause further contact changes, so rounds repeat until one finds neither events nor
    // broken joints.
    for (;;) {
        // Nothing is freed before the frame ends, so a batch may take each object's listeners once.
        const std::uint64_t pass = ++m_collectPass;
        m_contacts.CollectTransitions(m_events, [this, pass](const ContactEvent& event) { return Wants(event, pass); }, m_stamp);
        if (m_events.empty() && m_brokenJoints.empty()) break;
        std::vector<ContactEvent> events;
        // Swapped out because a hook may lead to ForgetCollider, which erases from m_events and
        // would invalidate a loop over it.
        events.swap(m_events);
        for (const ContactEvent& event : events) Deliver(event, pass);
        std::vector<Ref<Joint2D>> broken;
        broken.swap(m_brokenJoints);
        for (const Ref<Joint2D>& ref : broken) {
            // Null if the joint is already gone. The event is raised before Destroy, so listeners
            // still get the joint.
            if (Joint2D* joint = ref.Get()) {
                joint->broken.Raise(joint);
                GameObject::Destroy(joint);
            }
        }
    }
}

void PhysicsWorld2D::Deliver(const ContactEvent& event, std::uint64_t pass) {
    // Exits still go out for a destroyed collider, so that the other side can let go of it.
    if (event.kind != ContactEvent::Kind::Exit && (event.a->IsDestroyed() || event.b->IsDestroyed())) return;
    // An earlier hook in this round may have separated the pair since the stay was collected.
    if (event.kind == ContactEvent::Kind::Stay && !m_contacts.IsTouching(*event.a, *event.b)) return;
    if (event.trigger) {
        ForEachReceiver(event.a->Receivers(pass), [&](Behaviour& b) { CallTriggerHook(b, event.kind, event.b); });
        ForEachReceiver(event.b->Receivers(pass), [&](Behaviour& b) { CallTriggerHook(b, event.kind, event.a); });
        return;
    }
    DeliverCollision(event, true, pass);
    DeliverCollision(event, false, pass);
}

// Builds the collision as one side sees it: the plain fields describe the other side, the "other"
// fields the receiver itself.
void PhysicsWorld2D::DeliverCollision(const ContactEvent& event, bool toA, std::uint64_t pass) {
    Collider2D& self = toA ? *event.a : *event.b;
    Collider2D& other = toA ? *event.b : *event.a;
    Rigidbody2D* selfBody = toA ? event.bodyA : event.bodyB;
    Collision2D collision;
    collision.collider = &other;
    collision.otherCollider = &self;
    collision.rigidbody = toA ? event.bodyB : event.bodyA;
    collision.otherRigidbody = selfBody;
    collision.gameObject = other.GetGameObject();
    // The stored velocity is a's view and the stored normals are b's, so each is flipped for the
    // opposite side. With velocity (3, 0) and normal (0, 1), a gets (3, 0) and (0, -1), while b
    // gets (-3, 0) and (0, 1).
    collision.relativeVelocity = toA ? event.relativeVelocity : -event.relativeVelocity;
    collision.contacts = event.points;
    if (toA)
        for (ContactPoint2D& point : collision.contacts) point.normal = -point.normal;
    auto call = [&](Behaviour& b) { CallCollisionHook(b, event.kind, collision); };
    ForEachReceiver(self.Receivers(pass), call);
    // The object check keeps a behaviour from hearing the same collision twice when collider and
    // body share an object.
    if (selfBody && selfBody->GetGameObject() != self.GetGameObject()) ForEachReceiver(selfBody->Receivers(pass), call);
}

void PhysicsWorld2D::IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore) {
    // Without a change there is nothing to refilter. Otherwise the batch holds resulting events
    // until both colliders are done.
    if (m_filter.IsIgnored(a, b) == ignore) return;
    Batch batch(*this);
    m_filter.SetIgnored(a, b, ignore);
    a.Refilter();
    b.Refilter();
}

void PhysicsWorld2D::RefilterAll() {
    Batch batch(*this);
    for (Collider2D* collider : m_colliders) collider->Refilter();
}

// Box2D calls this for a joint it destroys along with a body, not for an explicit DestroyJoint.
// The cast needs each such joint's user data to hold its Joint2D.
void PhysicsWorld2D::SayGoodbye(b2Joint* joint) {
    reinterpret_cast<Joint2D*>(joint->GetUserData().pointer)->BodyDestroyed();
}

void PhysicsWorld2D::AddBody(PhysicsBody& body) { m_bodies.push_back(&body); }
void PhysicsWorld2D::RemoveBody(PhysicsBody& body) { Unlist(m_bodies, body); }
void PhysicsWorld2D::AddCollider(Collider2D& collider) { m_colliders.push_back(&collider); }
void PhysicsWorld2D::RemoveCollider(Collider2D& collider) { Unlist(m_colliders, collider); }
void PhysicsWorld2D::AddJoint(Joint2D& joint) { m_joints.push_back(&joint); }
void PhysicsWorld2D::RemoveJoint(Joint2D& joint) { Unlist(m_joints, joint); }

void PhysicsWorld2D::ForgetCollider(const Collider2D& collider) {
    m_contacts.Forget(collider);
    // Queued events hold raw collider pointers, so clearing the tracker alone would leave entries
    // that still name this collider.
    std::erase_if(m_events, [&](const ContactEvent& e) { return e.a == &collider || e.b == &collider; });
}

} // namespace engine
