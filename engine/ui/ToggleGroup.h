#pragma once

#include "engine/core/Behaviour.h"

#include <vector>

namespace engine {

class Toggle;

// Keeps at most one of its toggles on; unless `allowSwitchOff`, exactly one once any is on.
class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    const std::vector<Toggle*>& Toggles() const { return m_toggles; }
    void SetAllTogglesOff(bool notify = true);

    // Called by toggles.
    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);
    void NotifyToggleOn(Toggle* toggle, bool notify);

    // At start: without switch-off, one toggle on (the first that is on, else the first).
    void Start() override;
    void Fields(FieldVisitor& v) override;

private:
    void EnsureValidState();
    std::vector<Toggle*> m_toggles;
};

} // namespace engine
