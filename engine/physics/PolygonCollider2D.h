#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

// A polygon outline in the object's local space; a concave outline is split into convex pieces.
class PolygonCollider2D final : public Collider2D {
public:
    PolygonCollider2D();

    const std::vector<Vec2>& Points() const { return m_points; }
    void SetPoints(std::vector<Vec2> points);

    void Fields(FieldVisitor& v) override;

protected:
    void BuildPieces(const Affine2D& toBody, std::vector<Piece>& out) const override;

private:
    void Decompose();

    std::vector<Vec2> m_points;
    std::vector<std::vector<Vec2>> m_convexPieces;
};

} // namespace engine
