#pragma once

namespace engine {

class Scene;

// A module plugged into the frame loop (input, physics, tweens, UI, rendering, audio).
// Hooks run in the order the systems were added.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnFrameBegin() {}            // input
    virtual void OnFixedStep(float dt) {}     // after FixedUpdate and fixed-step tasks: physics, contacts
    virtual void OnAnimate() {}               // after Update and the frame's tasks, before LateUpdate
    virtual void OnAfterLateUpdate() {}       // tweens
    virtual void OnLayout() {}
    virtual void OnRender() {}
    virtual void OnFrameEnd() {}              // after deferred destroys
    virtual void OnSceneUnloading(Scene&) {}
};

} // namespace engine
