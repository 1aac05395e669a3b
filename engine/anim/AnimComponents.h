#pragma once

namespace engine {

// Registers the animation components (Animator, Animation, Timeline, FrameAnimation) by name.
void RegisterAnimComponents();

} // namespace engine
