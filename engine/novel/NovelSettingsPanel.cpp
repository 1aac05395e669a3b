/*
 * Copies the reader's settings into the sliders and the toggle when opened, and writes them back
 * when closed. While the panel is open, moving a slider changes only the label beside it; the
 * engine's settings stay as they were until Close. A text speed of 0 means instant display and
 * lives on the slider as the stretch above kMaxTextSpeed, so Open, ShowValues and Close have to
 * agree on that boundary.
 */
#include "engine/novel/NovelSettingsPanel.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/novel/NovelEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <cmath>
#include <cstdio>

namespace engine::novel {

void NovelSettingsPanel::Fields(FieldVisitor& v) {
    v.Field("textSpeed", textSpeed);
    v.Field("textSpeedValue", textSpeedValue);
    v.Field("autoDelay", autoDelay);
    v.Field("autoDelayValue", autoDelayValue);
    v.Field("voice", voice);
    v.Field("closeButton", closeButton);
}

void NovelSettingsPanel::Awake() {
    if (closeButton) closeButton->onClick.Subscribe(this, [this] { Close(); });
    if (textSpeed) {
        // The 10 extra units give the reader a zone to drag into for instant text, beyond the
        // fastest real speed.
        textSpeed->SetRange(ReaderSettings::kMinTextSpeed, ReaderSettings::kMaxTextSpeed + 10);
        textSpeed->onValueChanged.Subscribe(this, [this](float) { ShowValues(); });
    }
    if (autoDelay) {
        autoDelay->SetRange(ReaderSettings::kMinAutoDelay, ReaderSettings::kMaxAutoDelay);
        autoDelay->onValueChanged.Subscribe(this, [this](float) { ShowValues(); });
    }
}

bool NovelSettingsPanel::IsOpen() const { return GetGameObject()->ActiveSelf(); }

void NovelSettingsPanel::Open() {
    const ReaderSettings& settings = NovelEngine::Get().Settings();
    GetGameObject()->SetActive(true);
    // The far right end of the speed slider shows lines at once.
    if (textSpeed)
        textSpeed->SetValueWithoutNotify(settings.textSpeed <= 0 ? ReaderSettings::kMaxTextSpeed + 10 : settings.textSpeed);
    if (autoDelay) autoDelay->SetValueWithoutNotify(settings.autoDelay);
    if (voice) voice->SetIsOnWithoutNotify(settings.voice);
    // The values above were set without notifying, so the labels have to be refreshed by hand.
    ShowValues();
}

void NovelSettingsPanel::ShowValues() {
    char text[32];
    if (textSpeed && textSpeedValue) {
        float speed = textSpeed->Value();
        if (speed > ReaderSettings::kMaxTextSpeed) textSpeedValue->SetText("Instant");
        else {
            std::snprintf(text, sizeof text, "%d / s", static_cast<int>(std::lround(speed)));
            textSpeedValue->SetText(text);
        }
    }
    if (autoDelay && autoDelayValue) {
        std::snprintf(text, sizeof text, "%.1f s", autoDelay->Value());
        autoDelayValue->SetText(text);
    }
}

void NovelSettingsPanel::Close() {
    // Closing a closed panel must not save, because its sliders may hold values older than the
    // engine's settings.
    if (!IsOpen()) return;
    NovelEngine& novel = NovelEngine::Get();
    // Works on a copy of the current settings, so a value whose control is absent is kept.
    ReaderSettings settings = novel.Settings();
    if (textSpeed) settings.textSpeed = textSpeed->Value() > ReaderSettings::kMaxTextSpeed ? 0 : std::round(textSpeed->Value());
    // Rounds to tenths, the precision the label shows: 1.26 becomes 12.6, then 13, then 1.3.
    if (autoDelay) settings.autoDelay = std::round(autoDelay->Value() * 10) / 10;
    if (voice) settings.voice = voice->IsOn();
    novel.SetSettings(settings);
    GetGameObject()->SetActive(false);
}

} // namespace engine::novel
