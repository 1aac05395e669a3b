#pragma once

#include "engine/core/ActionList.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"

// A button drawn by swapping whole looks (normal, highlighted, pressed, disabled) instead of tinting
// one picture. Pointer events count only while it is interactable.
class ButtonSwapObject : public engine::Behaviour,
                         public engine::IPointerEnterHandler,
                         public engine::IPointerExitHandler,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler,
                         public engine::IPointerClickHandler {
public:
    engine::Ref<engine::GameObject> stNormal;
    engine::Ref<engine::GameObject> stHighlighted;
    engine::Ref<engine::GameObject> stPressed;
    engine::Ref<engine::GameObject> stDisabled;
    engine::ActionList OnClick;
    engine::ActionList OnPointDown;

    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool value);

    void OnEnable() override;
    void OnPointerEnter(engine::PointerEventData&) override;
    void OnPointerExit(engine::PointerEventData&) override;
    void OnPointerDown(engine::PointerEventData&) override;
    void OnPointerUp(engine::PointerEventData&) override;
    void OnPointerClick(engine::PointerEventData&) override;
    void Fields(engine::FieldVisitor& v) override;

private:
    // Shows exactly one look (none may be wired).
    void ShowOnly(const engine::Ref<engine::GameObject>& look);
    void ShowResting();

    bool m_interactable = true;
};
