/*
 * Runs a black image's alpha up or down by frame time and calls back once at the end. Show sets
 * the starting alpha and puts the image on screen, Update moves it, and Hide parks it off screen
 * and stops the updates.
 */
#include "game/skydrift/CFadeInOutManager.h"

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace Skydrift {

void CFadeInOutManager::Awake() {
    m_Transform = GetComponent<engine::RectTransform>();
    m_ImgObj = GetComponent<engine::Image>();
    Hide();
}

void CFadeInOutManager::Hide() {
    m_Type = eFadeType::NONE;
    if (m_Transform) m_Transform->SetAnchoredPosition(m_HidePos);
}

void CFadeInOutManager::Show(eFadeType type, std::function<void()> callback) {
    EndCallback = std::move(callback);
    if (m_Transform) m_Transform->SetAnchoredPosition({0, 0});
    if (type == eFadeType::FADEOUT) {
        m_Alpha = 0;
        m_Color.a = 0;
    } else if (type == eFadeType::FADEIN) {
        // Update clamps the drawn alpha to 1, so the stretch from 2 to 1 shows as solid black.
        m_Alpha = 2;
        m_Color.a = 1;
    }
    if (m_ImgObj) m_ImgObj->color = m_Color;
    m_Type = type;
}

void CFadeInOutManager::Update() {
    if (m_Type == eFadeType::NONE) return;
    bool ended = false;
    if (m_Type == eFadeType::FADEIN) {
        m_Alpha -= engine::Time::DeltaTime();
        ended = m_Alpha <= 0;
    } else if (m_Type == eFadeType::FADEOUT) {
        m_Alpha += 2 * engine::Time::DeltaTime();
        ended = m_Alpha >= 1;
    }
    if (ended) {
        // Hide comes before the callback, since hiding afterwards would cancel a fade that the
        // callback starts.
        Hide();
        // The callback may start the next fade at once.
        if (auto callback = std::move(EndCallback)) callback();
    }
    m_Color = engine::Color(0, 0, 0, std::clamp(m_Alpha, 0.f, 1.f));
    if (m_ImgObj) m_ImgObj->color = m_Color;
}

} // namespace Skydrift
