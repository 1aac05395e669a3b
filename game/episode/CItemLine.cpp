/*
 * Drives one track segment's slider and keeps its pictures in step with the fill. Init sets a
 * state outright, while SetValue moves upwards, at once or through a tween, and may call back at
 * the end. Both read the fill back through value() to choose the pictures.
 */
#include "game/episode/CItemLine.h"

#include "game/episode/HomeAccess.h"

#include "engine/core/FieldVisitor.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Slider.h"

using HomeAccess::Show;

float CItemLine::value() const { return m_slider ? m_slider->Value() : 0.f; }

void CItemLine::SetFill(float fill) {
    if (m_slider) m_slider->SetValueWithoutNotify(fill);
}

void CItemLine::Init(float _val) {
    SetFill(_val);
    // Without a slider this is 0, so the segment shows as empty whatever was asked for.
    const float v = value();
    if (v <= 0) {
        Show(stOnImg, false);
        Show(stOnImgL, false);
        Show(stHandle_Tilda, false);
    } else if (v >= 1) {
        Show(stOnImg, true);
        Show(stOnImgL, true);
        Show(stHandle_Tilda, false);
    } else {
        Show(stOnImg, false);
        Show(stOnImgL, true);
        Show(stHandle_Tilda, true);
    }
}

void CItemLine::SetValue(float _val, float _duration, std::function<void()> _callback) {
    if (_val > 1) {
        SetFill(1);
        Show(stOnImg, true);
        Show(stOnImgL, true);
        return;
    }
    if (_val <= 0) {
        SetFill(0);
        Show(stOnImg, false);
        Show(stOnImgL, false);
        return;
    }
    // An equal value passes, so a full segment told to go to 1 still runs its callback; a lower
    // one returns without it.
    if (_val < value()) return;
    Show(stOnImgL, true);
    if (_duration > 0) {
        tweener = engine::Tweens::Value(value(), _val, _duration,
                                        [this](float fill) {
                                            SetFill(fill);
                                            // Checked at each step, so the marker shows while the
                                            // fill is below 1.
                                            if (value() >= 0 && value() < 1) Show(stHandle_Tilda, true);
                                        },
                                        this)
                      .SetEase(engine::Ease::Linear)
                      .OnComplete([this, callback = std::move(_callback)] {
                          // Only a full segment swaps the marker for the fully lit picture; one
                          // stopping at 0.4 keeps its marker.
                          if (value() == 1) {
                              Show(stOnImg, true);
                              Show(stHandle_Tilda, false);
                          }
                          if (callback) callback();
                          tweener = {};
                      });
        return;
    }
    SetFill(_val);
    if (value() == 1) {
        Show(stOnImg, true);
        Show(stHandle_Tilda, false);
    } else {
        Show(stHandle_Tilda, true);
    }
    if (_callback) _callback();
}

void CItemLine::OnTilda() { Show(stHandle_Tilda, true); }

void CItemLine::Fields(engine::FieldVisitor& v) {
    v.Field("m_slider", m_slider);
    v.Field("stOnImg", stOnImg);
    v.Field("stOnImgL", stOnImgL);
    v.Field("stHandle_Tilda", stHandle_Tilda);
}
