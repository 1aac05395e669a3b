#pragma once

#include "engine/core/Affine2D.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Vec2.h"
#include "engine/physics/ContactReceivers.h"
#include "engine/physics/TransformWatch.h"

#include <cstdint>
#include <memory>
#include <vector>

class b2Fixture;

namespace engine {

class PhysicsBody;
class PhysicsWorld2D;
class Rigidbody2D;

// A shape of the physics world. It belongs to the nearest Rigidbody2D on its object or above it;
// a collider without any body is static. Triggers report overlaps but push nothing.
class Collider2D : public Behaviour {
public:
    ~Collider2D() override;

    bool IsTrigger() const { return m_settings.isTrigger; }
    void SetIsTrigger(bool trigger);
    // Shifts the shape in the object's local space.
    Vec2 Offset() const { return m_settings.offset; }
    void SetOffset(Vec2 offset);
    float Friction() const { return m_settings.friction; }
    void SetFriction(float friction);
    float Bounciness() const { return m_settings.bounciness; }
    void SetBounciness(float bounciness);

    // The body the collider moves with; null while it is static or not simulated.
    Rigidbody2D* AttachedRigidbody() const;
    bool OverlapPoint(Vec2 worldPoint) const;
    // Touching as of the last physics step.
    bool IsTouching(const Collider2D& other) const;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Physics internals: a convex piece of the shape, a polygon or (with no points) a circle.
    struct Piece {
        std::vector<Vec2> points;
        Vec2 center;
        float radius = 0;
    };
    static Collider2D* Of(const b2Fixture& fixture);
    PhysicsBody* Body() const { return m_body; }
    PhysicsWorld2D* World() const { return m_world; }
    const std::vector<b2Fixture*>& Fixtures() const { return m_fixtures; }
    bool WantsSimulation() const;
    // Joins the nearest body among its parents (or a static body of its own), if it is simulated.
    void Attach();
    void Detach();
    void Reattach();
    // Before a step: follows its offset from the body when it sits on a child object. False when
    // it was moved under another parent and must find its body again.
    bool FollowBody();
    void CheckLayer();
    void Refilter();
    // The shape changed size or place: reshapes the fixtures, keeping their contacts when possible.
    void UpdateFixtures();
    const std::vector<Behaviour*>& Receivers(std::uint64_t pass = 0);
    Rigidbody2D* FindRigidbody() const;

protected:
    Collider2D();
    // Appends the shape's convex pieces mapped through `toBody` (object-local units to body-frame units).
    virtual void BuildPieces(const Affine2D& toBody, std::vector<Piece>& out) const = 0;
    // Subclasses call this when their size, radius or points change.
    void ShapeChanged();

private:
    struct Settings {
        bool isTrigger = false;
        Vec2 offset;
        float friction = 0.4f;
        float bounciness = 0;
        bool operator==(const Settings&) const = default;
    };

    void ApplySettings(const Settings& before);
    void RebuildFixtures();
    void DestroyFixtures();
    bool CreateFixture(const Piece& piece);
    bool ReshapeFixtures(const std::vector<Piece>& pieces);
    std::vector<Piece> ComputePieces();
    Affine2D ToBody() const;

    Settings m_settings;
    PhysicsBody* m_body = nullptr;
    PhysicsWorld2D* m_world = nullptr;
    std::unique_ptr<PhysicsBody> m_staticBody;  // when no Rigidbody2D is found
    std::vector<b2Fixture*> m_fixtures;
    Affine2D m_toBody;
    TransformWatch m_watch;  // from this object up to the body's object, when they differ
    int m_layer = 0;
    bool m_degenerate = false;  // warned that a piece was left out
    ContactReceivers m_receivers;
};

} // namespace engine
