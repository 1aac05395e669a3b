/*
 * Keeps the hover and press flags of a pointer-operated widget and turns them into a tint on its
 * graphic. The pointer handlers only set flags; Update calls ApplyTint every frame, which works
 * out the wanted colour afresh, so a change in a canvas group or in the interactable flag shows
 * without notification. Enabling adds the widget to a shared list and disabling removes it.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

namespace engine {

void to_json(nlohmann::json& j, const ColorBlock& c) {
    j = {{"normalColor", c.normalColor}, {"highlightedColor", c.highlightedColor}, {"pressedColor", c.pressedColor},
         {"disabledColor", c.disabledColor}, {"fadeDuration", c.fadeDuration}};
}
void from_json(const nlohmann::json& j, ColorBlock& c) {
    // Absent keys leave the colour already in `c`, so partial data keeps the defaults.
    if (j.contains("normalColor")) from_json(j.at("normalColor"), c.normalColor);
    if (j.contains("highlightedColor")) from_json(j.at("highlightedColor"), c.highlightedColor);
    if (j.contains("pressedColor")) from_json(j.at("pressedColor"), c.pressedColor);
    if (j.contains("disabledColor")) from_json(j.at("disabledColor"), c.disabledColor);
    c.fadeDuration = j.value("fadeDuration", c.fadeDuration);
}

namespace {
std::vector<Selectable*>& Registry() {
    static std::vector<Selectable*> selectables;
    return selectables;
}
} // namespace

const std::vector<Selectable*>& Selectable::All() { return Registry(); }

bool Selectable::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetGameObject());
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    Registry().push_back(this);
    ApplyTint(true);
}

void Selectable::OnDisable() {
    std::erase(Registry(), this);
    // Flags are cleared here so that a widget disabled while held does not come back hovered or
    // pressed.
    m_hovered = m_pressed = false;
    if (Graphic* g = targetGraphic.Get(); g && transition == SelectableTransition::ColorTint) g->SetTint(Color::White());
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button == 0) m_pressed = true;
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button == 0) m_pressed = false;
}

void Selectable::ApplyTint(bool instant) {
    Graphic* g = targetGraphic.Get();
    if (!g || transition != SelectableTransition::ColorTint) return;
    // Disabled wins over pressed, and pressed over highlighted. IsPressed also needs hover, so
    // dragging off a held widget drops the pressed colour and returning restores it.
    Color wanted = !IsInteractable() ? colors.disabledColor
                   : IsPressed()     ? colors.pressedColor
                   : m_hovered       ? colors.highlightedColor
                                     : colors.normalColor;
    if (instant || colors.fadeDuration <= 0) {
        m_tintFrom = m_tintTo = wanted;
        // Marks the fade as finished, so the next Update holds this colour.
        m_tintTime = colors.fadeDuration;
        g->SetTint(wanted);
        return;
    }
    if (!(wanted == m_tintTo)) {
        // Starting from the tint on show avoids a jump when a fade is interrupted. With
        // fadeDuration 0.1, the mix is a quarter after 0.025 seconds.
        m_tintFrom = g->Tint();
        m_tintTo = wanted;
        m_tintTime = 0;
    }
    m_tintTime = std::min(colors.fadeDuration, m_tintTime + Time::UnscaledDeltaTime());
    g->SetTint(Color::Lerp(m_tintFrom, m_tintTo, m_tintTime / colors.fadeDuration));
}

void Selectable::Update() { ApplyTint(false); }

void Selectable::Fields(FieldVisitor& v) {
    v.Field("interactable", interactable);
    v.Field("transition", transition);
    v.Field("colors", colors);
    v.Field("targetGraphic", targetGraphic);
}

} // namespace engine
