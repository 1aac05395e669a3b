#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/EventHandlers.h"

namespace Skydrift {

// The touch surface over the play field: one finger steers the spirit bird. While the tutorial
// holds touch back, a drag is ignored unless the tutorial allows the next one, which turns it on.
class CTouchManager : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IDragHandler {
public:
    bool touchEnabled = true;
    bool canEnable = false;

    void Awake() override;
    // Multi-touch is the rest of the game's again once the flight scene goes.
    void OnDestroy() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void Fields(engine::FieldVisitor& v) override;

    // A screen position in design pixels (the design screen is 1080 pixels high).
    static engine::Vec2 ToDesignPixels(engine::Vec2 screen);
};

} // namespace Skydrift
