#include "game/app/RegisterGameComponents.h"

#include "game/app/Ctrl_AppleID.h"
#include "game/app/Ctrl_Facebook.h"
#include "game/app/Ctrl_Firebase.h"
#include "game/app/Ctrl_Google.h"
#include "game/app/Ctrl_Scene.h"
#include "game/app/MainManager.h"
#include "game/app/SceneScript_First.h"
#include "game/data/Ctrl_UserData.h"
#include "game/story/SceneScript_NovelTest.h"
#include "game/ui/GNB.h"

#include "engine/core/ComponentRegistry.h"

void RegisterGameComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<MainManager>("MainManager");
    registry.Register<Ctrl_Firebase>("Ctrl_Firebase");
    registry.Register<Ctrl_UserData>("Ctrl_UserData");
    registry.Register<Ctrl_Scene>("Ctrl_Scene");
    registry.Register<Ctrl_Google>("Ctrl_Google");
    registry.Register<Ctrl_Facebook>("Ctrl_Facebook");
    registry.Register<Ctrl_AppleID>("Ctrl_AppleID");
    registry.Register<SceneScript_First>("SceneScript_First");
    registry.Register<GNB>("GNB");
    registry.Register<SceneScript_NovelTest>("SceneScript_NovelTest");
}
