/*
 * Holds the list of registered toggles and switches the others off when one goes on. Toggles add
 * and remove themselves, and call NotifyToggleOn once their own value is set.
 */
#include "engine/ui/ToggleGroup.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace engine {

void ToggleGroup::Register(Toggle* toggle) {
    if (std::find(m_toggles.begin(), m_toggles.end(), toggle) == m_toggles.end()) m_toggles.push_back(toggle);
}

void ToggleGroup::Unregister(Toggle* toggle) { std::erase(m_toggles, toggle); }

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(m_toggles.begin(), m_toggles.end(), [](Toggle* t) { return t->IsOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (Toggle* t : m_toggles)
        if (t->IsOn()) on.push_back(t);
    return on;
}

// Writes m_isOn directly instead of calling Set, so the rule about the last toggle and another
// round through the group are both bypassed.
void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    // Copy: handlers may change the group.
    auto toggles = m_toggles;
    for (Toggle* t : toggles) {
        if (t == toggle || !t->IsOn()) continue;
        t->m_isOn = false;
        t->ShowMark();
        if (notify) t->NotifyChanged();
    }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool saved = allowSwitchOff;
    // Raised for the loop, since Toggle::Set would otherwise refuse to switch off the last toggle
    // that is on.
    allowSwitchOff = true;
    auto toggles = m_toggles;
    for (Toggle* t : toggles) notify ? t->SetIsOn(false) : t->SetIsOnWithoutNotify(false);
    allowSwitchOff = saved;
}

void ToggleGroup::EnsureValidState() {
    if (allowSwitchOff || m_toggles.empty()) return;
    auto on = ActiveToggles();
    if (on.empty()) m_toggles.front()->SetIsOn(true);
    else if (on.size() > 1) NotifyToggleOn(on.front(), true);
}

void ToggleGroup::Start() { EnsureValidState(); }

void ToggleGroup::Fields(FieldVisitor& v) { v.Field("allowSwitchOff", allowSwitchOff); }

} // namespace engine
