#pragma once

#include "game/skydrift/SceneFound.h"

#include "engine/core/Ref.h"
#include "engine/core/Task.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Canvas;
class GameObject;
class Slider;
class Text;
class Transform;
} // namespace engine

namespace Skydrift {

// The end of a run: books its rewards into the record and the stage's counts, shows them counting
// up, draws collection items, moves on to the next stage, offers the rewarded ads and leads to
// retry, the next stage, a newly unlocked chapter or home.
class CResultPopup : public SceneFound<CResultPopup> {
public:
    static constexpr const char* kStoryBeforeKey = "ppStoryBefore";
    static constexpr const char* kStoryBeforeGame = "ep1Game";

    std::vector<engine::Ref<engine::GameObject>> m_ResultAnchor;  // 0 success, 1 failure
    engine::Ref<engine::Text> m_StageText;
    engine::Ref<engine::Text> m_StarText;     // coin balance
    engine::Ref<engine::Text> m_DiamondText;  // exp gained
    engine::Ref<engine::Slider> m_SuccessSlider;
    engine::Ref<engine::Slider> m_SuccessHideSlider;  // runs ahead of the bar
    engine::Ref<engine::Transform> m_SuccessHideSliderPoint;
    engine::Ref<engine::Transform> m_SuccessSliderPoint;
    engine::Ref<engine::GameObject> m_DiamondIcon;  // where the stars start
    engine::Ref<engine::GameObject> stClear;
    engine::Ref<engine::GameObject> stAdsReward;
    engine::Ref<engine::Text> tm_AdsReward;
    engine::Ref<engine::GameObject> rewardSkipStageBtn;
    engine::Ref<engine::GameObject> stStoryOpen;
    engine::Ref<engine::GameObject> stNextStage;
    engine::Ref<engine::GameObject> stTempBtns;  // shown while the amounts count
    engine::Ref<engine::GameObject> stTuto1;
    engine::Ref<engine::GameObject> stTuto2;
    engine::Ref<engine::GameObject> stTutoRetry;
    engine::Ref<engine::GameObject> stRetry;
    engine::Ref<engine::Text> tmp_Unlocked;
    engine::Ref<engine::Text> tmp_prevStoryLv;
    engine::Ref<engine::Text> tmp_nextStoryLv;
    engine::Ref<engine::Text> addCoinsAnim;
    engine::Ref<engine::Text> addMFsAnim;
    engine::Ref<engine::GameObject> coinsIcon;
    engine::Ref<engine::Text> failedTitleTxt;
    engine::Ref<engine::GameObject> retryBtn;
    engine::Ref<engine::GameObject> nextBtn;
    engine::Ref<engine::GameObject> m_FailedSlider;
    engine::Ref<engine::Canvas> m_Canvas;  // the popup is shown while it is enabled
    std::int64_t startExp = 0;
    bool autoEquip = false;
    // A stage-end ad that never reports back stops being waited for after this long.
    float stageAdLimitSeconds = 330;

    void Init();
    void Hide();
    bool IsShown() const;
    void OnSuccess();
    void OnFailed();
    void SetCommon();
    void AddTxtAnim(engine::Text* txt, const std::string& amount);

    void OnMainBntClicked();
    void OnRetryBtnClicked();
    void OnNextBtnClicked();
    void OnBtn_StoryOpen();
    void OnBtn_RewardGoldX2();
    void OnBtn_RewardSkipStage();
    void AutoEquipItemsCheck();

    // The chapter the story button opens: "EP01" and the level in three digits.
    static std::string StoryId(std::int64_t level);
    // Draws n collection items (at most six) from the reached area's row into the inventory; the ids drawn.
    static std::vector<std::string> DrawCollectionItems(std::int32_t n);

    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Task Act_Success();
    engine::Task Act_Failed();
    engine::Task Act_FailedCountUp(std::int64_t hasCoins);
    // The run's own coins and flowers popping up over the counters, which then stand at the sums.
    engine::Task Act_AddRunAmounts(std::int64_t coins, std::int64_t exp, std::int64_t earnedCoins, std::int64_t earnedMFs);
    engine::Task Act_StageEndAd();
    engine::Task Act_CollectionReward(std::int32_t n);
    void StarMoveEndCallback();
    // Retry and next: a new run in this scene when the player has the energy; false when not.
    bool StartNewRun();
    // The stage after the one played, when the reached areas have one; the record is not written here.
    static void AdvanceStage(std::int32_t stage);
    void ShowPanel(bool success);

    std::int64_t m_hasCoins = 0;  // the balance before this run's coins
};

} // namespace Skydrift
