/*
 * A rectangle collider, centred on the collider's offset, that supplies its four corners when the
 * base class builds fixtures.
 */
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
public:
    Vec2 Size() const { return m_size; }
    void SetSize(Vec2 size);

    void Fields(FieldVisitor& v) override;

protected:
    void BuildPieces(const Affine2D& toBody, std::vector<Piece>& out) const override;

private:
    Vec2 m_size{1, 1};
};

} // namespace engine
