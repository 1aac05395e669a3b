/*
 * Builds the table through which content reaches C++ code: a name for each component type, a run
 * order for the managers, and the methods that scenes may call by name. One entry point registers
 * the engine's modules first, then managers, scene scripts, story commands and sound managers, and
 * ends with the admin, episode and skydrift types. The name strings are a contract with the
 * content files. The compiler checks the type and the member behind an entry, but not the string,
 * so renaming a member must leave its string alone or change the content too.
 */
#include "game/app/RegisterGameComponents.h"

#include "game/app/Ctrl_Ads.h"
#include "game/app/Ctrl_AppleID.h"
#include "game/app/Ctrl_Facebook.h"
#include "game/app/Ctrl_Firebase.h"
#include "game/app/Ctrl_Google.h"
#include "game/app/Ctrl_Scene.h"
#include "game/app/MainManager.h"
#include "game/app/PlaceholderScene.h"
#include "game/app/SceneScript_First.h"
#include "game/app/SceneScript_Maintenance.h"
#include "game/app/SceneScript_Opening.h"
#include "game/app/SceneScript_Town.h"
#include "game/app/UiItem_SetNavigationText.h"
#include "game/app/admin/ConnectedPlayerRow.h"
#include "game/app/admin/ItemButtonInfo.h"
#include "game/app/admin/ItemListButtonInfo.h"
#include "game/app/admin/ItemUserData.h"
#include "game/app/admin/SceneScript_Admin.h"
#include "game/app/admin/SceneScript_InGameItems.h"
#include "game/app/admin/tempInGameItemSubList.h"
#include "game/data/Ctrl_UserData.h"
#include "game/episode/ButtonSwapObject.h"
#include "game/episode/CItemLine.h"
#include "game/episode/CItemNode.h"
#include "game/episode/CellView_SkinList.h"
#include "game/episode/CollectItemIcons.h"
#include "game/episode/Ep1HomeMode.h"
#include "game/episode/Ep1_CollectItemIcons.h"
#include "game/episode/Episode1_Home.h"
#include "game/episode/MapSegmentStreamer.h"
#include "game/episode/PartObject.h"
#include "game/episode/PreviewSkinsInfo.h"
#include "game/episode/PreviewSkinsObjectInfo.h"
#include "game/episode/RowCellView_SkinList.h"
#include "game/episode/ShopBoard.h"
#include "game/episode/ShopBoardProductInfo.h"
#include "game/episode/SkinListController.h"
#include "game/episode/UI_HomeCollectionItemsInfo.h"
#include "game/episode/UI_TildaConfidenceLevelUpInfo.h"
#include "game/episode/UiCategoryInfo.h"
#include "game/skydrift/RegisterSkydriftComponents.h"
#include "game/story/DragGuide.h"
#include "game/story/MapManager.h"
#include "game/story/NovelInputUI.h"
#include "game/story/SceneScript_Avoid.h"
#include "game/story/SceneScript_InitializeNovel.h"
#include "game/story/SceneScript_NovelTest.h"
#include "game/story/StoryCommands.h"
#include "game/story/TestMiniGameScene.h"
#include "game/ui/GNB.h"
#include "game/ui/LoadingScreen.h"
#include "game/ui/SceneScript_ShellTest.h"
#include "game/ui/Sound_Ep1_Game.h"
#include "game/ui/Sound_Ep1_Home.h"
#include "game/ui/Sound_Ep1_Singing.h"
#include "game/ui/Sound_Ep1_Trampoline.h"
#include "game/ui/Sound_First.h"
#include "game/ui/Sound_Shell.h"
#include "game/ui/Toast.h"
#include "game/ui/WebView.h"

#include "engine/ads/AdComponents.h"
#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/CoreComponents.h"
#include "engine/identity/IdentityComponents.h"
#include "engine/media/MediaComponents.h"
#include "engine/novel/NovelComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"
#include "engine/web/WebComponents.h"
#include "engine/core/TypeRegistration.h"

#include <string>

namespace {

// What content may ask of every sound manager: effects by name, and its music.
template <typename T>
engine::TypeRegistration<T> RegisterSoundManager(engine::ComponentRegistry& registry, const char* name) {
    // The calls go through lambdas on T and not through member pointers, so PlaySfx and the others
    // may come from a base of T or have further defaulted parameters, and content still passes
    // just a clip name. The registration is returned so that the caller can add to it: Sound_Shell
    // chains its run order, Sound_Ep1_Singing its FadeMusic.
    return registry.Register<T>(name)
        .Method("PlaySfx", [](T& sound, const std::string& clipName) { sound.PlaySfx(clipName); })
        .Method("PlayMusic", [](T& sound, const std::string& clipName) { sound.PlayMusic(clipName); })
        .Method("StopMusic", [](T& sound) { sound.StopMusic(); });
}

// The operators' tools: the record editor and the item-list composer, with their rows.
void RegisterAdminComponents(engine::ComponentRegistry& registry) {
    using namespace Lumivale::Helper;
    // The string is what content holds and the member is what runs. OnLgoin_EDITOR is spelled
    // alike in both; a corrected member name would still need the old string for scenes already
    // wired to it. The using-directive above ends with this function, and types found through it
    // are registered under their bare names, without the namespace.
    registry.Register<SceneScript_Admin>("SceneScript_Admin")
        .Method("OnLgoin_EDITOR", &SceneScript_Admin::OnLgoin_EDITOR)
        .Method("OnBtn_SignOut", &SceneScript_Admin::OnBtn_SignOut)
        .Method("OnToggle_UserList", &SceneScript_Admin::OnToggle_UserList)
        .Method("OnBtn_RefreshUserList", &SceneScript_Admin::OnBtn_RefreshUserList)
        .Method("OnBtn_FindUser", &SceneScript_Admin::OnBtn_FindUser)
        .Method("OnBtn_ReloadCurrUser", &SceneScript_Admin::OnBtn_ReloadCurrUser)
        .Method("OnBtn_UpdateCurrUser", &SceneScript_Admin::OnBtn_UpdateCurrUser);
    // The handlers sit on the row's own type, so a button acts on the row it is wired to and the
    // scene script need not find out which one was meant.
    registry.Register<ItemUserData>("ItemUserData")
        .Method("OnEndEdit_Value", &ItemUserData::OnEndEdit_Value)
        .Method("OnBtn_Open", &ItemUserData::OnBtn_Open)
        .Method("OnBtn_Add", &ItemUserData::OnBtn_Add)
        .Method("OnBtn_Remove", &ItemUserData::OnBtn_Remove);
    registry.Register<ConnectedPlayerRow>("ConnectedPlayerRow").Method("OnBtn_Open", &ConnectedPlayerRow::OnBtn_Open);
    // OnToggle_Random appears here and again on tempInGameItemSubList. The two do not clash,
    // because methods are added to one type's registration: a handler name has to be unique only
    // within its type.
    registry.Register<SceneScript_InGameItems>("SceneScript_InGameItems")
        .Method("OnBtn_SignIn", &SceneScript_InGameItems::OnBtn_SignIn)
        .Method("OnToggle_Random", &SceneScript_InGameItems::OnToggle_Random)
        .Method("OnBtn_AddItem", &SceneScript_InGameItems::OnBtn_AddItem)
        .Method("OnCreateCode", &SceneScript_InGameItems::OnCreateCode)
        .Method("OnBtn_CopyPlain", &SceneScript_InGameItems::OnBtn_CopyPlain)
        .Method("OnBtn_ClearList", &SceneScript_InGameItems::OnBtn_ClearList);
    // ItemButtonInfo and ItemListButtonInfo are easy to confuse, and their handlers differ:
    // OnBtn_Select here, OnBtn_Remove on the other. Swapped name strings would still compile, and
    // the mistake would show only once content asks for a handler.
    registry.Register<ItemButtonInfo>("ItemButtonInfo").Method("OnBtn_Select", &ItemButtonInfo::OnBtn_Select);
    registry.Register<ItemListButtonInfo>("ItemListButtonInfo").Method("OnBtn_Remove", &ItemListButtonInfo::OnBtn_Remove);
    registry.Register<tempInGameItemSubList>("tempInGameItemSubList")
        .Method("OnToggle_Random", &tempInGameItemSubList::OnToggle_Random)
        .Method("OnBtn_Add", &tempInGameItemSubList::OnBtn_Add);
}

} // namespace

namespace {

// The episode home, its story map, wardrobe and shop board.
void RegisterEpisodeComponents(engine::ComponentRegistry& registry) {
    registry.Register<ButtonSwapObject>("ButtonSwapObject").Method("SetInteractable", &ButtonSwapObject::SetInteractable);
    // Registered with no Method: content can use the type by name but has no method of it to call.
    // If such a type gains a button handler, the member alone is not enough; it needs an entry
    // here as well.
    registry.Register<CItemLine>("CItemLine");
    registry.Register<CItemNode>("CItemNode").Method("OnBtn_Clicked", &CItemNode::OnBtn_Clicked);
    registry.Register<PartObject>("PartObject");
    registry.Register<MapSegmentStreamer>("MapSegmentStreamer");
    registry.Register<UI_HomeCollectionItemsInfo>("UI_HomeCollectionItemsInfo");
    registry.Register<UI_TildaConfidenceLevelUpInfo>("UI_TildaConfidenceLevelUpInfo");
    registry.Register<Ep1HomeMode>("Ep1HomeMode");
    // This and Ep1_CollectItemIcons are separate types with separate entries, so content must give
    // the full name of the one it wants.
    registry.Register<CollectItemIcons>("CollectItemIcons");
    registry.Register<Ep1_CollectItemIcons>("Ep1_CollectItemIcons");
    // SetActive and BackgroundColor can be called from content just like the button and toggle
    // handlers. Some names, such as OnToggle_BGM and OnBtn_CopyUserID, are registered on GNB too;
    // each type answers with its own member, so a change to one handler is not by itself a change
    // to the other.
    registry.Register<Episode1_Home>("Episode1_Home")
        .Method("OnBtn_TutoClick", &Episode1_Home::OnBtn_TutoClick)
        .Method("OnToggle_Ep1_HomeMode_Skin", &Episode1_Home::OnToggle_Ep1_HomeMode_Skin)
        .Method("OnToggle_Ep1_HomeMode_Stage", &Episode1_Home::OnToggle_Ep1_HomeMode_Stage)
        .Method("OnBtn_Town", &Episode1_Home::OnBtn_Town)
        .Method("OnBtn_OpenOption", &Episode1_Home::OnBtn_OpenOption)
        .Method("OnSocial_Facebook", &Episode1_Home::OnSocial_Facebook)
        .Method("OnSocial_Google", &Episode1_Home::OnSocial_Google)
        .Method("OnSocial_Apple", &Episode1_Home::OnSocial_Apple)
        .Method("OnSignOut", &Episode1_Home::OnSignOut)
        .Method("OnBtn_OpenURL", &Episode1_Home::OnBtn_OpenURL)
        .Method("OnToggle_BGM", &Episode1_Home::OnToggle_BGM)
        .Method("OnToggle_SFX", &Episode1_Home::OnToggle_SFX)
        .Method("OnToggle_Push", &Episode1_Home::OnToggle_Push)
        .Method("OnBtn_CopyUserID", &Episode1_Home::OnBtn_CopyUserID)
        .Method("OnBtn_PlayOpening", &Episode1_Home::OnBtn_PlayOpening)
        .Method("SetActive", &Episode1_Home::SetActive)
        .Method("BackgroundColor", &Episode1_Home::BackgroundColor);
    registry.Register<PreviewSkinsObjectInfo>("PreviewSkinsObjectInfo");
    registry.Register<PreviewSkinsInfo>("PreviewSkinsInfo");
    registry.Register<CellView_SkinList>("CellView_SkinList");
    // The selection handler is on this type; CellView_SkinList, registered just above, offers
    // none, so a skin's button has to target the RowCellView_SkinList.
    registry.Register<RowCellView_SkinList>("RowCellView_SkinList").Method("OnSelected", &RowCellView_SkinList::OnSelected);
    // By their names the tabs have two levels: Tilda, Spirit and Background on top, then Dress,
    // Accessory and Effect under Tilda, and Body and Aura under Spirit. Each of those five lower
    // tabs has an OnBtn_DefaultEquipped_ partner, and Background, with no lower tabs, has one
    // directly, which makes six. A further part would need both a toggle and a default entry.
    // "Catagory" is spelled the same in string and member; content has to use that spelling.
    registry.Register<SkinListController>("SkinListController")
        .Method("OnOpenList", &SkinListController::OnOpenList)
        .Method("Close", &SkinListController::Close)
        .Method("OnToggle_MySkins", &SkinListController::OnToggle_MySkins)
        .Method("OnToggle_Catagory_Tilda", &SkinListController::OnToggle_Catagory_Tilda)
        .Method("OnToggle_Catagory_Spirit", &SkinListController::OnToggle_Catagory_Spirit)
        .Method("OnToggle_Catagory_Background", &SkinListController::OnToggle_Catagory_Background)
        .Method("OnToggle_Catagory_Tilda_Dress", &SkinListController::OnToggle_Catagory_Tilda_Dress)
        .Method("OnToggle_Catagory_Tilda_Accessory", &SkinListController::OnToggle_Catagory_Tilda_Accessory)
        .Method("OnToggle_Catagory_Tilda_Effect", &SkinListController::OnToggle_Catagory_Tilda_Effect)
        .Method("OnToggle_Catagory_Spirit_Body", &SkinListController::OnToggle_Catagory_Spirit_Body)
        .Method("OnToggle_Catagory_Spirit_Aura", &SkinListController::OnToggle_Catagory_Spirit_Aura)
        .Method("OnBtn_DefaultEquipped_Tilda_Dress", &SkinListController::OnBtn_DefaultEquipped_Tilda_Dress)
        .Method("OnBtn_DefaultEquipped_Tilda_Accessory", &SkinListController::OnBtn_DefaultEquipped_Tilda_Accessory)
        .Method("OnBtn_DefaultEquipped_Tilda_Effect", &SkinListController::OnBtn_DefaultEquipped_Tilda_Effect)
        .Method("OnBtn_DefaultEquipped_Spirit_Body", &SkinListController::OnBtn_DefaultEquipped_Spirit_Body)
        .Method("OnBtn_DefaultEquipped_Spirit_Aura", &SkinListController::OnBtn_DefaultEquipped_Spirit_Aura)
        .Method("OnBtn_DefaultEquipped_Background", &SkinListController::OnBtn_DefaultEquipped_Background)
        .Method("OnBtn_RandomBox", &SkinListController::OnBtn_RandomBox)
        .Method("OnBtn_AdsGoldReward", &SkinListController::OnBtn_AdsGoldReward);
    registry.Register<UiCategoryInfo>("UiCategoryInfo");
    registry.Register<ShopBoardProductInfo>("ShopBoardProductInfo").Method("OnBtn_Clicked", &ShopBoardProductInfo::OnBtn_Clicked);
    // Open and Close are registered next to the three tab toggles, so a button in content can be
    // wired to them directly.
    registry.Register<ShopBoard>("ShopBoard")
        .Method("Open", &ShopBoard::Open)
        .Method("OnToggle_ShopFeatured", &ShopBoard::OnToggle_ShopFeatured)
        .Method("OnToggle_ShopGold", &ShopBoard::OnToggle_ShopGold)
        .Method("OnToggle_ShopItem", &ShopBoard::OnToggle_ShopItem)
        .Method("Close", &ShopBoard::Close);
}

} // namespace

// Call this before any content loads. A new game type needs an entry in this body, in one of the
// two helpers above or in the skydrift module's list; without one it still compiles and links, but
// content cannot name it.
void RegisterGameComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    // Every platform type the game's content uses, so that whoever loads it needs only this call.
    engine::RegisterCoreComponents();
    // Each engine module lists its own types. A component added to one of these modules needs no
    // change here, while a whole new module needs its own call.
    engine::RegisterRenderComponents();
    engine::RegisterUiComponents();
    engine::AudioSystem::RegisterComponents();
    engine::RegisterAnimComponents();
    engine::RegisterMediaComponents();
    engine::novel::RegisterNovelComponents();
    engine::RegisterPhysicsComponents();
    engine::RegisterWebComponents();
    engine::RegisterAdComponents();
    engine::RegisterIdentityComponents();
    // The managers file's types, before every scene controller.
    registry.Register<MainManager>("MainManager").Order(kManagerRunOrder);
    // kManagerRunOrder is -100 against 0 for scene controllers, and the lower order runs first, so
    // these are awake and started when a scene script asks MainManager for Firebase or Scene. A
    // manager registered without Order would lose that lead. All managers here share the same
    // number, which sets no order among them, so one should not count on another being awake in
    // its own Awake.
    registry.Register<Ctrl_Firebase>("Ctrl_Firebase").Order(kManagerRunOrder);
    registry.Register<Ctrl_UserData>("Ctrl_UserData").Order(kManagerRunOrder);
    // OnFadeIn is open to content as well, so a scene can lift the loading cover through wiring;
    // PlaceholderScene calls the same method from code.
    registry.Register<Ctrl_Scene>("Ctrl_Scene").Order(kManagerRunOrder).Method("OnFadeIn", &Ctrl_Scene::OnFadeIn);
    registry.Register<Ctrl_Ads>("Ctrl_Ads").Order(kManagerRunOrder);
    registry.Register<Ctrl_Google>("Ctrl_Google").Order(kManagerRunOrder);
    registry.Register<Ctrl_Facebook>("Ctrl_Facebook").Order(kManagerRunOrder);
    registry.Register<Ctrl_AppleID>("Ctrl_AppleID").Order(kManagerRunOrder);
    // The bar is registered as a manager, so a scene script's Start, such as PlaceholderScene's,
    // runs after the bar's Awake. Message box, energy refill, options and sign-in buttons all
    // arrive at this one type, so their handler names must differ from each other.
    registry.Register<GNB>("GNB")
        .Order(kManagerRunOrder)
        .Method("OnMsgBtn_Btn1", &GNB::OnMsgBtn_Btn1)
        .Method("OnMsgBtn_Btn2", &GNB::OnMsgBtn_Btn2)
        .Method("OnMsgBtn_Close", &GNB::OnMsgBtn_Close)
        .Method("OnBtn_EnergyCharge", &GNB::OnBtn_EnergyCharge)
        .Method("OnBtn_RefillEnergy_Coins", &GNB::OnBtn_RefillEnergy_Coins)
        .Method("OnBtn_RefillEnergy_WatchAd", &GNB::OnBtn_RefillEnergy_WatchAd)
        .Method("OnBtn_CloseRefillEnergy", &GNB::OnBtn_CloseRefillEnergy)
        .Method("OnBtn_OpenShop", &GNB::OnBtn_OpenShop)
        .Method("OnBtn_LobbyScene", &GNB::OnBtn_LobbyScene)
        .Method("OnToggle_BGM", &GNB::OnToggle_BGM)
        .Method("OnToggle_SFX", &GNB::OnToggle_SFX)
        .Method("OnToggle_Push", &GNB::OnToggle_Push)
        .Method("OnBtn_CopyUserID", &GNB::OnBtn_CopyUserID)
        .Method("OnBtn_SignOut", &GNB::OnBtn_SignOut)
        .Method("OnBtn_SocialLogin", &GNB::OnBtn_SocialLogin);
    registry.Register<Toast>("Toast").Order(kManagerRunOrder);
    registry.Register<WebView>("WebView").Order(kManagerRunOrder).Method("OnClose", &WebView::OnClose).Method("OnOpenUrl", &WebView::OnOpenUrl);
    registry.Register<LoadingScreen>("LoadingScreen").Order(kManagerRunOrder);
    // From here on the types leave Order out and run after the managers. NovelInputUI and
    // Sound_Shell, further down, are the exceptions in this function.
    registry.Register<SceneScript_First>("SceneScript_First")
        .Method("OnBtn_SignAnonymous", &SceneScript_First::OnBtn_SignAnonymous)
        .Method("OnBtn_SignWith_Google", &SceneScript_First::OnBtn_SignWith_Google)
        .Method("OnBtn_SignWith_Facebook", &SceneScript_First::OnBtn_SignWith_Facebook)
        .Method("OnBtn_SignWith_Apple", &SceneScript_First::OnBtn_SignWith_Apple)
        .Method("OnOpenSignForm", &SceneScript_First::OnOpenSignForm)
        .Method("OnBtn_OpenUrl", &SceneScript_First::OnBtn_OpenUrl);
    registry.Register<SceneScript_Opening>("SceneScript_Opening").Method("OnBtn_Skip", &SceneScript_Opening::OnBtn_Skip);
    // Both handlers take a string that the scene's wiring has to supply: a scene key for
    // OnBtn_Load, a chapter id for OnBtn_Story. One handler can thus serve many buttons that lead
    // to different places.
    registry.Register<PlaceholderScene>("PlaceholderScene")
        .Method("OnBtn_Load", &PlaceholderScene::OnBtn_Load)
        .Method("OnBtn_Story", &PlaceholderScene::OnBtn_Story);
    registry.Register<SceneScript_Town>("SceneScript_Town").Method("OnBtn_Episode", &SceneScript_Town::OnBtn_Episode);
    registry.Register<SceneScript_Maintenance>("SceneScript_Maintenance");
    registry.Register<UiItem_SetNavigationText>("UiItem_SetNavigationText").Method("OnSet", &UiItem_SetNavigationText::OnSet);
    registry.Register<SceneScript_NovelTest>("SceneScript_NovelTest");
    // The test scenes' types, this one along with SceneScript_NovelTest and TestMiniGameScene, are
    // registered without any condition, so scenes that use them need no set-up beyond this
    // function.
    registry.Register<SceneScript_ShellTest>("SceneScript_ShellTest")
        .Method("OnBtn_Mode", &SceneScript_ShellTest::OnBtn_Mode)
        .Method("OnBtn_Message", &SceneScript_ShellTest::OnBtn_Message)
        .Method("OnBtn_Toasts", &SceneScript_ShellTest::OnBtn_Toasts)
        .Method("OnBtn_Rewards", &SceneScript_ShellTest::OnBtn_Rewards)
        .Method("OnBtn_WebPage", &SceneScript_ShellTest::OnBtn_WebPage)
        .Method("OnBtn_Refill", &SceneScript_ShellTest::OnBtn_Refill)
        .Method("OnBtn_EmptyEnergy", &SceneScript_ShellTest::OnBtn_EmptyEnergy);
    // The class is in the Lumivale namespace, but content knows it by the bare name, so the string
    // differs from the C++ name. It has the managers' order although the scene types around it do
    // not, and so its hooks run before theirs.
    registry.Register<Lumivale::NovelInputUI>("NovelInputUI").Order(kManagerRunOrder);
    registry.Register<SceneScript_Avoid>("SceneScript_Avoid").Method("OnSkipMinigame", &SceneScript_Avoid::OnSkipMinigame);
    registry.Register<SceneScript_InitializeNovel>("SceneScript_InitializeNovel");
    registry.Register<DragGuide>("DragGuide");
    // Check the strings closely when editing this list: OnSceneDemoButtonPush and
    // OnSceneDemoButton2Push differ by one character, and a string paired with the wrong member
    // still compiles.
    registry.Register<MapManager>("MapManager")
        .Method("Back", &MapManager::Back)
        .Method("MinigameEnd", &MapManager::MinigameEnd)
        .Method("MinigameLoadComplete", &MapManager::MinigameLoadComplete)
        .Method("OnMenuDemoButtonPush", &MapManager::OnMenuDemoButtonPush)
        .Method("OnSceneDemoButtonPush", &MapManager::OnSceneDemoButtonPush)
        .Method("OnSceneDemoButton2Push", &MapManager::OnSceneDemoButton2Push)
        .Method("OnMicroButtonPush", &MapManager::OnMicroButtonPush)
        .Method("OnGameDemoButton", &MapManager::OnGameDemoButton)
        .Method("StopVideoPlayer", &MapManager::StopVideoPlayer);
    registry.Register<TestMiniGameScene>("TestMiniGameScene").Method("OnButton", &TestMiniGameScene::OnButton);
    // The story scripts' own commands, before any script loads.
    RegisterStoryCommands();
    // Of the six sound managers registered here, this is the only one with the managers' order;
    // the five below run with the scene scripts.
    RegisterSoundManager<Sound_Shell>(registry, "Sound_Shell").Order(kManagerRunOrder);
    RegisterSoundManager<Sound_First>(registry, "Sound_First");
    RegisterSoundManager<Sound_Ep1_Home>(registry, "Sound_Ep1_Home");
    RegisterSoundManager<Sound_Ep1_Game>(registry, "Sound_Ep1_Game");
    // FadeMusic is chained on for this type and Sound_Ep1_Trampoline and is not part of the
    // helper. Inside the helper it would have to compile for all six types, and content could then
    // ask each of them for it.
    RegisterSoundManager<Sound_Ep1_Singing>(registry, "Sound_Ep1_Singing").Method("FadeMusic", [](Sound_Ep1_Singing& sound) { sound.FadeMusic(); });
    RegisterSoundManager<Sound_Ep1_Trampoline>(registry, "Sound_Ep1_Trampoline").Method("FadeMusic", [](Sound_Ep1_Trampoline& sound) { sound.FadeMusic(); });
    // The operators' tools share the registry with the game's own types, so their type names must
    // stay distinct from the names used above and in the episode list.
    RegisterAdminComponents(registry);
    RegisterEpisodeComponents(registry);
    // Takes no registry, unlike the two helpers before it, since the module keeps its own list. It
    // is called here so that whoever loads content still needs just the one call.
    Skydrift::RegisterSkydriftComponents();
}
