#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

// A circle; under a non-uniform scale it takes the larger of the two scales.
class CircleCollider2D final : public Collider2D {
public:
    float Radius() const { return m_radius; }
    void SetRadius(float radius);

    void Fields(FieldVisitor& v) override;

protected:
    void BuildPieces(const Affine2D& toBody, std::vector<Piece>& out) const override;

private:
    float m_radius = 0.5f;
};

} // namespace engine
