#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Slider;
class Text;
class Toggle;
}

namespace engine::novel {

// Text speed, auto-forward delay and read aloud; kept when the panel closes.
class NovelSettingsPanel : public Behaviour {
public:
    Ref<Slider> textSpeed;
    Ref<Text> textSpeedValue;
    Ref<Slider> autoDelay;
    Ref<Text> autoDelayValue;
    Ref<Toggle> voice;
    Ref<Button> closeButton;

    void Open();
    void Close();
    bool IsOpen() const;

    void Awake() override;
    void Fields(FieldVisitor& v) override;

private:
    void ShowValues();
};

} // namespace engine::novel
