#include "game/app/SceneScript_Maintenance.h"

#include "game/app/Ctrl_Firebase.h"
#include "game/app/Ctrl_Scene.h"
#include "game/app/MainManager.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Text.h"

void SceneScript_Maintenance::Fields(engine::FieldVisitor& v) { v.Field("tmp_Comment", tmp_Comment); }

void SceneScript_Maintenance::Start() {
    const auto& main = MainManager::instance();
    if (!main) return;
    // A state without a comment keeps the scene's own words rather than an empty notice.
    if (tmp_Comment && main->Firebase && !main->Firebase->serverState.Comment.empty())
        tmp_Comment->SetText(main->Firebase->serverState.Comment);
    // Shown once it starts; without this the loading cover would stay over it.
    if (main->Scene) main->Scene->OnFadeIn();
}
