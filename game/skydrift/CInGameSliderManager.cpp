/*
 * Passes the run's progress to and from a UI slider. Without a slider, reads give 0 and writes do
 * nothing, so callers need no check of their own.
 */
#include "game/skydrift/CInGameSliderManager.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Slider.h"

namespace Skydrift {

float CInGameSliderManager::Max() const { return m_Slider ? m_Slider->maxValue : 0.f; }

float CInGameSliderManager::Value() const { return m_Slider ? m_Slider->Value() : 0.f; }

void CInGameSliderManager::SetMax(float v) {
    // Moves the upper end alone; the slider's lower end stays.
    if (m_Slider) m_Slider->SetRange(m_Slider->minValue, v);
}

void CInGameSliderManager::SetCur(float v) {
    if (m_Slider) m_Slider->SetValue(v);
}

void CInGameSliderManager::Fields(engine::FieldVisitor& v) { v.Field("m_Slider", m_Slider); }

} // namespace Skydrift
