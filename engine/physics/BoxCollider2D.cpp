/*
 * Describes a box to the physics as one four-cornered piece, and asks for new fixtures when its
 * size changes.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/core/FieldVisitor.h"

namespace engine {

void BoxCollider2D::SetSize(Vec2 size) {
    m_size = size;
    ShapeChanged();
}

void BoxCollider2D::Fields(FieldVisitor& v) {
    Collider2D::Fields(v);
    const Vec2 before = m_size;
    v.Field("size", m_size);
    if (before != m_size) ShapeChanged();
}

void BoxCollider2D::BuildPieces(const Affine2D& toBody, std::vector<Piece>& out) const {
    const Vec2 half = m_size * 0.5f;
    const Vec2 center = Offset();
    Piece piece;
    // The corners are transformed one by one, so rotation and uneven scale carry through to the
    // polygon.
    for (Vec2 corner : {Vec2{-half.x, -half.y}, Vec2{half.x, -half.y}, Vec2{half.x, half.y}, Vec2{-half.x, half.y}})
        piece.points.push_back(toBody.Apply(center + corner));
    out.push_back(std::move(piece));
}

} // namespace engine
