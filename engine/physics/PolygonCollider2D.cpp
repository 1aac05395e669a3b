/*
 * Keeps a point outline together with the convex pieces derived from it, and passes the pieces on
 * in body space. BuildPieces reads only the cached pieces, so code that changes the outline must
 * decompose it before calling ShapeChanged.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "engine/core/FieldVisitor.h"
#include "engine/physics/PolygonDecomposition.h"

#include <box2d/box2d.h>

namespace engine {

PolygonCollider2D::PolygonCollider2D() : m_points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}} { Decompose(); }

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
    m_points = std::move(points);
    Decompose();
    ShapeChanged();
}

void PolygonCollider2D::Fields(FieldVisitor& v) {
    Collider2D::Fields(v);
    // The copy lets a visit that changed nothing end without another decomposition or shape
    // change.
    const std::vector<Vec2> before = m_points;
    v.Field("points", m_points);
    if (before == m_points) return;
    Decompose();
    ShapeChanged();
}

void PolygonCollider2D::Decompose() { m_convexPieces = DecomposePolygon(m_points, b2_maxPolygonVertices); }

void PolygonCollider2D::BuildPieces(const Affine2D& toBody, std::vector<Piece>& out) const {
    const Vec2 offset = Offset();
    for (const std::vector<Vec2>& convex : m_convexPieces) {
        Piece piece;
        // The offset is added in local space, so toBody acts on it too.
        for (const Vec2& point : convex) piece.points.push_back(toBody.Apply(point + offset));
        out.push_back(std::move(piece));
    }
}

} // namespace engine
