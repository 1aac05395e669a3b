#include "game/app/SceneScript_First.h"

#include "engine/core/FieldVisitor.h"

void SceneScript_First::Fields(engine::FieldVisitor& v) {
    v.Field("stSignForm_iOS", stSignForm_iOS);
    v.Field("stSignForm_Android", stSignForm_Android);
}

void SceneScript_First::OnOpenSignForm() {
    IsSocialLogined = false;
    if (stSignForm_Android) stSignForm_Android->SetActive(true);
}
