/*
 * Turns fixture contacts into enter, stay and exit events for collider pairs. Box2D's BeginContact
 * and EndContact, and Begin and End for manual contacts, raise or lower one count per pair and put
 * its key on a changed list. CollectTransitions drains that list and compares the count with what
 * was last reported, while CollectStays walks the pairs still held. Both take a stamp, so a pair
 * that enters at one stamp gets no stay at the same one. Keys put the lower collider address
 * first.
 */
#include "engine/physics/ContactTracker.h"

#include "engine/physics/Box2DUnits.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/KinematicContacts.h"
#include "engine/physics/PhysicsBody.h"

#include <algorithm>

namespace engine {

namespace {

// The second velocity as seen from the first: (3, 0) for ofA and (1, 0) for ofB give (-2, 0).
// Swapping the arguments flips the sign, so callers pass the pair's `a` side first.
Vec2 VelocityDifference(const b2Fixture& ofA, const b2Fixture& ofB) {
    return ToUnits(ofB.GetBody()->GetLinearVelocity() - ofA.GetBody()->GetLinearVelocity());
}

void AppendPoints(const b2Manifold& manifold, const b2WorldManifold& world, bool flip, std::vector<ContactPoint2D>& out) {
    // Box2D's normal points from fixture A to fixture B. It is flipped when fixture A belongs to
    // the pair's `b`, so that the result points from a to b.
    const b2Vec2 normal = flip ? -world.normal : world.normal;
    for (int i = 0; i < manifold.pointCount; ++i) {
        ContactPoint2D point;
        point.point = ToUnits(world.points[i]);
        point.normal = {normal.x, normal.y};
        point.separation = ToUnits(world.separations[i]);
        point.normalImpulse = ToUnits(manifold.points[i].normalImpulse);
        point.tangentImpulse = ToUnits(manifold.points[i].tangentImpulse);
        out.push_back(point);
    }
}

} // namespace

// Counts one more touching fixture pair. Bodies, kind and entry velocity are taken only when the
// count leaves zero: a collider of two pieces resting on a box counts 2, and losing one piece
// leaves 1 and causes no exit.
ContactTracker::Pair& ContactTracker::Touch(b2Fixture& fixtureA, b2Fixture& fixtureB, bool trigger) {
    b2Fixture* first = &fixtureA;
    b2Fixture* second = &fixtureB;
    if (std::less<const Collider2D*>()(Collider2D::Of(*second), Collider2D::Of(*first))) std::swap(first, second);
    Collider2D* a = Collider2D::Of(*first);
    Collider2D* b = Collider2D::Of(*second);
    const Key key{a, b};
    Pair& pair = m_pairs[key];
    if (pair.touching == 0) {
        // The pair ended and began again as the other kind before its exit was collected. The old
        // kind is kept aside so that its exit goes out ahead of the new enter. With the same kind,
        // `reported` stays set and neither event is made.
        if (pair.reported && pair.trigger != trigger) {
            pair.staleReport = true;
            pair.staleTrigger = pair.trigger;
            pair.reported = false;
        }
        pair.a = a;
        pair.b = b;
        pair.bodyA = PhysicsBody::Of(*first->GetBody()).Rigidbody();
        pair.bodyB = PhysicsBody::Of(*second->GetBody()).Rigidbody();
        pair.trigger = trigger;
        // Taken at first touch, since the collision response can change the velocities before the
        // events are collected.
        pair.enterVelocity = VelocityDifference(*first, *second);
    }
    ++pair.touching;
    if (!pair.listed) {
        pair.listed = true;
        m_changed.push_back(key);
    }
    return pair;
}

ContactTracker::Pair* ContactTracker::Find(const b2Fixture& fixtureA, const b2Fixture& fixtureB) {
    const Collider2D* a = Collider2D::Of(fixtureA);
    const Collider2D* b = Collider2D::Of(fixtureB);
    if (std::less<const Collider2D*>()(b, a)) std::swap(a, b);
    auto it = m_pairs.find(Key{a, b});
    return it == m_pairs.end() ? nullptr : &it->second;
}

// Leaves the pair in the map even at zero, because CollectTransitions still has to send the exit
// and then erases it.
void ContactTracker::Untouch(Pair& pair) {
    --pair.touching;
    if (!pair.listed) {
        pair.listed = true;
        m_changed.push_back(Key{pair.a, pair.b});
    }
}

void ContactTracker::BeginContact(b2Contact* contact) {
    b2Fixture& a = *contact->GetFixtureA();
    b2Fixture& b = *contact->GetFixtureB();
    Touch(a, b, a.IsSensor() || b.IsSensor()).native.push_back(contact);
}

void ContactTracker::EndContact(b2Contact* contact) {
    Pair* pair = Find(*contact->GetFixtureA(), *contact->GetFixtureB());
    // Forget may have dropped the pair while its contact lived on.
    if (!pair) return;
    // Removes the pointer before Box2D can free the contact, as FillPoints and
    // CurrentRelativeVelocity dereference what is in this list.
    std::erase(pair->native, contact);
    Untouch(*pair);
}

void ContactTracker::Begin(ManualContact& contact) {
    Touch(*contact.first, *contact.second, contact.trigger).manual.push_back(&contact);
}

void ContactTracker::End(ManualContact& contact) {
    Pair* pair = Find(*contact.first, *contact.second);
    if (!pair) return;
    std::erase(pair->manual, &contact);
    Untouch(*pair);
}

ContactEvent ContactTracker::MakeEvent(const Pair& pair, ContactEvent::Kind kind, bool trigger) const {
    ContactEvent event;
    event.kind = kind;
    event.trigger = trigger;
    event.a = pair.a;
    event.b = pair.b;
    event.bodyA = pair.bodyA;
    event.bodyB = pair.bodyB;
    return event;
}

// Any one contact will do, as the velocities belong to the bodies and not to the contact points.
// Its fixtures may be in the opposite order to the pair, hence the test against pair.a.
Vec2 ContactTracker::CurrentRelativeVelocity(const Pair& pair) const {
    if (!pair.native.empty()) {
        const b2Contact& c = *pair.native.front();
        bool aFirst = Collider2D::Of(*c.GetFixtureA()) == pair.a;
        return aFirst ? VelocityDifference(*c.GetFixtureA(), *c.GetFixtureB()) : VelocityDifference(*c.GetFixtureB(), *c.GetFixtureA());
    }
    if (!pair.manual.empty()) {
        const ManualContact& c = *pair.manual.front();
        bool aFirst = Collider2D::Of(*c.first) == pair.a;
        return aFirst ? VelocityDifference(*c.first, *c.second) : VelocityDifference(*c.second, *c.first);
    }
    return {};
}

void ContactTracker::FillPoints(const Pair& pair, ContactEvent& event) const {
    for (const b2Contact* contact : pair.native) {
        const b2Manifold& manifold = *contact->GetManifold();
        // Box2D leaves the world manifold unset when there are no points, so it must not be read.
        if (manifold.pointCount == 0) continue;
        b2WorldManifold world;
        contact->GetWorldManifold(&world);
        AppendPoints(manifold, world, Collider2D::Of(*contact->GetFixtureA()) != pair.a, event.points);
    }
    for (const ManualContact* contact : pair.manual) {
        if (contact->manifold.pointCount == 0) continue;
        b2WorldManifold world;
        // A manual contact has no b2Contact to ask, so the world points are worked out from its
        // stored manifold and the bodies' present transforms.
        world.Initialize(&contact->manifold, contact->first->GetBody()->GetTransform(), contact->first->GetShape()->m_radius,
                         contact->second->GetBody()->GetTransform(), contact->second->GetShape()->m_radius);
        AppendPoints(contact->manifold, world, Collider2D::Of(*contact->first) != pair.a, event.points);
    }
}

void ContactTracker::CollectTransitions(std::vector<ContactEvent>& out, const Interest& interest, std::uint64_t stamp) {
    auto emit = [&](const Pair& pair, ContactEvent::Kind kind, bool trigger) {
        ContactEvent event = MakeEvent(pair, kind, trigger);
        // Asked before the velocity and points are filled in, so the listener test can't rely on
        // them, and unheard events skip that work.
        if (!interest(event)) return;
        if (!trigger && kind == ContactEvent::Kind::Enter) {
            event.relativeVelocity = pair.enterVelocity;
            FillPoints(pair, event);
        }
        out.push_back(std::move(event));
    };
    std::vector<Key> changed;
    // Empties the list before the loop; clearing `listed` below lets a pair be listed again by its
    // next change.
    changed.swap(m_changed);
    for (const Key& key : changed) {
        auto it = m_pairs.find(key);
        // A key can outlive its pair when Forget erased it.
        if (it == m_pairs.end()) continue;
        Pair& pair = it->second;
        pair.listed = false;
        if (pair.staleReport) {
            pair.staleReport = false;
            emit(pair, ContactEvent::Kind::Exit, pair.staleTrigger);
        }
        if (pair.touching > 0 && !pair.reported) {
            // Set even if nobody listens, so a later exit is still offered to `interest`, and the
            // enter isn't repeated.
            pair.reported = true;
            pair.enterStamp = stamp;
            emit(pair, ContactEvent::Kind::Enter, pair.trigger);
        } else if (pair.touching == 0) {
            // A touch that began and ended between two calls was never reported, so it vanishes
            // without events.
            if (pair.reported) emit(pair, ContactEvent::Kind::Exit, pair.trigger);
            m_pairs.erase(it);
        }
    }
}

void ContactTracker::CollectStays(std::vector<ContactEvent>& out, const Interest& interest, std::uint64_t stamp) {
    for (const auto& [key, pair] : m_pairs) {
        // Skips pairs whose enter is still to be collected, and those entered at this stamp: an
        // enter at 7 gets its first stay at 8 at the earliest. The order of stays is that of the
        // hash map, hence unspecified.
        if (pair.touching == 0 || !pair.reported || pair.enterStamp == stamp) continue;
        ContactEvent event = MakeEvent(pair, ContactEvent::Kind::Stay, pair.trigger);
        if (!interest(event)) continue;
        if (!pair.trigger) {
            event.relativeVelocity = CurrentRelativeVelocity(pair);
            FillPoints(pair, event);
        }
        out.push_back(std::move(event));
    }
}

bool ContactTracker::IsTouching(const Collider2D& a, const Collider2D& b) const {
    const Collider2D* first = &a;
    const Collider2D* second = &b;
    if (std::less<const Collider2D*>()(second, first)) std::swap(first, second);
    auto it = m_pairs.find(Key{first, second});
    return it != m_pairs.end() && it->second.touching > 0;
}

void ContactTracker::Forget(const Collider2D& collider) {
    std::erase_if(m_pairs, [&](const auto& entry) { return entry.first.a == &collider || entry.first.b == &collider; });
}

} // namespace engine
