/*
 * Spins its object with a single endless tween set up at start.
 */
#include "apps/lumivale/demo/DemoSpinner.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace lumivale {

using namespace engine;

void DemoSpinner::Fields(FieldVisitor& v) { v.Field("period", period); }

void DemoSpinner::Start() {
    Transform* t = GetTransform();
    // Each loop continues from where the last one ended, so a start at 30 degrees runs to 390,
    // then 750, without a jump.
    Tweens::Rotate(t, t->LocalRotation() + 360, period).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
}

} // namespace lumivale
