/*
 * Finds touching pairs among bodies that are not dynamic and tells the tracker when they begin and
 * end. Update gathers the fixtures' boxes, sweeps them along x, and sends overlapping pairs with a
 * changed body through Eligible and then Test. Test puts the current stamp on a touching pair's
 * map entry, so that afterwards an old stamp on a changed body's pair means it has parted. Both
 * Forget methods end pairs outside that cycle.
 */
#include "engine/physics/KinematicContacts.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/CollisionFilter.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>

namespace engine {

namespace {

bool WantsFullContacts(const b2Body& body) {
    // The rigidbody's flag counts for nothing on a static body, whatever its value.
    if (body.GetType() != b2_kinematicBody) return false;
    const Rigidbody2D* rigidbody = PhysicsBody::Of(body).Rigidbody();
    return rigidbody && rigidbody->UseFullKinematicContacts();
}

bool JointKeepsApart(const b2Body& a, const b2Body& b) {
    // Box2D lists a joint on both of its bodies, so walking one list finds it.
    for (const b2JointEdge* edge = a.GetJointList(); edge; edge = edge->next)
        if (edge->other == &b && !edge->joint->GetCollideConnected()) return true;
    return false;
}

// Fills the manifold of two solid shapes; circles and polygons are all the colliders make.
bool Collide(b2Fixture*& first, b2Fixture*& second, b2Manifold& manifold) {
    // Box2D's mixed test takes the polygon first. The swap goes through the references, so the
    // caller's contact keeps its fixtures in the order the manifold uses.
    if (first->GetType() == b2Shape::e_circle && second->GetType() == b2Shape::e_polygon) std::swap(first, second);
    const b2Transform& xfA = first->GetBody()->GetTransform();
    const b2Transform& xfB = second->GetBody()->GetTransform();
    const b2Shape* a = first->GetShape();
    const b2Shape* b = second->GetShape();
    if (first->GetType() == b2Shape::e_polygon && second->GetType() == b2Shape::e_polygon)
        b2CollidePolygons(&manifold, static_cast<const b2PolygonShape*>(a), xfA, static_cast<const b2PolygonShape*>(b), xfB);
    else if (first->GetType() == b2Shape::e_polygon)
        b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(a), xfA, static_cast<const b2CircleShape*>(b), xfB);
    else
        b2CollideCircles(&manifold, static_cast<const b2CircleShape*>(a), xfA, static_cast<const b2CircleShape*>(b), xfB);
    return manifold.pointCount > 0;
}

} // namespace

KinematicContacts::KinematicContacts(ContactTracker& tracker, const CollisionFilter& filter)
    : m_tracker(tracker), m_filter(filter) {}

bool KinematicContacts::Eligible(const b2Fixture& a, const b2Fixture& b) const {
    const b2Body& bodyA = *a.GetBody();
    const b2Body& bodyB = *b.GetBody();
    if (&bodyA == &bodyB || bodyA.GetType() == b2_dynamicBody || bodyB.GetType() == b2_dynamicBody) return false;
    const bool kinematicA = bodyA.GetType() == b2_kinematicBody;
    const bool kinematicB = bodyB.GetType() == b2_kinematicBody;
    // A trigger needs a kinematic body on the other side: a static sensor sees a kinematic solid,
    // but a kinematic sensor over a static solid passes only if a body wants full contacts.
    const bool seen = WantsFullContacts(bodyA) || WantsFullContacts(bodyB) || (a.IsSensor() && kinematicB) ||
                      (b.IsSensor() && kinematicA);
    if (!seen) return false;
    if (!m_filter.Allows(*Collider2D::Of(a), *Collider2D::Of(b))) return false;
    return !JointKeepsApart(bodyA, bodyB);
}

void KinematicContacts::Test(b2Fixture& a, b2Fixture& b, std::uint64_t stamp) {
    ManualContact found;
    found.first = &a;
    found.second = &b;
    found.trigger = a.IsSensor() || b.IsSensor();
    bool touching;
    if (found.trigger) {
        touching = b2TestOverlap(a.GetShape(), 0, b.GetShape(), 0, a.GetBody()->GetTransform(), b.GetBody()->GetTransform());
    } else {
        touching = Collide(found.first, found.second, found.manifold);
    }
    if (!touching) return;  // a pair touching before ends in Update
    found.stamp = stamp;
    // The same two fixtures can arrive in either order after sorting, so the key orders them by
    // address. std::less gives a total order where a plain < on unrelated pointers does not.
    const Key key = std::less<const b2Fixture*>()(&a, &b) ? Key{&a, &b} : Key{&b, &a};
    auto it = m_contacts.find(key);
    if (it == m_contacts.end()) {
        ManualContact& stored = m_contacts.emplace(key, found).first->second;
        // The tracker gets the map's own element, whose address survives rehashing until EndWhere
        // erases it.
        m_tracker.Begin(stored);
    } else {
        // Still touching: the manifold and stamp are refreshed in place and no second Begin is
        // sent.
        it->second = found;
    }
}

void KinematicContacts::Update(const std::vector<PhysicsBody*>& bodies, std::uint64_t stamp) {
    m_entries.clear();
    bool anyMoved = false;
    for (PhysicsBody* body : bodies) {
        if (body->Type() == RigidbodyType2D::Dynamic) continue;
        const bool moved = body->ContactsDirty(stamp);
        anyMoved = anyMoved || moved;
        // Circles and polygons have a single child, so box 0 covers the whole fixture.
        for (b2Fixture* fixture = body->Box2D().GetFixtureList(); fixture; fixture = fixture->GetNext())
            m_entries.push_back({fixture, fixture->GetAABB(0), moved});
    }
    if (anyMoved) {
        std::sort(m_entries.begin(), m_entries.end(),
                  [](const Entry& a, const Entry& b) { return a.box.lowerBound.x < b.box.lowerBound.x; });
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            const Entry& a = m_entries[i];
            // Sorted left edges let the inner loop stop early. For a box spanning 0 to 2, boxes
            // starting at 1 and 2 are looked at, and one starting at 2.5 ends the loop, since the
            // later ones start no further left.
            for (std::size_t j = i + 1; j < m_entries.size() && m_entries[j].box.lowerBound.x <= a.box.upperBound.x; ++j) {
                const Entry& b = m_entries[j];
                if (!a.moved && !b.moved) continue;
                if (b.box.lowerBound.y > a.box.upperBound.y || a.box.lowerBound.y > b.box.upperBound.y) continue;
                if (Eligible(*a.fixture, *b.fixture)) Test(*a.fixture, *b.fixture, stamp);
            }
        }
    }
    // A pair of a retested body that was not found touching again has ended.
    EndWhere([&](const ManualContact& contact) {
        // The stamp alone is not enough: a pair at rest is skipped by the sweep and keeps its old
        // stamp while still touching.
        return contact.stamp != stamp && (PhysicsBody::Of(*contact.first->GetBody()).ContactsDirty(stamp) ||
                                          PhysicsBody::Of(*contact.second->GetBody()).ContactsDirty(stamp));
    });
}

void KinematicContacts::Forget(const b2Fixture& fixture) {
    EndWhere([&](const ManualContact& contact) { return contact.first == &fixture || contact.second == &fixture; });
}

void KinematicContacts::Forget(const b2Body& body) {
    // Reads the bodies through the stored fixtures, so this must run before those fixtures are
    // destroyed.
    EndWhere([&](const ManualContact& c) { return c.first->GetBody() == &body || c.second->GetBody() == &body; });
}

template <typename Ends>
void KinematicContacts::EndWhere(Ends&& ends) {
    for (auto it = m_contacts.begin(); it != m_contacts.end();) {
        if (!ends(it->second)) {
            ++it;
            continue;
        }
        // End comes before the erase because it is given the element itself. It must not lead to
        // calls that add or remove pairs here, or the iterator could become invalid.
        m_tracker.End(it->second);
        it = m_contacts.erase(it);
    }
}

} // namespace engine
