/*
 * Keeps a collider's Box2D fixtures in step with its settings, its transform and the body it
 * belongs to. Attach finds the nearest rigidbody or makes a static body, then RebuildFixtures
 * turns the pieces from the subclass's BuildPieces into fixtures. Later shape changes go through
 * UpdateFixtures, which reshapes in place where it can and rebuilds otherwise. m_body and m_world
 * are set only while attached; the setters still store their values when detached, and the next
 * Attach applies them.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Box2DQuery.h"
#include "engine/physics/Box2DUnits.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/PolygonSkin.h"
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Affine2D LocalMatrix(const Transform& t) {
    const Vec3 scale = t.LocalScale();
    return Affine2D::FromTRS(t.LocalPosition().xy(), t.LocalRotation(), {scale.x, scale.y});
}

// Box2D welds points closer than half a linear slop and asserts on what is left of a sliver;
// only shapes it takes as they are get through.
bool ToPolygon(const std::vector<Vec2>& points, b2PolygonShape& shape) {
    b2Vec2 vertices[b2_maxPolygonVertices];
    int count = 0;
    for (const Vec2& point : points) {
        const b2Vec2 v = ToMeters(point);
        bool apart = true;
        // A point is kept only if it lies more than a slop from those kept before, so a quad with
        // two coinciding corners goes on as a triangle.
        for (int i = 0; i < count && apart; ++i) apart = b2DistanceSquared(v, vertices[i]) > b2_linearSlop * b2_linearSlop;
        if (!apart) continue;
        // Only a further distinct corner gets here, so the shape has more than a Box2D polygon can
        // hold.
        if (count == b2_maxPolygonVertices) return false;
        vertices[count++] = v;
    }
    if (count < 3) return false;
    float twiceArea = 0;
    // The cross products sum to twice the signed area: 2 for a unit square, negative when the
    // points run clockwise.
    for (int i = 0; i < count; ++i) twiceArea += b2Cross(vertices[i], vertices[(i + 1) % count]);
    if (std::fabs(twiceArea) < 2 * b2_linearSlop * b2_linearSlop) return false;
    if (twiceArea < 0) std::reverse(vertices, vertices + count);  // a mirroring scale turned it round
    OffsetPolygonEdges(vertices, count, PolygonInset);
    shape.Set(vertices, count);
    return true;
}

bool ToCircle(const Collider2D::Piece& piece, b2CircleShape& shape) {
    // Written as a negation so that a NaN radius is refused along with zero and negative ones.
    if (!(piece.radius > 0)) return false;
    shape.m_p = ToMeters(piece.center);
    shape.m_radius = ToMeters(piece.radius);
    return true;
}

} // namespace

// Reads back the pointer that CreateFixture stored in the fixture's user data.
Collider2D* Collider2D::Of(const b2Fixture& fixture) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture&>(fixture).GetUserData().pointer);
}

Collider2D::Collider2D() = default;

Collider2D::~Collider2D() {
    // Pairs set to ignore each other hold on to the collider even while it is off.
    if (PhysicsWorld2D* world = GetGameObject() ? PhysicsWorld2D::Find(*GetGameObject()) : nullptr) world->ForgetIgnores(*this);
    if (!m_body) return;
    // Only reached when the object is freed without its lifecycle: leave without events.
    m_world->ForgetCollider(*this);
    // The fixtures go while m_body and m_world are still set, as destroying them uses both; an own
    // static body is freed last.
    DestroyFixtures();
    m_body->RemoveCollider(*this);
    m_world->RemoveCollider(*this);
    m_body = nullptr;
    m_staticBody.reset();
}

// The fixtures are made anew rather than switched, so existing contacts end with the old ones.
void Collider2D::SetIsTrigger(bool trigger) {
    if (m_settings.isTrigger == trigger) return;
    m_settings.isTrigger = trigger;
    RebuildFixtures();
}

void Collider2D::SetOffset(Vec2 offset) {
    m_settings.offset = offset;
    ShapeChanged();
}

// Box2D stores the mixed friction in each contact when it is made, so contacts that already exist
// must be reset to feel the new value.
void Collider2D::SetFriction(float friction) {
    m_settings.friction = friction;
    if (!m_body) return;
    for (b2Fixture* fixture : m_fixtures) fixture->SetFriction(friction);
    for (b2ContactEdge* edge = m_body->Box2D().GetContactList(); edge; edge = edge->next)
        if (Of(*edge->contact->GetFixtureA()) == this || Of(*edge->contact->GetFixtureB()) == this) edge->contact->ResetFriction();
}

// As with friction, live contacts hold their own mixed restitution and need a reset.
void Collider2D::SetBounciness(float bounciness) {
    m_settings.bounciness = bounciness;
    if (!m_body) return;
    for (b2Fixture* fixture : m_fixtures) fixture->SetRestitution(bounciness);
    for (b2ContactEdge* edge = m_body->Box2D().GetContactList(); edge; edge = edge->next)
        if (Of(*edge->contact->GetFixtureA()) == this || Of(*edge->contact->GetFixtureB()) == this)
            edge->contact->ResetRestitution();
}

Rigidbody2D* Collider2D::AttachedRigidbody() const { return m_body ? m_body->Rigidbody() : nullptr; }

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    const b2Vec2 point = ToMeters(worldPoint);
    for (const b2Fixture* fixture : m_fixtures)
        if (ContainsPoint(*fixture, point)) return true;
    return false;
}

// The null test matters: two detached colliders would otherwise count as sharing a world.
bool Collider2D::IsTouching(const Collider2D& other) const {
    return m_world && m_world == other.m_world && m_world->IsTouching(*this, other);
}

const std::vector<Behaviour*>& Collider2D::Receivers(std::uint64_t pass) { return m_receivers.Of(*GetGameObject(), pass); }

// The visitor may write to the fields directly, past the setters, so the settings are compared
// with a copy and changes are passed on afterwards.
void Collider2D::Fields(FieldVisitor& v) {
    const Settings before = m_settings;
    v.Field("isTrigger", m_settings.isTrigger);
    v.Field("offset", m_settings.offset);
    v.Field("friction", m_settings.friction);
    v.Field("bounciness", m_settings.bounciness);
    if (!(before == m_settings)) ApplySettings(before);
}

void Collider2D::ApplySettings(const Settings& before) {
    if (before.isTrigger != m_settings.isTrigger) {
        // A rebuild reads all the settings afresh, so the other changes need no step of their own.
        RebuildFixtures();
        return;
    }
    if (before.offset != m_settings.offset) ShapeChanged();
    if (before.friction != m_settings.friction) SetFriction(m_settings.friction);
    if (before.bounciness != m_settings.bounciness) SetBounciness(m_settings.bounciness);
}

void Collider2D::OnEnable() { Attach(); }
void Collider2D::OnDisable() { Detach(); }

// May follow OnDisable; Detach does nothing the second time because m_body is already null.
void Collider2D::OnDestroy() { Detach(); }

bool Collider2D::WantsSimulation() const {
    return Enabled() && !IsDestroyed() && GetGameObject() && GetGameObject()->ActiveInHierarchy();
}

// Starts at the collider's own object and climbs, so the nearest rigidbody wins.
Rigidbody2D* Collider2D::FindRigidbody() const {
    for (GameObject* object = GetGameObject(); object; object = object->Parent())
        if (Rigidbody2D* rigidbody = object->GetComponent<Rigidbody2D>()) return rigidbody;
    return nullptr;
}

// Does nothing when already attached or not meant to simulate, so it can be called again freely.
void Collider2D::Attach() {
    if (m_body || !WantsSimulation()) return;
    GameObject& object = *GetGameObject();
    PhysicsWorld2D::Batch batch(PhysicsWorld2D::Of(object));
    if (Rigidbody2D* rigidbody = FindRigidbody()) {
        if (!rigidbody->WantsSimulation()) return;  // joins it when the body is enabled
        m_body = &rigidbody->EnsureBody();
    } else {
        // With no rigidbody at or above it, the collider owns a body of its own, made without a
        // rigidbody.
        m_staticBody = std::make_unique<PhysicsBody>(PhysicsWorld2D::Of(object), object, nullptr);
        m_body = m_staticBody.get();
    }
    m_world = &m_body->World();
    m_body->AddCollider(*this);
    m_world->AddCollider(*this);
    m_layer = object.Layer();
    // Records the starting transforms, so FollowBody reports only later changes. A collider on the
    // body's own object needs no watch.
    if (&m_body->Object() != &object) m_watch.Update(*GetTransform(), m_body->Object().GetTransform());
    // Comes last because it works through m_body and m_world.
    RebuildFixtures();
}

// The order matters: the fixtures are destroyed while both pointers are valid, then body and world
// drop the collider, and only then is an own static body freed.
void Collider2D::Detach() {
    if (!m_body) return;
    PhysicsWorld2D::Batch batch(*m_world);
    DestroyFixtures();
    PhysicsBody* body = m_body;
    m_body = nullptr;
    body->RemoveCollider(*this);
    m_world->RemoveCollider(*this);
    m_world = nullptr;
    m_watch = {};
    // A shared body lives on and has its mass applied again without this collider's fixtures.
    if (m_staticBody) m_staticBody.reset();
    else body->ApplyMass();
}

// Lets the collider choose its body again. One batch spans both steps, and it is made first
// because Detach clears m_world.
void Collider2D::Reattach() {
    if (!m_world) {
        Attach();
        return;
    }
    PhysicsWorld2D::Batch batch(*m_world);
    Detach();
    Attach();
}

// Returns false when the parent chain changed, as the collider may then belong to another body. A
// plain move reshapes the fixtures only if the matrix relative to the body differs from the one
// last used.
bool Collider2D::FollowBody() {
    if (!m_body || &m_body->Object() == GetGameObject()) return true;
    const TransformWatch::Change change = m_watch.Update(*GetTransform(), m_body->Object().GetTransform());
    if (change == TransformWatch::Change::Reparented) return false;
    if (change == TransformWatch::Change::Moved && !PhysicsBody::SameShape(ToBody(), m_toBody)) UpdateFixtures();
    return true;
}

// Compares with the layer last seen, so contacts are filtered again only after a change.
void Collider2D::CheckLayer() {
    const int layer = GetGameObject()->Layer();
    if (layer == m_layer) return;
    m_layer = layer;
    Refilter();
}

void Collider2D::Refilter() {
    for (b2Fixture* fixture : m_fixtures) fixture->Refilter();
    if (m_body) m_body->MarkContactsDirty();
}

void Collider2D::ShapeChanged() { UpdateFixtures(); }

// Builds the matrix from collider space to body space. For a collider under an arm under the body
// this is shape * arm * collider; the body object's own local matrix is left out, and its
// ShapeMatrix is applied last.
Affine2D Collider2D::ToBody() const {
    const Affine2D& shape = m_body->ShapeMatrix();
    const Transform* bodyTransform = m_body->Object().GetTransform();
    const Transform* transform = GetTransform();
    if (transform == bodyTransform) return shape;
    Affine2D relative = LocalMatrix(*transform);
    for (const Transform* t = transform->Parent(); t && t != bodyTransform; t = t->Parent()) relative = LocalMatrix(*t) * relative;
    return shape * relative;
}

std::vector<Collider2D::Piece> Collider2D::ComputePieces() {
    // Stored as well as used, since FollowBody compares against it to tell whether the shape
    // moved.
    m_toBody = ToBody();
    std::vector<Piece> pieces;
    BuildPieces(m_toBody, pieces);
    return pieces;
}

void Collider2D::DestroyFixtures() {
    // Box2D leaves resting bodies asleep when what they rest on disappears.
    for (b2ContactEdge* edge = m_body->Box2D().GetContactList(); edge; edge = edge->next)
        if (edge->contact->IsTouching()) edge->other->SetAwake(true);
    for (b2Fixture* fixture : m_fixtures) {
        // The world must drop its records first; after DestroyFixture the pointer is dead.
        m_world->ForgetFixture(*fixture);
        m_body->Box2D().DestroyFixture(fixture);
    }
    m_fixtures.clear();
}

// A piece without points is a circle, one with points a polygon. Returns false and adds nothing
// when the shape is refused.
bool Collider2D::CreateFixture(const Piece& piece) {
    b2PolygonShape polygon;
    b2CircleShape circle;
    b2FixtureDef def;
    if (piece.points.empty() ? !ToCircle(piece, circle) : !ToPolygon(piece.points, polygon)) return false;
    def.shape = piece.points.empty() ? static_cast<const b2Shape*>(&circle) : &polygon;
    def.density = 1;  // the body's mass is set apart from the shapes
    def.friction = m_settings.friction;
    def.restitution = m_settings.bounciness;
    def.restitutionThreshold = ToMeters(1.f);  // bounce from 1 unit per second up
    def.isSensor = m_settings.isTrigger;
    // Lets Of find the collider again from a fixture, as in the contact loops above.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    m_fixtures.push_back(m_body->Box2D().CreateFixture(&def));
    return true;
}

// Puts new shapes into the existing fixtures, which spares their contacts. It is all or nothing:
// the pieces are first converted into temporaries, and a differing count, a changed kind or a
// refused shape returns false with the fixtures untouched.
bool Collider2D::ReshapeFixtures(const std::vector<Piece>& pieces) {
    if (pieces.size() != m_fixtures.size()) return false;
    std::vector<b2PolygonShape> polygons(pieces.size());
    std::vector<b2CircleShape> circles(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const bool circle = pieces[i].points.empty();
        // The kinds must match, because the shape is cast and overwritten in place below.
        if (circle != (m_fixtures[i]->GetType() == b2Shape::e_circle)) return false;
        if (circle ? !ToCircle(pieces[i], circles[i]) : !ToPolygon(pieces[i].points, polygons[i])) return false;
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        b2Shape* shape = m_fixtures[i]->GetShape();
        if (pieces[i].points.empty()) *static_cast<b2CircleShape*>(shape) = circles[i];
        else *static_cast<b2PolygonShape*>(shape) = polygons[i];
    }
    // Same pose: Box2D recomputes the fixtures' bounds and keeps their contacts.
    b2Body& body = m_body->Box2D();
    body.SetTransform(body.GetPosition(), body.GetAngle());
    return true;
}

void Collider2D::RebuildFixtures() {
    if (!m_body) return;
    PhysicsWorld2D::Batch batch(*m_world);
    DestroyFixtures();
    const std::vector<Piece> pieces = ComputePieces();
    bool complete = !pieces.empty();
    // CreateFixture stands first in the condition so that later pieces are still tried after one
    // has failed.
    for (const Piece& piece : pieces) complete = CreateFixture(piece) && complete;
    // m_degenerate remembers the last outcome, so a shape that stays bad through many rebuilds
    // warns once, and again only after it was whole in between.
    if (!complete && !m_degenerate) Log::Warn("{}: a collider shape is too small or too thin for the physics; it is left out", Name());
    m_degenerate = !complete;
    m_body->ApplyMass();
    m_body->MarkContactsDirty();
}

void Collider2D::UpdateFixtures() {
    if (!m_body) return;
    PhysicsWorld2D::Batch batch(*m_world);
    // Rebuilding is the fallback, since it ends the contacts that reshaping would keep.
    if (!ReshapeFixtures(ComputePieces())) {
        RebuildFixtures();
        return;
    }
    m_body->ApplyMass();
    m_body->MarkContactsDirty();
}

} // namespace engine
