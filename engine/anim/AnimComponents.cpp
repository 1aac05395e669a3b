#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/FrameAnimation.h"
#include "engine/anim/Timeline.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterAnimComponents() {
    auto& registry = ComponentRegistry::Instance();
    registry.Register<Animator>("Animator");
    registry.Register<Animation>("Animation");
    registry.Register<Timeline>("Timeline");
    registry.Register<FrameAnimation>("FrameAnimation");
}

} // namespace engine
