/*
 * Ties string names to the animation component types and to the calls content can make on them.
 * Most methods go through small lambdas, which turn a field write or an overloaded call into a
 * plain function; methods that fit as they are go in as member pointers.
 */
#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/FrameAnimation.h"
#include "engine/anim/Timeline.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterAnimComponents() {
    auto& registry = ComponentRegistry::Instance();
    registry.Register<Animator>("Animator")
        .Method("SetTrigger", [](Animator& a, const std::string& name) { a.SetTrigger(name); })
        .Method("ResetTrigger", [](Animator& a, const std::string& name) { a.ResetTrigger(name); })
        .Method("Play", [](Animator& a, const std::string& state) { a.Play(state); })
        .Method("SetSpeed", [](Animator& a, float speed) { a.speed = speed; })
        .Method("SetController", [](Animator& a, const std::string& name) { a.SetController(name); });
    // Play is overloaded, so the lambda picks the version that takes a clip name. It drops the
    // bool result, so a caller by name learns of an unknown clip only from the log.
    registry.Register<Animation>("Animation")
        .Method("Play", [](Animation& a, const std::string& clip) { a.Play(clip); })
        .Method("Stop", &Animation::Stop);
    registry.Register<Timeline>("Timeline")
        .Method("Play", &Timeline::Play)
        .Method("Pause", &Timeline::Pause)
        .Method("Stop", &Timeline::Stop)
        .Method("SetTime", [](Timeline& t, float seconds) { t.SetTime(seconds); });
    registry.Register<FrameAnimation>("FrameAnimation").Method("Play", &FrameAnimation::Play).Method("Stop", &FrameAnimation::Stop);
}

} // namespace engine
