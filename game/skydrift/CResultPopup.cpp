/*
 * Presents the end of a run and books what it earned. OnSuccess and OnFailed count the result and
 * start a task, which waits out the stage-end ad, books the coins through SetCommon and then
 * counts the amounts up in real time. The run's earnings come from CScoreManager and the lasting
 * values from the user's record, so balances and levels must be read before the calls that change
 * them. The buttons lead to a new run, the home scene, a story chapter or a rewarded ad.
 */
#include "game/skydrift/CResultPopup.h"

#include "game/skydrift/CDataManager.h"
#include "game/skydrift/CEffectManager.h"
#include "game/skydrift/CGameManager.h"
#include "game/skydrift/CInGameSliderManager.h"
#include "game/skydrift/CScoreManager.h"
#include "game/skydrift/FlightSfx.h"
#include "game/skydrift/RootManager.h"

#include "game/app/Ctrl_Ads.h"
#include "game/app/Ctrl_Scene.h"
#include "game/app/GameSetting.h"
#include "game/app/MainManager.h"
#include "game/app/Names.h"
#include "game/app/Util.h"
#include "game/data/ConfigEpisode1Info.h"
#include "game/data/Ctrl_UserData.h"
#include "game/data/ItemCommonInventoryType.h"
#include "game/data/SkydriftItem.h"
#include "game/data/VariablesInfo.h"
#include "game/data/user_Episode1.h"
#include "game/ui/GNB.h"
#include "game/ui/Toast.h"

#include "engine/core/Awaitables.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/SettingsStore.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

namespace Skydrift {

namespace {

constexpr std::size_t kMaxCollectionItems = 6;
constexpr float kPopSeconds = 0.25f;

// These small helpers accept an unset reference, so a popup layout may leave parts out.
void Show(const engine::Ref<engine::GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}

void Show(const engine::Ref<engine::Text>& text, bool on) {
    if (text) text->GetGameObject()->SetActive(on);
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

Ctrl_Ads* Ads() {
    MainManager* main = MainManager::instance();
    return main ? main->Ads.Get() : nullptr;
}

// Also false when there is no main manager or ad controller, so no offer appears that could not be
// shown.
bool AdReady(AdInfo ad) {
    Ctrl_Ads* ads = Ads();
    return ads && ads->IsContentReady(ad);
}

const VariablesInfo* Variables() { return RootManager::Variables(); }

user_SkydriftStageInfo* StageRecord(std::int32_t stage) {
    user_Episode1* record = RootManager::Episode1();
    return record ? record->StageRecord(stage) : nullptr;
}

void SendLog(nlohmann::json log) {
    if (Ctrl_UserData* user = RootManager::UserData()) user->OnSendLog.Raise(log);
}

void WriteRecord() {
    if (Ctrl_UserData* user = RootManager::UserData(); user && user->Data) user->OnUpdateUserData.Raise();
}

std::int32_t LimitedStages() {
    Ctrl_UserData* user = RootManager::UserData();
    // Without a user the limit is 0, which makes AdvanceStage do nothing and keeps the skip offer
    // away.
    return user ? user->LimitedSkydriftStage() : 0;
}

void ShowToast(const std::string& message) {
    if (const auto& toast = Toast::instance()) toast->OnShow(message);
}

// A uniform draw in [low, high] through the record's random source, so tests can fix it.
float Random(float low, float high) { return Ctrl_UserData::Random(low, high); }

} // namespace

void CResultPopup::Init() {
    // A canvas set in the scene data is kept; the lookup is for a popup without one.
    if (!m_Canvas) m_Canvas = GetComponent<engine::Canvas>();
    Hide();
}

void CResultPopup::Hide() {
    // Just the canvas is switched off; the object stays active.
    if (m_Canvas) m_Canvas->SetEnabled(false);
}

bool CResultPopup::IsShown() const { return m_Canvas && m_Canvas->Enabled() && GetGameObject()->ActiveInHierarchy(); }

void CResultPopup::ShowPanel(bool success) {
    // Entry 0 is the success panel and the rest belong to failure: on success entry 0 is shown and
    // entry 1 hidden, on failure the other way round.
    for (std::size_t i = 0; i < m_ResultAnchor.size(); ++i) Show(m_ResultAnchor[i], (i == 0) == success);
}

// Adds the run's coins to the balance, so it must run once per run, and a caller that wants the
// old balance has to read it first. It also makes the popup visible, even when there is no data
// manager to book with.
void CResultPopup::SetCommon() {
    const std::int32_t stage = CDataManager::CurStage();
    SetText(m_StageText, fmt::format("Stage {}", stage));
    if (m_Canvas) m_Canvas->SetEnabled(true);
    CScoreManager* score = CScoreManager::Instance();
    CDataManager* data = CDataManager::Instance();
    const std::int32_t coins = score ? score->TempCoins : 0;
    if (!data) return;
    if (GameSetting::IsEp1_Game_EndlessMode) {
        // Endless mode pays into the silver balance, and its coins do not reach the normal one.
        data->SetSilverCoins(data->SilverCoins() + coins);
        return;
    }
    GameSetting::UserAction = fmt::format("SetCommon() TempCoins {}", coins);
    data->SetCoins(data->Coins() + coins);
}

void CResultPopup::AddTxtAnim(engine::Text* txt, const std::string& amount) {
    if (!txt) return;
    txt->SetText("+" + amount);
    txt->GetGameObject()->SetActive(true);
    engine::Transform* transform = txt->GetTransform();
    // A pop still running on this label is dropped first, so that two tweens do not pull at its
    // scale.
    engine::Tweens::Kill(transform);
    transform->SetLocalScale({0.4f, 0.4f, 1});
    engine::Tweens::Scale(transform, {1, 1, 1}, kPopSeconds).SetEase(engine::Ease::OutBack).SetUnscaled();
}

// ---- the stage-end ad

engine::Task CResultPopup::Act_StageEndAd() {
    // Both results wait for this before they show themselves. It returns at once when no ad is due
    // or ready.
    user_Episode1* record = RootManager::Episode1();
    const VariablesInfo* variables = Variables();
    if (!record) co_return;
    const std::int64_t frequency = variables ? variables->Ep1Stage_AdFrequency : 0;
    // The ad comes on the run that completes the count. With a frequency of 3 the counter goes 0
    // to 1 and 1 to 2, and the third run finds 2, resets it and asks for the ad. A frequency of 1
    // or less asks after each run.
    if (record->Ep1Stage_AdFrequency < frequency - 1) {
        record->Ep1Stage_AdFrequency += 1;
        co_return;
    }
    // Reset before the ad is known to be ready, so a turn without a ready ad is used up and the
    // count starts over.
    record->Ep1Stage_AdFrequency = 0;
    Ctrl_Ads* ads = Ads();
    if (!ads || !ads->IsContentReady(AdInfo::ep1_game_end_N)) co_return;
    // The callback may come after this popup has gone; it only flips a flag it shares.
    auto closed = std::make_shared<bool>(false);
    ads->OnShow(AdInfo::ep1_game_end_N, [closed](bool) { *closed = true; });
    // The ad controller always answers a show it started; this bound only guards against an ad layer
    // that does not, and against the controller going away.
    const double giveUpAt = engine::Time::RealtimeSinceStartup() + stageAdLimitSeconds;
    const engine::Ref<Ctrl_Ads> controller = ads;
    // Ends on whichever comes first: the ad's answer, the loss of the controller or the time
    // limit. Real time is used, so a paused game clock cannot stretch the limit.
    engine::WaitUntil answered(
        [closed, controller, giveUpAt] { return *closed || !controller || engine::Time::RealtimeSinceStartup() > giveUpAt; });
    co_await answered;
    if (!*closed) engine::Log::Warn("CResultPopup: the stage-end ad did not report back; going on without it");
}

// ---- success

void CResultPopup::OnSuccess() {
    const std::int32_t stage = CDataManager::CurStage();
    if (user_Episode1* record = RootManager::Episode1()) {
        std::int64_t successCount = 0;
        // A stage without an entry in the record is logged with 0, while the total below still
        // goes up.
        if (user_SkydriftStageInfo* entry = StageRecord(stage)) successCount = ++entry->successCount;
        record->Ep1_InGame_AllSuccessCount += 1;
        SendLog({{"stageNo", stage},
                 {"successCount", successCount},
                 {"Ep1_InGame_AllSuccessCount", record->Ep1_InGame_AllSuccessCount}});
    }
    Show(coinsIcon, true);
    PlayFlightSfx("stage_clear");
    StartTask(Act_Success());
}

// Runs in a fixed order: offer, ad, collection draw, booking, count-up, level result, star flight,
// and at the end the step to the next stage and the write of the record.
engine::Task CResultPopup::Act_Success() {
    const std::int32_t stage = CDataManager::CurStage();
    GameSetting::UserLocal = fmt::format("Skydrift Stage {0} OnSuccess", stage);
    Show(stClear, false);
    // While the ads and the collection draw run, the popup shows nothing of the result yet.
    for (const auto& anchor : m_ResultAnchor) Show(anchor, false);
    const VariablesInfo* variables = Variables();
    const bool goldOffer = AdReady(AdInfo::energy_reward) && !GameSetting::IsEp1_Game_EndlessMode;
    if (goldOffer) SetText(tm_AdsReward, fmt::format("Watch and Collect X{0} Gold!", variables ? variables->Multiplier_RewardADs : 0));
    Show(stAdsReward, goldOffer);

    co_await Act_StageEndAd();

    CScoreManager* score = CScoreManager::Instance();
    std::int32_t boxes = score ? score->TempTreasureBoxes : 0;
    // Taken over and cleared at once, so the same boxes cannot be opened twice.
    if (score) score->TempTreasureBoxes = 0;
    // A clear can bring one more box by chance: with a probability of 0.25 about one clear in four
    // does.
    if (variables && Random(0, 1) <= variables->Reward_CollectionProb) boxes += 1;
    if (boxes > 0) co_await Act_CollectionReward(boxes);

    Show(stClear, true);
    Show(m_DiamondIcon, true);
    ShowPanel(true);

    const SkydriftStageInfo* stageRow = CDataManager::StageRow(stage);
    // A stage without a table row pays nothing for the clear, and the count-up then starts from
    // zero amounts.
    const std::int64_t clearCoins = stageRow ? stageRow->ClearCoins : 0;
    const std::int64_t clearExp = stageRow ? stageRow->ClearExp : 0;
    CDataManager* data = CDataManager::Instance();
    // Read before SetCommon adds the run's coins, as the display counts up from the old balance.
    // With 100 held, 50 for the clear and 20 from the run, it shows 100, then 150, then 170.
    const std::int64_t hasCoins = data ? data->Coins() : 0;
    const std::int64_t earnedCoins = score ? score->TempCoins : 0;
    const std::int64_t earnedMFs = score ? score->TempMindFlowers : 0;

    SetCommon();
    // The real buttons stay away until the level result further down decides which of them fit;
    // stTempBtns fills the time.
    for (const auto& button : {stTuto1, stTuto2, stStoryOpen, stNextStage}) Show(button, false);
    Show(stTempBtns, true);

    SetText(m_StarText, Util::GetKMBT(hasCoins));
    SetText(m_DiamondText, "0");
    AddTxtAnim(addCoinsAnim, std::to_string(clearCoins));
    AddTxtAnim(addMFsAnim, std::to_string(clearExp));
    co_await engine::WaitRealSeconds(0.2f);
    SetText(m_StarText, Util::GetKMBT(hasCoins + clearCoins));
    SetText(m_DiamondText, std::to_string(clearExp));
    co_await engine::WaitRealSeconds(0.8f);

    co_await Act_AddRunAmounts(hasCoins + clearCoins, clearExp, earnedCoins, earnedMFs);

    user_Episode1* record = RootManager::Episode1();
    Ctrl_UserData* user = RootManager::UserData();
    // Level and experience are kept from before AddMinimumOnClear, because the level comparison
    // and the bar both need the old values.
    const std::int64_t levelBefore = record ? record->currLev.Get() : 0;
    const std::int64_t expBefore = record ? record->currExp.Get() : 0;
    const ConfigEpisode1Info* tables = RootManager::Tables();
    const ConfidenceLevelInfo* levelRow = tables ? tables->ConfidenceLevelRow(levelBefore) : nullptr;
    const std::int64_t minExp = levelRow ? levelRow->minExp : 0;
    const std::int64_t maxExp = levelRow ? levelRow->maxExp : 0;

    if (data) data->AddMinimumOnClear();

    const bool tutorial = record && record->IsTutorial;
    const std::int64_t levelAfter = record ? record->currLev.Get() : 0;
    // A new level offers the story button in place of the next-stage one. The tutorial gets
    // neither of them, but its own pair below.
    if (levelAfter > levelBefore) {
        SetText(tmp_Unlocked, fmt::format("Scene {0}\nUnlocked!", levelAfter));
        if (!tutorial) {
            Show(stStoryOpen, true);
            Show(stNextStage, false);
        }
    } else if (!tutorial) {
        Show(stStoryOpen, false);
        Show(stNextStage, true);
    }
    if (tutorial) {
        // Stage 1 of the tutorial has its own button set; later stages share the other.
        Show(stTuto1, stage == 1);
        Show(stTuto2, stage != 1);
    }
    Show(stTempBtns, false);
    // The labels name the level the bar starts in, even when this clear has already raised it.
    SetText(tmp_prevStoryLv, fmt::format("S #{0}", levelBefore));
    SetText(tmp_nextStoryLv, fmt::format("S #{0}", levelBefore + 1));

    if (user && user->IsLevHold) {
        // The hold lasts for one result: it skips the bar and the stars here and is gone for the
        // next clear.
        user->IsLevHold = false;
    } else {
        startExp = expBefore - minExp;
        for (const auto& bar : {m_SuccessSlider, m_SuccessHideSlider}) {
            if (!bar) continue;
            // The bar is measured from the level's lower bound. With bounds 100 and 250 and 130
            // points it runs from 0 to 150 and starts at 30. The minimum of 1 keeps the range from
            // being empty when there is no level row.
            bar->SetRange(0, static_cast<float>(std::max<std::int64_t>(1, maxExp - minExp)));
            bar->SetValueWithoutNotify(static_cast<float>(startExp));
        }
        // One star for each point, from the clear and the run together: 10 and 5 make 15 stars.
        const std::int64_t steps = clearExp + earnedMFs;
        co_await engine::WaitRealSeconds(0.01f);
        CEffectManager* effects = CEffectManager::Instance();
        engine::Transform* icon = m_DiamondIcon ? m_DiamondIcon->GetTransform() : nullptr;
        // Hiding the popup ends the flight early. With no steps the body is not entered, so the
        // division by steps below is never by zero.
        for (std::int64_t k = 0; k < steps && IsShown(); ++k) {
            const engine::Ref<CResultPopup> self = this;
            if (effects)
                effects->CreateStarTailInUI(icon, m_SuccessHideSliderPoint, m_SuccessSliderPoint, [self] {
                    // A star can land after the popup has gone, so the reference is tested first.
                    if (self) self->StarMoveEndCallback();
                });
            // A wait lasts at least a frame, so a long run takes as many frames as it has stars.
            co_await engine::WaitRealSeconds(1.f / static_cast<float>(steps));
            // The hidden bar steps as a star is launched, the visible one when it lands, so the
            // hidden one runs ahead.
            if (m_SuccessHideSlider) m_SuccessHideSlider->SetValueWithoutNotify(m_SuccessHideSlider->Value() + 1);
        }
    }

    AdvanceStage(stage);
    WriteRecord();
}

// Moves the visible bar on by one point for each star that lands.
void CResultPopup::StarMoveEndCallback() {
    if (!m_SuccessSlider) return;
    engine::Slider* bar = m_SuccessSlider;
    const float from = static_cast<float>(startExp);
    engine::Tweens::Value(from, from + 1, 0.1f, [bar](float value) { bar->SetValueWithoutNotify(value); }, bar)
        .SetEase(engine::Ease::Linear)
        .SetUnscaled();
    // Raised at once and not when the tween ends, so a star landing within that tenth of a second
    // starts from the next point.
    startExp += 1;
}

// Works from the stage it is given and not from the current one, so a repeated call for the same
// stage has the same result. With a limit of 50, stage 49 leads to 50, and 50 stays where it is.
void CResultPopup::AdvanceStage(std::int32_t stage) {
    if (stage >= LimitedStages()) return;
    CDataManager::SetCurStage(stage + 1);
    if (user_SkydriftStageInfo* next = StageRecord(stage + 1)) next->unlocked = true;
}

// ---- collection items

std::vector<std::string> CResultPopup::DrawCollectionItems(std::int32_t n) {
    user_Episode1* record = RootManager::Episode1();
    const ConfigEpisode1Info* tables = RootManager::Tables();
    // Missing data or a count below 1 gives an empty list, which the caller takes to mean no
    // reward screen.
    if (!record || !tables || !tables->AreaRequirements || n <= 0) return {};
    const auto& rows = *tables->AreaRequirements;
    // lastArea is used as an index into the rows, so a value outside them draws nothing.
    if (record->lastArea < 0 || static_cast<std::size_t>(record->lastArea) >= rows.size()) return {};
    const auto& row = rows[static_cast<std::size_t>(record->lastArea)];
    const std::string* items[] = {&row.Item1, &row.Item2, &row.Item3, &row.Item4, &row.Item5, &row.Item6};
    // Caps one reward however many boxes were found: 9 boxes still give 6 items.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(n), kMaxCollectionItems);
    if (!record->itemInventory) record->itemInventory.emplace();
    auto& inventory = *record->itemInventory;
    std::vector<std::string> drawn;
    for (std::size_t i = 0; i < count; ++i) {
        // The draw includes its upper end: 3.7 becomes index 3, while exactly 6 would fall past
        // the six items and is brought back to 5.
        const auto index = std::clamp(static_cast<int>(Random(0, 6)), 0, 5);
        const std::string& id = *items[index];
        drawn.push_back(id);
        // An item already held gains one in its entry. The same item drawn twice is listed twice
        // in the result, but fills a single inventory entry.
        auto held = std::find_if(inventory.begin(), inventory.end(), [&](const auto& entry) { return entry.Item.subCode == id; });
        if (held != inventory.end()) {
            held->Count += 1;
        } else {
            ItemCommonInventoryInfo entry;
            entry.Item.code = static_cast<std::int64_t>(ItemCommonInventoryType::collection);
            entry.Item.subCode = id;
            entry.Count = 1;
            inventory.push_back(entry);
        }
    }
    return drawn;
}

engine::Task CResultPopup::Act_CollectionReward(std::int32_t n) {
    // The items enter the inventory here, before the reward screen, so they count even when there
    // is no bar to show them. The record goes out with the WriteRecord at the end of Act_Success.
    std::vector<std::string> drawn = DrawCollectionItems(n);
    if (drawn.empty()) co_return;
    if (GNB* bar = GNB::instance()) co_await bar->Act_ShowRewardCollect(std::move(drawn));
}

// ---- failure

void CResultPopup::OnFailed() {
    const std::int32_t stage = CDataManager::CurStage();
    GameSetting::UserLocal = fmt::format("Skydrift Stage {0} OnFailed", stage);
    std::int64_t failureCount = 0;
    user_Episode1* record = RootManager::Episode1();
    if (record) {
        record->Ep1_InGame_AllFailureCount += 1;
        if (user_SkydriftStageInfo* entry = StageRecord(stage)) failureCount = ++entry->failureCount;
    }
    const VariablesInfo* variables = Variables();
    // The count already includes this failure, so a frequency of 3 brings the offer from the third
    // failure of the stage on. The last stage gets no offer, as there is nothing to skip to.
    const bool skipOffer = record && variables && failureCount >= variables->Ep1Fail_AdFrequency && stage < LimitedStages() &&
                           AdReady(AdInfo::energy_reward);
    Show(rewardSkipStageBtn, skipOffer);
    if (record)
        SendLog({{"stageNo", stage},
                 {"failureCount", failureCount},
                 {"Ep1_InGame_AllFailureCount", record->Ep1_InGame_AllFailureCount}});
    PlayFlightSfx("stage_fail");
    StartTask(Act_Failed());
}

engine::Task CResultPopup::Act_Failed() {
    // Both panels stay hidden until the stage-end ad is over.
    for (const auto& anchor : m_ResultAnchor) Show(anchor, false);
    co_await Act_StageEndAd();
    CDataManager* data = CDataManager::Instance();
    // Read ahead of SetCommon, which adds the run's coins, so that the count-up starts from the
    // old balance.
    const std::int64_t hasCoins = data ? data->Coins() : 0;
    SetCommon();
    Show(stRetry, !CGameManager::isTutorial);
    Show(stTutoRetry, CGameManager::isTutorial);
    ShowPanel(false);
    if (m_FailedSlider) {
        // How far the run got, as the in-game bar showed it.
        CInGameSliderManager* progress = CInGameSliderManager::Instance();
        if (auto* bar = m_FailedSlider->GetComponent<engine::Slider>(); bar && progress) {
            // The upper end is at least 1, so the range is not empty when the in-game bar has no
            // maximum.
            bar->SetRange(0, std::max(1.f, progress->Max()));
            bar->SetValueWithoutNotify(progress->Value());
        }
    }
    if (GameSetting::IsEp1_Game_EndlessMode) {
        // Endless mode shows its own score here once it lands; it books nothing more.
        co_return;
    }
    // A failed tutorial run skips the count-up and with it the AddConfidencePoints call made
    // there.
    if (!CGameManager::isTutorial) co_await Act_FailedCountUp(hasCoins);
}

engine::Task CResultPopup::Act_FailedCountUp(std::int64_t hasCoins) {
    CScoreManager* score = CScoreManager::Instance();
    const std::int64_t earnedCoins = score ? score->TempCoins : 0;
    const std::int64_t earnedMFs = score ? score->TempMindFlowers : 0;
    if (CDataManager* data = CDataManager::Instance()) data->AddConfidencePoints();
    SetText(m_StarText, Util::GetKMBT(hasCoins));
    SetText(m_DiamondText, "0");
    // A failure has no clear reward, so experience starts from 0 and shows just what the run
    // brought.
    co_await Act_AddRunAmounts(hasCoins, 0, earnedCoins, earnedMFs);
}

// Shared by both results and purely for display; the booking happens elsewhere. With 150 coins and
// 10 points to start from and 20 and 5 earned, the texts end at 170 and 15. When both were earned
// the waits add up to 2 seconds; with neither it finishes without a wait.
engine::Task CResultPopup::Act_AddRunAmounts(std::int64_t coins, std::int64_t exp, std::int64_t earnedCoins, std::int64_t earnedMFs) {
    // After a clear these labels still show the clear's own amounts, so they are put away before
    // being used again.
    Show(addCoinsAnim, false);
    Show(addMFsAnim, false);
    if (earnedCoins != 0) {
        AddTxtAnim(addCoinsAnim, std::to_string(earnedCoins));
        co_await engine::WaitRealSeconds(0.2f);
    }
    if (earnedMFs != 0) {
        AddTxtAnim(addMFsAnim, std::to_string(earnedMFs));
        co_await engine::WaitRealSeconds(0.2f);
    }
    SetText(m_StarText, Util::GetKMBT(coins + earnedCoins));
    SetText(m_DiamondText, std::to_string(exp + earnedMFs));
    if (earnedCoins != 0) {
        co_await engine::WaitRealSeconds(0.8f);
        Show(addCoinsAnim, false);
    }
    if (earnedMFs != 0) {
        co_await engine::WaitRealSeconds(0.8f);
        Show(addMFsAnim, false);
    }
}

// ---- buttons

void CResultPopup::OnMainBntClicked() {
    if (MainManager* main = MainManager::instance(); main && main->Scene) main->Scene->Load(SceneType::SCENE, Names::ADDRESS_EP01_HOME);
}

// Returns false with the popup still open when the energy does not suffice. Energy is taken just
// before the popup closes; without loaded user data the run starts without that step.
bool CResultPopup::StartNewRun() {
    Ctrl_UserData* user = RootManager::UserData();
    if (user && user->Data) {
        if (!user->CheckUserEnergy()) {
            user->MissEnergyMessage();
            return false;
        }
        user->ConsumeEnergy();
    }
    Hide();
    // Must come before InitForNewGame, which is where the equipped items are used up for the run.
    AutoEquipItemsCheck();
    if (CGameManager* game = CGameManager::Instance()) game->InitForNewGame();
    if (GNB* bar = GNB::instance()) bar->SetMode(UI::EPISODE1_GAME);
    return true;
}

void CResultPopup::OnRetryBtnClicked() { StartNewRun(); }

void CResultPopup::OnNextBtnClicked() {
    // The same call as for a retry: AdvanceStage is what moves the current stage, not this button.
    StartNewRun();
    // The title doubles as the mark of a skipped stage. OnBtn_RewardSkipStage sets it together
    // with the hidden slider and retry button, and this puts all of them back.
    if (failedTitleTxt && failedTitleTxt->text == "SKIPPED") {
        failedTitleTxt->SetText("FAILED...");
        Show(m_FailedSlider, true);
        Show(retryBtn, true);
        Show(nextBtn, false);
    }
}

// The level is padded to three digits, so level 7 gives EP01007.
std::string CResultPopup::StoryId(std::int64_t level) { return fmt::format("EP01{:03}", level); }

void CResultPopup::OnBtn_StoryOpen() {
    MainManager* main = MainManager::instance();
    user_Episode1* record = RootManager::Episode1();
    if (!main || !main->Scene || !record) return;
    auto& store = engine::SettingsStore::Device();
    store.SetString(kStoryBeforeKey, kStoryBeforeGame);
    // Saved ahead of the scene change, so that the value is already stored when the story scene
    // loads.
    store.Save();
    const std::string id = StoryId(record->currLev.Get());
    if (!record->openStory) record->openStory.emplace();
    auto& stories = *record->openStory;
    // A chapter opened before is not added a second time and needs no new write.
    if (std::none_of(stories.begin(), stories.end(), [&](const auto& story) { return story.id == id; })) {
        stories.push_back({id, true});
        // Kept at once, as the home does, so a chapter left before its end still counts as opened.
        WriteRecord();
    }
    main->Scene->Load(SceneType::Novel, id);
}

void CResultPopup::OnBtn_RewardGoldX2() {
    GameSetting::UserAction = "OnBtn_RewardGoldX2";
    // Withdrawn on the first click, so the reward cannot be asked for twice.
    Show(stAdsReward, false);
    const VariablesInfo* variables = Variables();
    CScoreManager* score = CScoreManager::Instance();
    // Worked out now and captured by value, as the run's coins may have been reset by the time the
    // ad ends. With a multiplier of 2 and 30 coins, 60 are added on top of what SetCommon booked.
    const std::int64_t reward = (variables ? variables->Multiplier_RewardADs : 0) * (score ? score->TempCoins : 0);
    Ctrl_Ads* ads = Ads();
    if (!ads) return;
    // Granted for a watched ad only, as every rewarded offer of the game does.
    ads->OnShow(AdInfo::energy_reward, [reward](bool shown) {
        if (!shown) return;
        if (Ctrl_UserData* user = RootManager::UserData()) user->AddFreeCoins(reward);
        ShowToast("Ad Reward : Gold " + Util::GetKMBT(reward));
    });
}

void CResultPopup::OnBtn_RewardSkipStage() {
    GameSetting::UserAction = "OnBtn_RewardSkipStage";
    Show(rewardSkipStageBtn, false);
    Ctrl_Ads* ads = Ads();
    if (!ads) return;
    const std::int32_t stage = CDataManager::CurStage();
    // The stage and a checked reference are captured, because the ad may end after the popup has
    // gone.
    ads->OnShow(AdInfo::energy_reward, [self = engine::Ref<CResultPopup>(this), stage](bool shown) {
        if (!shown) {
            // Offered again, as the ad was not watched.
            if (self) Show(self->rewardSkipStageBtn, true);
            return;
        }
        if (self) {
            // OnNextBtnClicked looks for exactly this text, so the two must change together.
            SetText(self->failedTitleTxt, "SKIPPED");
            Show(self->m_FailedSlider, false);
            Show(self->retryBtn, false);
            Show(self->nextBtn, true);
        }
        ShowToast(fmt::format("Ad Reward : Skipped Stage {}", stage));
        // Outside the popup check on purpose of the reward: the stage moves on even when there is
        // no panel left to update.
        AdvanceStage(stage);
    });
}

// Equips a shield and a magnet when at least one is held. It does not unequip, so a choice the
// player made stays when the stock is empty.
void CResultPopup::AutoEquipItemsCheck() {
    if (!autoEquip || !RootManager::Exists()) return;
    Ctrl_UserData* user = RootManager::UserData();
    user_Episode1* record = RootManager::Episode1();
    if (user->GetItemCount(static_cast<std::int32_t>(SkydriftItem::shield)) > 0) record->EquippedItemShield = true;
    if (user->GetItemCount(static_cast<std::int32_t>(SkydriftItem::magnet)) > 0) record->EquippedItemMagnet = true;
}

// startExp is left out, as Act_Success works it out from the record before the stars fly.
void CResultPopup::Fields(engine::FieldVisitor& v) {
    v.Field("m_ResultAnchor", m_ResultAnchor);
    v.Field("m_StageText", m_StageText);
    v.Field("m_StarText", m_StarText);
    v.Field("m_DiamondText", m_DiamondText);
    v.Field("m_SuccessSlider", m_SuccessSlider);
    v.Field("m_SuccessHideSlider", m_SuccessHideSlider);
    v.Field("m_SuccessHideSliderPoint", m_SuccessHideSliderPoint);
    v.Field("m_SuccessSliderPoint", m_SuccessSliderPoint);
    v.Field("m_DiamondIcon", m_DiamondIcon);
    v.Field("stClear", stClear);
    v.Field("stAdsReward", stAdsReward);
    v.Field("tm_AdsReward", tm_AdsReward);
    v.Field("rewardSkipStageBtn", rewardSkipStageBtn);
    v.Field("stStoryOpen", stStoryOpen);
    v.Field("stNextStage", stNextStage);
    v.Field("stTempBtns", stTempBtns);
    v.Field("stTuto1", stTuto1);
    v.Field("stTuto2", stTuto2);
    v.Field("stTutoRetry", stTutoRetry);
    v.Field("stRetry", stRetry);
    v.Field("tmp_Unlocked", tmp_Unlocked);
    v.Field("tmp_prevStoryLv", tmp_prevStoryLv);
    v.Field("tmp_nextStoryLv", tmp_nextStoryLv);
    v.Field("addCoinsAnim", addCoinsAnim);
    v.Field("addMFsAnim", addMFsAnim);
    v.Field("coinsIcon", coinsIcon);
    v.Field("failedTitleTxt", failedTitleTxt);
    v.Field("retryBtn", retryBtn);
    v.Field("nextBtn", nextBtn);
    v.Field("m_FailedSlider", m_FailedSlider);
    v.Field("m_Canvas", m_Canvas);
    v.Field("autoEquip", autoEquip);
    v.Field("stageAdLimitSeconds", stageAdLimitSeconds);
}

} // namespace Skydrift
