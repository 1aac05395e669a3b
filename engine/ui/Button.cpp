#include "engine/ui/Button.h"

#include "engine/ui/Text.h"

namespace engine {

void Button::Press() {
    if (IsInteractable()) onClick.Raise();
}

Text* Button::Label() const { return GetComponentInChildren<Text>(); }

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button == 0) Press();
}

} // namespace engine
