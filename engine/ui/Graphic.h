#pragma once

#include "engine/core/Affine2D.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/render/DrawList.h"
#include "engine/render/Rect.h"

namespace engine {

class RectTransform;
class Texture;

// Where a graphic draws this frame.
struct UiDrawContext {
    DrawList& list;
    Affine2D toDevice;   // local units → device pixels
    float alpha = 1;     // from canvas groups
    float pixelScale = 1;  // device pixels per local unit

    // A rectangle in local units (y up) with texture coordinates u0, v0 (top-left) to u1, v1.
    void AddRect(Texture* texture, const Rect& local, float u0, float v0, float u1, float v1, Color color);
};

// Something a canvas draws in its rectangle and that the pointer can hit.
class Graphic : public Behaviour {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform* GetRectTransform() const;
    // Multiplies the colour: the tint of a selectable's state, the fade of a toggle's mark.
    Color Tint() const { return m_tint; }
    void SetTint(Color tint) { m_tint = tint; }
    // The colour drawn: colour × tint, alpha from canvas groups applied by the caller.
    Color DrawColor() const { return color * m_tint; }

    virtual void Draw(UiDrawContext& context) = 0;
    void Fields(FieldVisitor& v) override;

private:
    Color m_tint = Color::White();
};

} // namespace engine
