#pragma once

#include "engine/core/Behaviour.h"

#include <vector>

namespace engine {

class RectTransform;

// The root of a UI drawn over the world, covering the screen. Canvases draw in order of
// `sortingOrder` (higher on top); a disabled canvas hides and stops its whole subtree, also when
// nested. A nested canvas with `overrideSorting` draws in its own place in that order.
class Canvas : public Behaviour {
public:
    int sortingOrder = 0;
    bool overrideSorting = false;

    // Screen pixels per canvas unit, from the canvas scaler (1 without one); set by the layout.
    float ScaleFactor() const { return m_scaleFactor; }
    void SetScaleFactor(float scale) { m_scaleFactor = scale; }
    // True when no canvas is above this one.
    bool IsRootCanvas() const;
    RectTransform* GetRectTransform() const;

    // Enabled canvases in the order they were enabled.
    static const std::vector<Canvas*>& All();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;

private:
    float m_scaleFactor = 1;
};

} // namespace engine
