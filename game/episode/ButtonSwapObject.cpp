/*
 * Turns pointer events into one visible look and two action lists. State changes all end in
 * ShowOnly, and the pointer handlers do nothing while the button is not interactable, so its
 * disabled look stays.
 */
#include "game/episode/ButtonSwapObject.h"

#include "engine/core/FieldVisitor.h"

void ButtonSwapObject::SetInteractable(bool value) {
    m_interactable = value;
    ShowResting();
}

// Drops a hover or press look left over from before the object was disabled.
void ButtonSwapObject::OnEnable() { ShowResting(); }

void ButtonSwapObject::OnPointerEnter(engine::PointerEventData&) {
    if (m_interactable) ShowOnly(stHighlighted);
}

void ButtonSwapObject::OnPointerExit(engine::PointerEventData&) {
    if (m_interactable) ShowOnly(stNormal);
}

void ButtonSwapObject::OnPointerDown(engine::PointerEventData&) {
    if (!m_interactable) return;
    ShowOnly(stPressed);
    // Fires on the press itself, while OnClick waits for the click event.
    OnPointDown.Invoke();
}

void ButtonSwapObject::OnPointerUp(engine::PointerEventData&) {
    if (m_interactable) ShowOnly(stHighlighted);
}

void ButtonSwapObject::OnPointerClick(engine::PointerEventData&) {
    if (m_interactable) OnClick.Invoke();
}

void ButtonSwapObject::ShowOnly(const engine::Ref<engine::GameObject>& look) {
    // An unset look matches none of the wired ones, so all of them are hidden.
    for (const auto* each : {&stNormal, &stHighlighted, &stPressed, &stDisabled}) {
        if (*each) (*each)->SetActive(each->Get() == look.Get());
    }
    // A look wired twice (the same picture for two states) stays shown.
    if (look) look->SetActive(true);
}

void ButtonSwapObject::ShowResting() { ShowOnly(m_interactable ? stNormal : stDisabled); }

void ButtonSwapObject::Fields(engine::FieldVisitor& v) {
    v.Field("stNormal", stNormal);
    v.Field("stHighlighted", stHighlighted);
    v.Field("stPressed", stPressed);
    v.Field("stDisabled", stDisabled);
    v.Field("OnClick", OnClick);
    v.Field("OnPointDown", OnPointDown);
    v.Field("interactable", m_interactable);
}
