#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace engine {

enum class SelectableTransition { None, ColorTint };
NLOHMANN_JSON_SERIALIZE_ENUM(SelectableTransition, {{SelectableTransition::None, "None"}, {SelectableTransition::ColorTint, "ColorTint"}})

// Tints of a selectable's target graphic in each state.
struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor = Color(0.96f, 0.96f, 0.96f, 1);
    Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1);
    Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);
    float fadeDuration = 0.1f;
};
void to_json(nlohmann::json& j, const ColorBlock& c);
void from_json(const nlohmann::json& j, ColorBlock& c);

// Base of the widgets the pointer operates: the interactable flag (and that of canvas groups
// above), and the colour tint of the target graphic for normal, highlighted, pressed and disabled.
class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    bool interactable = true;
    SelectableTransition transition = SelectableTransition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;

    // Interactable, active and enabled, and allowed by every canvas group above.
    bool IsInteractable() const;
    bool IsPressed() const { return m_pressed && m_hovered; }
    bool IsHighlighted() const { return m_hovered; }
    void SetInteractable(bool value) { interactable = value; }

    // Enabled selectables, in the order they were enabled.
    static const std::vector<Selectable*>& All();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerEnter(PointerEventData&) override { m_hovered = true; }
    void OnPointerExit(PointerEventData&) override { m_hovered = false; }
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void Fields(FieldVisitor& v) override;

protected:
    void ApplyTint(bool instant);

private:
    bool m_hovered = false;
    bool m_pressed = false;
    Color m_tintFrom = Color::White();
    Color m_tintTo = Color::White();
    float m_tintTime = 0;
};

} // namespace engine
