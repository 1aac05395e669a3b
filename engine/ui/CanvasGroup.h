#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

class GameObject;

// Fades and gates a whole UI subtree: `alpha` multiplies the colours below it, `interactable`
// false makes the selectables below it inert, `blocksRaycasts` false lets the pointer pass through.
class CanvasGroup : public Behaviour {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Whether every group above `object` (and on it) allows interaction.
    static bool AllowsInteraction(const GameObject* object);

    void Fields(FieldVisitor& v) override;
};

} // namespace engine
