#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"

#include <nlohmann/json.hpp>

namespace engine {

enum class ScrollMovement { Unrestricted, Elastic, Clamped };
NLOHMANN_JSON_SERIALIZE_ENUM(ScrollMovement, {{ScrollMovement::Unrestricted, "Unrestricted"},
                                              {ScrollMovement::Elastic, "Elastic"},
                                              {ScrollMovement::Clamped, "Clamped"}})

// Moves `content` inside `viewport` (its own rectangle when unset) by dragging and the wheel.
// Released content glides on (inertia) and is held to the viewport: springs back (Elastic) or
// never leaves it (Clamped). The content position is its anchored position.
class ScrollRect : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler, public IScrollHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    ScrollMovement movementType = ScrollMovement::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 30;
    Event<Vec2> onValueChanged;

    Vec2 ContentPosition() const;
    void SetContentPosition(Vec2 position);
    // 0..1 per axis: 0 shows the left (bottom) end of the content, 1 the right (top) end.
    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 normalized);
    // 0..1 per axis: how much of the content the viewport shows (1 when it all fits).
    Vec2 VisibleFraction() const;
    Vec2 Velocity() const { return m_velocity; }
    void StopMovement() { m_velocity = {}; }
    bool IsDragging() const { return m_dragging; }

    void LateUpdate() override;
    void OnDisable() override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void Fields(FieldVisitor& v) override;

private:
    RectTransform* View() const;
    // Content and viewport bounds in the viewport's local units.
    Rect ViewBounds() const;
    Rect ContentBounds() const;
    // How far the content, moved by `delta`, must move back to stay over the viewport.
    Vec2 CalculateOffset(Vec2 delta) const;
    void MoveContent(Vec2 position);

    bool m_dragging = false;
    Vec2 m_pointerStart{};
    Vec2 m_contentStart{};
    Vec2 m_velocity{};
    Vec2 m_previousPosition{};
};

} // namespace engine
