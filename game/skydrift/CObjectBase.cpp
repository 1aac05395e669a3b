/*
 * Keeps the stored position and the transform in step, with z put at 0, and lets a subclass's Init
 * run once however often Initialize is called.
 */
#include "game/skydrift/CObjectBase.h"

#include "engine/core/Transform.h"

namespace Skydrift {

void CObjectBase::SetPos(engine::Vec2 position) {
    m_CurPos = position;
    GetTransform()->SetLocalPosition({position.x, position.y, 0});
}

void CObjectBase::Initialize() {
    if (m_bIsInitialized) return;
    m_Transform = GetTransform();
    Init();
    m_bIsInitialized = true;
}

} // namespace Skydrift
