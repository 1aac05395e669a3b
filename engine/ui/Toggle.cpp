/*
 * Keeps one on/off value and routes each change of it through Set, which applies the group's rule,
 * shows or hides the mark, makes the group switch its other toggles off and then notifies. The
 * toggle is listed in its group only while enabled: `group` is the one wished for,
 * m_registeredGroup the one it is listed in.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::Awake() {
    Selectable::Awake();
    ShowMark();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // Registers with the group stored in `group`, which SetGroup only remembers while the toggle
    // is inactive.
    SetGroup(group.Get());
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (m_registeredGroup) m_registeredGroup->Unregister(this);
    m_registeredGroup = nullptr;
}

void Toggle::OnDestroy() {
    if (m_registeredGroup) m_registeredGroup->Unregister(this);
    m_registeredGroup = nullptr;
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
    group = newGroup;
    // Already listed there, so nobody is notified a second time.
    if (m_registeredGroup.Get() == newGroup) return;
    if (m_registeredGroup) m_registeredGroup->Unregister(this);
    m_registeredGroup = nullptr;
    if (!newGroup || !IsActiveAndEnabled()) return;
    newGroup->Register(this);
    m_registeredGroup = newGroup;
    // Joining while on switches the group's other toggles off.
    if (m_isOn) newGroup->NotifyToggleOn(this, true);
}

void Toggle::Set(bool on, bool notify) {
    ToggleGroup* g = m_registeredGroup.Get();
    // In a group without switch-off the last toggle that is on stays on.
    if (!on && g && g->IsActiveAndEnabled() && !g->allowSwitchOff && m_isOn) {
        bool another = false;
        for (Toggle* t : g->Toggles())
            if (t != this && t->m_isOn) another = true;
        if (!another) return;
    }
    if (m_isOn == on) return;
    // The value changes before anyone is told, so handlers read the new state.
    m_isOn = on;
    ShowMark();
    if (on && g && g->IsActiveAndEnabled()) g->NotifyToggleOn(this, notify);
    if (notify) NotifyChanged();
}

void Toggle::NotifyChanged() {
    onValueChangedActions.Invoke(m_isOn);
    onValueChanged.Raise(m_isOn);
}

void Toggle::ShowMark() {
    if (Graphic* mark = graphic.Get()) mark->SetTint(Color(1, 1, 1, m_isOn ? 1.f : 0.f));
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button == 0 && IsInteractable()) SetIsOn(!m_isOn);
}

void Toggle::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v.Field("isOn", m_isOn);
    v.Field("group", group);
    v.Field("graphic", graphic);
    v.Field("onValueChanged", onValueChangedActions);
}

} // namespace engine
