/*
 * Turns a primary click or a direct call of Press into the button's actions, running the content's
 * action list before raising the code event.
 */
#include "engine/ui/Button.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Text.h"

namespace engine {

void Button::Press() {
    // Tested here so that calls from code obey it too.
    if (!IsInteractable()) return;
    onClickActions.Invoke();
    onClick.Raise();
}

Text* Button::Label() const { return GetComponentInChildren<Text>(); }

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button == 0) Press();
}

void Button::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v.Field("onClick", onClickActions);
}

} // namespace engine
