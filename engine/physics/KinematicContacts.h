#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace engine {

class CollisionFilter;
class ContactTracker;
class PhysicsBody;

// A touching pair found by the world's own test, fixtures in the manifold's order.
struct ManualContact {
    b2Fixture* first = nullptr;
    b2Fixture* second = nullptr;
    b2Manifold manifold{};  // no points for trigger pairs
    bool trigger = false;
    std::uint64_t stamp = 0;
};

// Box2D never lets two non-dynamic bodies touch, not even a sensor, and does not ask the contact
// filter about them. The game needs such pairs: a kinematic body that asks for full kinematic
// contacts touches kinematic and static bodies, and triggers see kinematic bodies. This tests
// those pairs itself after each step, where a non-dynamic body moved or changed. Candidates come
// from sweeping the non-dynamic fixtures' boxes along x: there are few of them and most move every
// step, which suits a sweep better than a tree that would rebuild itself.
class KinematicContacts {
public:
    KinematicContacts(ContactTracker& tracker, const CollisionFilter& filter);

    void Update(const std::vector<PhysicsBody*>& bodies, std::uint64_t stamp);
    // Ends the pairs of a fixture about to be destroyed, or of a body that Box2D takes over.
    void Forget(const b2Fixture& fixture);
    void Forget(const b2Body& body);

private:
    struct Key {
        const b2Fixture* a;
        const b2Fixture* b;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.a) * 31 ^ std::hash<const void*>()(k.b);
        }
    };

    bool Eligible(const b2Fixture& a, const b2Fixture& b) const;
    void Test(b2Fixture& a, b2Fixture& b, std::uint64_t stamp);
    template <typename Ends>
    void EndWhere(Ends&& ends);

    struct Entry {
        b2Fixture* fixture;
        b2AABB box;
        bool moved;
    };

    ContactTracker& m_tracker;
    const CollisionFilter& m_filter;
    std::unordered_map<Key, ManualContact, KeyHash> m_contacts;
    std::vector<Entry> m_entries;  // kept to reuse its memory
};

} // namespace engine
