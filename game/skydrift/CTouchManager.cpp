/*
 * Turns pointer events into design-pixel positions for the bird's movement. Presses are passed on
 * at any time, drags only once touch is enabled. Multi-touch is off while this object lives.
 */
#include "game/skydrift/CTouchManager.h"

#include "game/skydrift/CBirdMoveManager.h"
#include "game/skydrift/CStaticValues.h"

#include "engine/core/FieldVisitor.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"

namespace Skydrift {

void CTouchManager::Awake() { engine::Input::SetMultiTouchEnabled(false); }

void CTouchManager::OnDestroy() { engine::Input::SetMultiTouchEnabled(true); }

engine::Vec2 CTouchManager::ToDesignPixels(engine::Vec2 screen) {
    // Height alone sets the scale for both axes: at 2160 pixels high the factor is 0.5, so (800,
    // 600) becomes (400, 300).
    return screen * (CStaticValues::baseHeight / static_cast<float>(engine::Screen::Height()));
}

void CTouchManager::OnPointerDown(engine::PointerEventData& e) { CBirdMoveManager::Instance().SetClickPos(ToDesignPixels(e.position)); }

void CTouchManager::OnDrag(engine::PointerEventData& e) {
    // The first drag allowed by canEnable uses up that permission and is itself forwarded below.
    if (!touchEnabled) {
        if (!canEnable) return;
        touchEnabled = true;
        canEnable = false;
        // The tutorial's pause resumes here.
    }
    CBirdMoveManager::Instance().SetDragPos(ToDesignPixels(e.position));
}

void CTouchManager::Fields(engine::FieldVisitor& v) {
    v.Field("touchEnabled", touchEnabled);
    v.Field("canEnable", canEnable);
}

} // namespace Skydrift
