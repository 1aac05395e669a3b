/*
 * Answers whether two colliders may touch: first the layers of their objects, then a set of
 * ignored pairs. Box2D asks through ShouldCollide, which takes the colliders from the fixtures'
 * user data and hands them to Allows. Pairs are stored and looked up through Ordered, so the order
 * of the arguments makes no difference.
 */
#include "engine/physics/CollisionFilter.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"


namespace engine {

CollisionFilter::Pair CollisionFilter::Ordered(const Collider2D& a, const Collider2D& b) {
    return std::less<const Collider2D*>()(&a, &b) ? Pair{&a, &b} : Pair{&b, &a};
}

bool CollisionFilter::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    const auto* a = reinterpret_cast<const Collider2D*>(fixtureA->GetUserData().pointer);
    const auto* b = reinterpret_cast<const Collider2D*>(fixtureB->GetUserData().pointer);
    return Allows(*a, *b);
}

bool CollisionFilter::Allows(const Collider2D& a, const Collider2D& b) const {
    if (!Physics2D::LayersCollide(a.GetGameObject()->Layer(), b.GetGameObject()->Layer())) return false;
    return m_ignored.empty() || !m_ignored.count(Ordered(a, b));
}

void CollisionFilter::SetIgnored(const Collider2D& a, const Collider2D& b, bool ignore) {
    if (ignore) m_ignored.insert(Ordered(a, b));
    else m_ignored.erase(Ordered(a, b));
}

bool CollisionFilter::IsIgnored(const Collider2D& a, const Collider2D& b) const {
    return m_ignored.count(Ordered(a, b)) > 0;
}

// Scans the whole set, as the collider may be in either slot. The set holds bare addresses, so a
// leftover entry would apply to a later collider at the same address.
void CollisionFilter::Forget(const Collider2D& collider) {
    std::erase_if(m_ignored, [&](const Pair& p) { return p.first == &collider || p.second == &collider; });
}

} // namespace engine
