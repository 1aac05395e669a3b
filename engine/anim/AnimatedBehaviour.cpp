/*
 * Puts a behaviour into the animation system while it is enabled, doing nothing when no system is
 * returned.
 */
#include "engine/anim/AnimatedBehaviour.h"

#include "engine/anim/AnimationSystem.h"

namespace engine {

void AnimatedBehaviour::OnEnable() {
    if (AnimationSystem* system = AnimationSystem::Instance()) system->Add(this);
}

void AnimatedBehaviour::OnDisable() {
    if (AnimationSystem* system = AnimationSystem::Current()) system->Remove(this);
}

} // namespace engine
