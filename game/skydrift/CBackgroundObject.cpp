/*
 * Places a background tile: SetPos updates m_Pos and the local position together, so the edges
 * computed from m_Pos match where the tile stands.
 */
#include "game/skydrift/CBackgroundObject.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

namespace Skydrift {

void CBackgroundObject::SetPos(engine::Vec2 position) {
    m_Pos = position;
    GetTransform()->SetLocalPosition({position.x, position.y, 0});
}

void CBackgroundObject::Fields(engine::FieldVisitor& v) {
    v.Field("customWidth", customWidth);
    v.Field("endlessSprites", endlessSprites);
}

} // namespace Skydrift
