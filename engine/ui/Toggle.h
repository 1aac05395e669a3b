#pragma once

#include "engine/core/ActionList.h"
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

// An on/off switch. `graphic` (the check mark) shows while on. In a group that does not allow
// switching off, a click on the toggle that is on leaves it on. A change runs
// `onValueChangedActions` (content's "onValueChanged", handed the new value) and raises `onValueChanged`.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    Ref<ToggleGroup> group;
    Ref<Graphic> graphic;
    ActionListOf<bool> onValueChangedActions;
    Event<bool> onValueChanged;

    bool IsOn() const { return m_isOn; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    void SetGroup(ToggleGroup* newGroup);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnPointerClick(PointerEventData& e) override;
    void Fields(FieldVisitor& v) override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowMark();
    // Runs the content's calls and raises the event with the current value.
    void NotifyChanged();

    bool m_isOn = false;
    Ref<ToggleGroup> m_registeredGroup;
};

} // namespace engine
