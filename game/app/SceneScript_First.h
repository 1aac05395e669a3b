#pragma once

#include "game/app/SceneSingleton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

// Controller of the first scene. So far only what the backend controller reaches: the sign-in flag
// and the sign-in form.
class SceneScript_First : public SceneSingleton<SceneScript_First> {
public:
    engine::Ref<engine::GameObject> stSignForm_iOS;
    engine::Ref<engine::GameObject> stSignForm_Android;
    bool IsSocialLogined = false;

    void Fields(engine::FieldVisitor& v) override;

    // Clears the sign-in flag and shows the sign-in form.
    void OnOpenSignForm();
};
