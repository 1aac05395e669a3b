#include "game/app/RegisterGameComponents.h"

#include "game/app/Ctrl_AppleID.h"
#include "game/app/Ctrl_Facebook.h"
#include "game/app/Ctrl_Firebase.h"
#include "game/app/Ctrl_Google.h"
#include "game/app/Ctrl_Scene.h"
#include "game/app/MainManager.h"
#include "game/app/PlaceholderScene.h"
#include "game/app/SceneScript_First.h"
#include "game/app/SceneScript_Maintenance.h"
#include "game/app/SceneScript_Town.h"
#include "game/data/Ctrl_UserData.h"
#include "game/skydrift/RegisterSkydriftComponents.h"
#include "game/story/SceneScript_NovelTest.h"
#include "game/ui/GNB.h"
#include "game/ui/LoadingScreen.h"

#include "engine/core/ComponentRegistry.h"

void RegisterGameComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    // The managers file's types, before every scene controller.
    registry.Register<MainManager>("MainManager").Order(kManagerRunOrder);
    registry.Register<Ctrl_Firebase>("Ctrl_Firebase").Order(kManagerRunOrder);
    registry.Register<Ctrl_UserData>("Ctrl_UserData").Order(kManagerRunOrder);
    registry.Register<Ctrl_Scene>("Ctrl_Scene").Order(kManagerRunOrder).Method("OnFadeIn", &Ctrl_Scene::OnFadeIn);
    registry.Register<Ctrl_Google>("Ctrl_Google").Order(kManagerRunOrder);
    registry.Register<Ctrl_Facebook>("Ctrl_Facebook").Order(kManagerRunOrder);
    registry.Register<Ctrl_AppleID>("Ctrl_AppleID").Order(kManagerRunOrder);
    registry.Register<GNB>("GNB").Order(kManagerRunOrder);
    registry.Register<LoadingScreen>("LoadingScreen").Order(kManagerRunOrder);
    registry.Register<SceneScript_First>("SceneScript_First");
    registry.Register<PlaceholderScene>("PlaceholderScene")
        .Method("OnBtn_Load", &PlaceholderScene::OnBtn_Load)
        .Method("OnBtn_Story", &PlaceholderScene::OnBtn_Story);
    registry.Register<SceneScript_Town>("SceneScript_Town").Method("OnBtn_Episode", &SceneScript_Town::OnBtn_Episode);
    registry.Register<SceneScript_Maintenance>("SceneScript_Maintenance");
    registry.Register<SceneScript_NovelTest>("SceneScript_NovelTest");
    Skydrift::RegisterSkydriftComponents();
}
