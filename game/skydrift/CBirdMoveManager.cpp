/*
 * Turns presses and drags into the world position the bird flies to. A press stores the gap
 * between bird and finger, and a drag adds that gap to the finger's point, so the bird moves by
 * the finger's travel instead of jumping under it.
 */
#include "game/skydrift/CBirdMoveManager.h"

#include "game/skydrift/CBird.h"
#include "game/skydrift/CCameraManager.h"
#include "game/skydrift/CPartyManager.h"
#include "game/skydrift/CStaticValues.h"

#include "engine/core/Transform.h"

namespace Skydrift {

namespace {
bool InGamePlay() {
    CPartyManager* party = CPartyManager::Instance();
    return party && party->State() == CPartyManager::eState::GAMEPLAY && CBird::instance;
}

engine::Vec2 BirdPosition() {
    engine::Vec3 p = CBird::instance->GetTransform()->Position();
    return {p.x, p.y};
}
} // namespace

CBirdMoveManager& CBirdMoveManager::Instance() {
    static CBirdMoveManager manager;
    return manager;
}

engine::Vec2 CBirdMoveManager::ToWorld(engine::Vec2 p) {
    return {-p.y * CStaticValues::mainCamSizeValue, p.x * CStaticValues::mainCamSizeValue};
}

void CBirdMoveManager::SetClickPos(engine::Vec2 p) {
    if (!InGamePlay()) return;
    m_bWasClicked = true;
    m_ClickedBirdPos = BirdPosition();
    m_Gap = m_ClickedBirdPos - ToWorld(p);
    // The target starts at the bird itself, so a press without a drag does not move it.
    m_MousePosition = m_ClickedBirdPos;
}

void CBirdMoveManager::SetDragPos(engine::Vec2 p) {
    if (!InGamePlay()) return;
    CCameraManager* cameras = CCameraManager::Instance();
    float width = cameras->CameraWidth() * CStaticValues::mainCamSizeValue;
    float half = cameras->MainCamHeight();
    engine::Vec2 t = ToWorld(p);
    // The target is kept within 0 to width in y and -half to half in x. With a width of 192, a y
    // of 200 lowers the gap by 8 and gives 192; a finger then coming back by 5 gives 187.
    engine::Vec2 q = t + m_Gap;
    // The gap itself follows the edge, so a finger coming back moves the bird back at once.
    if (q.y < 0)
        m_Gap.y -= q.y;
    else if (q.y > width)
        m_Gap.y -= q.y - width;
    if (q.x < -half)
        m_Gap.x -= q.x + half;
    else if (q.x > half)
        m_Gap.x -= q.x - half;
    m_MousePosition = t + m_Gap;
}

} // namespace Skydrift
