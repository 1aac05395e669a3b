/*
 * Declares the filter Box2D consults for fixture pairs, with the set of ignored pairs behind it.
 * The set refers to colliders by address and doesn't own them.
 */
#pragma once

#include <box2d/box2d.h>

#include <functional>
#include <unordered_set>

namespace engine {

class Collider2D;

// Decides which collider pairs may touch: the layer collision matrix and pairs set to ignore each other.
class CollisionFilter final : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    bool Allows(const Collider2D& a, const Collider2D& b) const;

    void SetIgnored(const Collider2D& a, const Collider2D& b, bool ignore);
    bool IsIgnored(const Collider2D& a, const Collider2D& b) const;
    void Forget(const Collider2D& collider);

private:
    struct Pair {
        const Collider2D* first;
        const Collider2D* second;
        bool operator==(const Pair&) const = default;
    };
    struct PairHash {
        std::size_t operator()(const Pair& p) const {
            // Depends on the order of the two pointers, as does the equality above, so a key must
            // come from Ordered to be found again.
            return std::hash<const void*>()(p.first) * 31 ^ std::hash<const void*>()(p.second);
        }
    };
    static Pair Ordered(const Collider2D& a, const Collider2D& b);

    std::unordered_set<Pair, PairHash> m_ignored;
};

} // namespace engine
