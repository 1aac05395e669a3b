#pragma once

#include "engine/physics/Collision2D.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace engine {

class Collider2D;
class Rigidbody2D;
struct ManualContact;

// A contact change or a lasting contact between two colliders, to be delivered to both sides.
struct ContactEvent {
    enum class Kind { Enter, Stay, Exit };
    Kind kind = Kind::Enter;
    bool trigger = false;
    Collider2D* a = nullptr;
    Collider2D* b = nullptr;
    Rigidbody2D* bodyA = nullptr;
    Rigidbody2D* bodyB = nullptr;
    Vec2 relativeVelocity;               // b's velocity minus a's
    std::vector<ContactPoint2D> points;  // normals point from a towards b
};

// Keeps which collider pairs touch. Box2D reports fixture contacts (from inside its step, where
// nothing may change the world); the world's own kinematic test reports more. Both only count
// here; the events are drawn off afterwards, when it is safe to call behaviours.
class ContactTracker final : public b2ContactListener {
public:
    // Whether anyone listens to a pair; events nobody hears are not made.
    using Interest = std::function<bool(const ContactEvent&)>;

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void Begin(ManualContact& contact);
    void End(ManualContact& contact);

    // Enter and exit events of the pairs whose touching changed since the last call, in order.
    void CollectTransitions(std::vector<ContactEvent>& out, const Interest& interest, std::uint64_t stamp);
    // Stay events of the pairs that touch and did not enter at `stamp`.
    void CollectStays(std::vector<ContactEvent>& out, const Interest& interest, std::uint64_t stamp);
    bool IsTouching(const Collider2D& a, const Collider2D& b) const;
    // Drops a collider's pairs without events (it is going away outside the usual lifecycle).
    void Forget(const Collider2D& collider);

private:
    struct Key {
        const Collider2D* a;
        const Collider2D* b;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.a) * 31 ^ std::hash<const void*>()(k.b);
        }
    };
    struct Pair {
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        Rigidbody2D* bodyA = nullptr;
        Rigidbody2D* bodyB = nullptr;
        bool trigger = false;
        int touching = 0;            // fixture pairs touching now
        bool reported = false;       // entered, and the exit has not gone out yet
        bool staleReport = false;    // touching ended and began again as the other kind
        bool staleTrigger = false;
        bool listed = false;         // in m_changed
        std::uint64_t enterStamp = 0;
        Vec2 enterVelocity;
        std::vector<b2Contact*> native;
        std::vector<ManualContact*> manual;
    };

    Pair& Touch(b2Fixture& a, b2Fixture& b, bool trigger);
    Pair* Find(const b2Fixture& a, const b2Fixture& b);
    void Untouch(Pair& pair);
    ContactEvent MakeEvent(const Pair& pair, ContactEvent::Kind kind, bool trigger) const;
    void FillPoints(const Pair& pair, ContactEvent& event) const;
    Vec2 CurrentRelativeVelocity(const Pair& pair) const;

    std::unordered_map<Key, Pair, KeyHash> m_pairs;
    std::vector<Key> m_changed;
};

} // namespace engine
