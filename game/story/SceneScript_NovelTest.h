#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class Button;
class InputField;
}

// The developers' script test scene: type a script's name, press play, read it, and the controls
// come back when it has ended.
class SceneScript_NovelTest final : public engine::Behaviour {
public:
    engine::Ref<engine::InputField> if_SceneName;
    engine::Ref<engine::Button> BtnPlay;

    void Awake() override;
    void Start() override;
    void OnBtn_Check();
    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Task Act_Initialize();
    engine::Task OnPlayNovel(std::string name);
    engine::Task ResetStateNovel();
    void ShowControls(bool show);
};
