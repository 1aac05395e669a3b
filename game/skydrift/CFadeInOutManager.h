#pragma once

#include "game/skydrift/SceneFound.h"

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"

#include <functional>

namespace engine {
class Image;
class RectTransform;
} // namespace engine

namespace Skydrift {

// The black full-screen fade of the game canvas. A fade-in holds black for a second and clears in
// the next; a fade-out darkens in half a second. Runs on scaled time, so a pause holds it.
class CFadeInOutManager : public SceneFound<CFadeInOutManager> {
public:
    enum class eFadeType { NONE = 0, FADEIN = 1, FADEOUT = 2, MAX = 3 };

    void Show(eFadeType type, std::function<void()> callback);
    void Hide();
    eFadeType Type() const { return m_Type; }

    void Awake() override;
    void Update() override;

private:
    eFadeType m_Type = eFadeType::NONE;
    std::function<void()> EndCallback;
    float m_Alpha = 0;
    engine::Color m_Color = engine::Color::Black();
    engine::Vec2 m_HidePos{-10000, 0};  // where the image waits while hidden
    engine::Ref<engine::Image> m_ImgObj;
    engine::Ref<engine::RectTransform> m_Transform;
};

} // namespace Skydrift
