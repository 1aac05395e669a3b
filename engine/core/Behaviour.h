#pragma once

#include "engine/core/Component.h"

#include <cstdint>

namespace engine {

struct Collision2D;
class Collider2D;

// A component with an enabled flag and per-frame hooks.
class Behaviour : public Component {
public:
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not destroyed.
    bool IsActiveAndEnabled() const { return m_live && !IsDestroyed(); }

    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}

    // Contact hooks, called after the physics step.
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionStay2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D*) {}
    virtual void OnTriggerStay2D(Collider2D*) {}
    virtual void OnTriggerExit2D(Collider2D*) {}

    bool HasStarted() const { return m_started; }

private:
    friend class GameObject;
    friend class Engine;
    bool m_enabled = true;
    bool m_live = false;      // between OnEnable and OnDisable
    bool m_started = false;
    bool m_startQueued = false;
    // Slot in the engine's list of live behaviours; 32 bits keep a behaviour's own fields within the
    // cache line the frame loop reads.
    std::uint32_t m_liveIndex = 0;
};

} // namespace engine
