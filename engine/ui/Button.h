#pragma once

#include "engine/core/ActionList.h"
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

#include <string>

namespace engine {

class Text;

// Runs `onClickActions` (content's "onClick") and raises `onClick` when pressed and released over
// it while interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    ActionList onClickActions;
    Event<> onClick;

    // Runs the click as if the pointer had made it (nothing when not interactable).
    void Press();
    // The label: the first text on the button or below it.
    Text* Label() const;

    void OnPointerClick(PointerEventData& e) override;
    void Fields(FieldVisitor& v) override;
};

} // namespace engine
