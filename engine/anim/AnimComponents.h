#pragma once

namespace engine {

// Registers the animation components (Animator, Animation, Timeline, FrameAnimation) by name, with
// the methods content may call.
void RegisterAnimComponents();

} // namespace engine
