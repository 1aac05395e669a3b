/*
 * Describes a circle to the physics as one piece with a centre and a radius but no points, and has
 * the fixtures updated when the radius changes.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/core/FieldVisitor.h"

#include <algorithm>

namespace engine {

void CircleCollider2D::SetRadius(float radius) {
    m_radius = radius;
    ShapeChanged();
}

void CircleCollider2D::Fields(FieldVisitor& v) {
    Collider2D::Fields(v);
    const float before = m_radius;
    v.Field("radius", m_radius);
    if (before != m_radius) ShapeChanged();
}

void CircleCollider2D::BuildPieces(const Affine2D& toBody, std::vector<Piece>& out) const {
    // The lengths of the transformed unit axes are the two scales: with 2 and 3, a radius of 0.5
    // becomes 1.5.
    const float scale = std::max(toBody.ApplyVector({1, 0}).Length(), toBody.ApplyVector({0, 1}).Length());
    Piece piece;
    piece.center = toBody.Apply(Offset());
    piece.radius = m_radius * scale;
    out.push_back(std::move(piece));
}

} // namespace engine
