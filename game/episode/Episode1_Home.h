#pragma once

#include "game/app/SceneSingleton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/Vec3.h"
#include "engine/tween/TweenHandle.h"

#include <string>
#include <vector>

namespace engine {
class Canvas;
class RectTransform;
class Text;
class Toggle;
} // namespace engine
class Ep1HomeMode;
class PartObject;
class SkinListController;
class UI_HomeCollectionItemsInfo;
class UI_TildaConfidenceLevelUpInfo;
struct AreaRequirementInfo;
struct user_Episode1;

// Controller of the episode home: lays the map out for the player's progress (areas, story track,
// collection panels), shows pending level-up news, remembers where the map was scrolled, and runs
// the home's buttons (modes, options, town, opening film).
class Episode1_Home : public SceneSingleton<Episode1_Home> {
public:
    static constexpr float kAreaWidth = 7680.f;
    static constexpr const char* kStoryBeforeKey = "ppStoryBefore";
    static constexpr const char* kMapScrollerKey = "ppMapScrollerContentX";

    engine::Ref<PartObject> parts;
    engine::Ref<engine::RectTransform> rtEp1;  // the map's content area, (lastArea + 1) areas wide
    engine::Ref<engine::Canvas> canvas_Map;
    engine::Ref<engine::Canvas> canvas_Game;
    engine::Ref<engine::GameObject> skinSelectionManager;  // the flight skin panel
    engine::Ref<engine::Toggle> toggle_EndlessMode;
    engine::Ref<engine::RectTransform> MapScrollerContent;
    std::vector<engine::Ref<engine::GameObject>> MapBackground;        // one per area: fixed
    std::vector<engine::Ref<engine::GameObject>> MapScrollBackground;  // one per area: scrolling
    std::vector<engine::Ref<UI_HomeCollectionItemsInfo>> HomeCollection;
    engine::Ref<UI_TildaConfidenceLevelUpInfo> LevUp;
    std::vector<std::string> skinTilda;       // picture names of the wardrobe
    std::vector<std::string> skinSpirit;
    std::vector<std::string> skinBackground;
    engine::Ref<SkinListController> ctrl_SkinList;
    engine::Ref<engine::Canvas> canvasTuto;
    engine::Ref<engine::GameObject> stTutoPoint;
    engine::Vec3 tempMapScrollerContent{};
    engine::TweenHandle tweener;
    engine::Ref<Ep1HomeMode> ep1_homeMode;
    engine::Ref<engine::GameObject> stLNB_Anchor_LB;
    engine::Ref<engine::GameObject> stLNB_Anchor_RB;
    engine::Ref<engine::GameObject> stLNB_Anchor_Stage;
    engine::Ref<engine::GameObject> stLoading;
    // Options panel.
    engine::Ref<engine::GameObject> stOption;
    engine::Ref<engine::Toggle> toggle_BGM;
    engine::Ref<engine::Toggle> toggle_SFX;
    engine::Ref<engine::Toggle> toggle_Push;
    engine::Ref<engine::Text> tmp_UserID;
    engine::Ref<engine::GameObject> stSocial_iOS;
    engine::Ref<engine::GameObject> stSocial_Android;
    engine::Ref<engine::GameObject> stSignOut;
    engine::Ref<engine::GameObject> stCopyToClipboard;

    void Start() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;

    // The level track: segments and nodes up to the current confidence level.
    void OnAct_NodeNext();

    void OnBtn_TutoClick();
    void OnToggle_Ep1_HomeMode_Skin(bool _isOn);
    void OnToggle_Ep1_HomeMode_Stage(bool _isOn);
    void OnBtn_Town();
    void OnBtn_OpenOption();
    void OnSocial_Facebook();
    void OnSocial_Google();
    void OnSocial_Apple();
    void OnSignOut();
    void OnBtn_OpenURL(const std::string& url);
    void OnToggle_BGM(bool _isOn);
    void OnToggle_SFX(bool _isOn);
    void OnToggle_Push(bool _isOn);
    void OnBtn_CopyUserID();
    void OnBtn_PlayOpening();
    void SetActive(bool isOn);
    void BackgroundColor(const std::string& haxColor);

    // Lays out the map's areas and collection panels for the record (part of the scene start).
    void SetAreas(std::int64_t lastArea);
    void SetCollections(const user_Episode1& episode);

private:
    void PrepareRecord();
    void LayOutStoryMap();
    void ShowLevelUpNews();
    engine::Task Act_Notices();
    engine::Task Act_MapPosition();
    engine::Task Act_PlayOpening();
    std::string UserId() const;

    bool m_noticeOpen = false;
};
