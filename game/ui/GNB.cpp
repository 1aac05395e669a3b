/*
 * Drives the bar that lies over the game's scenes: energy and currency counters, message box,
 * energy refill, shop, reward display and back button. SetMode chooses which parts show, while
 * events raised by the user data and the settings repaint texts and toggles through UpdateUI and
 * its helpers. Message boxes share one object and one set of stored actions, so a new box replaces
 * the one before it. Changes to the energy record go through WriteRecord, which repaints the bar
 * and hands the record to Firebase. Init has to run first, because it makes the event
 * subscriptions.
 */
#include "game/ui/GNB.h"

#include "game/app/Ctrl_Ads.h"
#include "game/app/Ctrl_Firebase.h"
#include "game/app/Ctrl_Scene.h"
#include "game/app/GameSetting.h"
#include "game/app/MainManager.h"
#include "game/app/Names.h"
#include "game/app/Util.h"
#include "game/data/Ctrl_UserData.h"
#include "game/episode/CollectItemIcons.h"
#include "game/episode/ShopBoard.h"
#include "game/ui/Sound_Shell.h"
#include "game/ui/Toast.h"

#include "engine/assets/AssetCatalog.h"
#include "engine/assets/CatalogAssetOperation.h"
#include "engine/core/Awaitables.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/novel/NovelEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <algorithm>
#include <chrono>

namespace {

const char* kOk = "OK";
const char* kBackMessage = "Quit now and you will lose all energy/items earned on this stage.";
// The label ends in a zero-width space that does not show on screen, so comparing it with plain
// "Continue" fails.
const char* kBackContinue = "Continue\u200B";
const char* kBackQuit = "Quit";

// This and the helpers below skip references that are not set, so a bar without some of its parts
// still works.
void SetActive(const engine::Ref<engine::GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}

bool IsActive(const engine::Ref<engine::GameObject>& object) { return object && object->ActiveSelf(); }

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
    if (text) text->SetText(std::move(value));
}

std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->text : std::string(); }

void SetInteractable(const engine::Ref<engine::Button>& button, bool on) {
    if (button) button->SetInteractable(on);
}

// The object a text or image sits in (a label's group, an image's slot).
engine::GameObject* ParentObject(const engine::Component* component) {
    if (!component) return nullptr;
    auto* parent = component->GetTransform()->Parent();
    return parent ? parent->GetGameObject() : nullptr;
}

Ctrl_UserData* UserData() {
    const auto& main = MainManager::instance();
    return main && main->User ? main->User.Get() : nullptr;
}

// Any missing link in the chain gives nullptr. Callers then show 0 or leave without changing the
// record, so keep testing the result.
const VariablesInfo* Variables() {
    const auto& main = MainManager::instance();
    if (!main || !main->GameData || !main->GameData->Config_Common || !main->GameData->Config_Common->Variables) return nullptr;
    return &*main->GameData->Config_Common->Variables;
}

// Energy points below the cap; never negative, also when energy was granted above it.
std::int64_t MissingEnergy(const user_DataInfo& data) { return std::max<std::int64_t>(0, data.maxEnergy.Get() - data.currEnergy.Get()); }

void WriteRecord() {
    // Raised first: UpdateUI is subscribed to this event, so the bar shows the new values whether
    // or not Firebase is there to take the update.
    Ctrl_UserData::OnUserDataChanged.Raise();
    const auto& main = MainManager::instance();
    if (main && main->Firebase) main->Firebase->UpdateUserData();
}

void ShowToast(const std::string& message) {
    if (const auto& toast = Toast::instance()) toast->OnShow(message);
}

} // namespace

bool MessageBoxInfo::IsShown() const { return IsActive(obj); }

// Drops the stored actions without running them, so a caller that wants one must move it out
// beforehand. The close action lives in GNB as m_actClose and has to be cleared there.
// Button_BuyCoins keeps its state, since ShowBox sets all three buttons again.
void MessageBoxInfo::Close() {
    SetInteractable(BtnBackClose, false);
    SetActive(obj, false);
    SetText(tmpBtn1, "");
    SetText(tmpBtn2, "");
    ActBtn1 = nullptr;
    ActBtn2 = nullptr;
    SetActive(Button1, false);
    SetActive(Button2, false);
}

bool RefillEnergyBoxInfo::IsShown() const { return IsActive(obj); }

void GNB::Fields(engine::FieldVisitor& v) {
    v.Field("canvas", canvas);
    v.Field("stUserEnergy", stUserEnergy);
    v.Field("tmp_UserEnergy", tmp_UserEnergy);
    v.Field("tmp_UserEnergy_Time", tmp_UserEnergy_Time);
    v.Field("stUserUserCoins", stUserUserCoins);
    v.Field("tmp_UserCoins", tmp_UserCoins);
    v.Field("stUserUserSilver", stUserUserSilver);
    v.Field("tmp_UserSilver", tmp_UserSilver);
    v.Field("Btn_Back", Btn_Back);
    v.Field("tmp_SceneNavi", tmp_SceneNavi);
    v.Field("toggle_BGM", toggle_BGM);
    v.Field("toggle_SFX", toggle_SFX);
    v.Field("toggle_Push", toggle_Push);
    v.Field("tmp_UserID", tmp_UserID);
    v.Field("stBtn_SocialLogin", stBtn_SocialLogin);
    v.Field("stNovel", stNovel);
    v.Field("stBtn_Settings", stBtn_Settings);
    v.Field("sound", sound);
    v.Field("messageBox.obj", messageBox.obj);
    v.Field("messageBox.tmpSubject", messageBox.tmpSubject);
    v.Field("messageBox.tmpMessage", messageBox.tmpMessage);
    v.Field("messageBox.BtnBackClose", messageBox.BtnBackClose);
    v.Field("messageBox.Button1", messageBox.Button1);
    v.Field("messageBox.Button2", messageBox.Button2);
    v.Field("messageBox.tmpBtn1", messageBox.tmpBtn1);
    v.Field("messageBox.tmpBtn2", messageBox.tmpBtn2);
    v.Field("messageBox.Button_BuyCoins", messageBox.Button_BuyCoins);
    v.Field("messageBox.tmpBtn_BuyCoins", messageBox.tmpBtn_BuyCoins);
    v.Field("refillEnergy.obj", refillEnergy.obj);
    v.Field("refillEnergy.tmpCount", refillEnergy.tmpCount);
    v.Field("refillEnergy.tmpTime", refillEnergy.tmpTime);
    v.Field("refillEnergy.Button1", refillEnergy.Button1);
    v.Field("refillEnergy.tmpBtn1", refillEnergy.tmpBtn1);
    v.Field("refillEnergy.tmpBtn1_AddCoins", refillEnergy.tmpBtn1_AddCoins);
    v.Field("refillEnergy.Button2", refillEnergy.Button2);
    v.Field("refillEnergy.tmpBtn2_AddCoins", refillEnergy.tmpBtn2_AddCoins);
    v.Field("RewardCollect.stRoot", RewardCollect.stRoot);
    v.Field("RewardCollect.stGift", RewardCollect.stGift);
    v.Field("RewardCollect.stPivotReward", RewardCollect.stPivotReward);
    v.Field("RewardCollect.imgRewardItem", RewardCollect.imgRewardItem);
    v.Field("RewardCollect.BtnBackClose", RewardCollect.BtnBackClose);
    v.Field("Shop.stRoot", Shop.stRoot);
    v.Field("Shop.Loading", Shop.Loading);
}

void GNB::Init() {
    // The bar stays dark until SetMode, SetEnable or OnCheckNovelInitialized turns the canvas on.
    if (canvas) canvas->SetEnabled(false);
    Ctrl_UserData::OnUserDataChanged.Subscribe(this, [this] { UpdateUI(); });
    Ctrl_UserData::OnEnergyCountdown.Subscribe(this, [this](const std::optional<std::string>& text) { OnSetUserEnergyTime(text); });
    Ctrl_UserData::OnEnergyMissing.Subscribe(this, [this] { ShowRefillEnergyBox(); });
    // The switches may be turned elsewhere too (the home's options): the toggles follow.
    GameSetting::OnMusicMute.Subscribe(this, [this](bool isOn) { if (toggle_BGM) toggle_BGM->SetIsOnWithoutNotify(isOn); });
    GameSetting::OnSFXMute.Subscribe(this, [this](bool isOn) { if (toggle_SFX) toggle_SFX->SetIsOnWithoutNotify(isOn); });
    GameSetting::OnPushMessage.Subscribe(this, [this](bool isOn) { if (toggle_Push) toggle_Push->SetIsOnWithoutNotify(isOn); });
    // Fills the texts and toggles once now, because the events above report only later changes.
    UpdateUI();
}

void GNB::Update() {
    // The device's back key does the same as the bar's back button, but only in the flight game
    // and while the canvas is on.
    if (m_currentUi == UI::EPISODE1_GAME && canvas && canvas->Enabled() && engine::Input::BackKeyDown()) OnBtn_LobbyScene();
}

// ---- mode and display

void GNB::SetMode(UI ui) {
    // HIDE only turns the canvas off and leaves the layout as it was; every other mode turns it on
    // and sets the layout anew.
    if (canvas) canvas->SetEnabled(ui != UI::HIDE);
    switch (ui) {
        case UI::HIDE: break;
        case UI::MAIN:
            ApplyLayout(false, true, true, false);
            if (auto* user = UserData()) user->GetCoinsADs();
            break;
        case UI::TOWN:
            ApplyLayout(false, true, true, true);
            SetNavigationText("");
            break;
        case UI::NOVEL:
        case UI::GAME_RESULT:
        case UI::Login:
            ApplyLayout(false, false, false, false);
            SetNavigationText("");
            break;
        case UI::EPISODE1_GAME:
            ApplyLayout(true, false, false, false);
            SetNavigationText("");
            break;
    }
    // Update and OnBtn_LobbyScene read this to tell whether the flight game is on, which decides
    // between pausing and leaving.
    m_currentUi = ui;
}

void GNB::ApplyLayout(bool back, bool energy, bool coins, bool silver) {
    SetActive(Btn_Back, back);
    SetActive(stUserEnergy, energy);
    SetActive(stUserUserCoins, coins);
    // The settings button has no flag of its own: it follows the energy counter, so a mode that
    // shows energy shows settings too. SetEnable_Energy changes the counter alone.
    SetActive(stUserUserSilver, silver);
    // The story, the flight game and the start-up have settings of their own.
    SetActive(stBtn_Settings, energy);
}

void GNB::PlaySound(const std::string& clipName) {
    if (sound) sound->PlaySfx(clipName);
}

void GNB::SetEnable(bool isOn) {
    if (canvas) canvas->SetEnabled(isOn);
}

void GNB::SetEnable_Energy(bool isOn) { SetActive(stUserEnergy, isOn); }

void GNB::SetNavigationText(const std::string&) { SetText(tmp_SceneNavi, ""); }

void GNB::UpdateUI() {
    // The toggles come from the stored settings and need no user, so they are set before the early
    // returns below. They are set without notifying, so a repaint is not taken for a press by the
    // player.
    if (toggle_BGM) toggle_BGM->SetIsOnWithoutNotify(GameSetting::LoadMusicState());
    if (toggle_SFX) toggle_SFX->SetIsOnWithoutNotify(GameSetting::LoadSFXState());
    if (toggle_Push) toggle_Push->SetIsOnWithoutNotify(GameSetting::LoadPushMessagee());
    auto* user = UserData();
    if (!user) return;
    SetText(tmp_UserID, user->UID());
    // Offered only to a signed-in guest: with no user at all there is nothing to link yet.
    SetActive(stBtn_SocialLogin, user->User().has_value() && user->IsAnonymous());
    const auto data = user->Data;
    if (!data) return;
    SetText(tmp_UserCoins, Util::GetKMBT(user->GetUserCoins()));
    SetText(tmp_UserSilver, Util::GetKMBT(data->hasSilver.Get()));
    SetText(tmp_UserEnergy, Util::GetKMBT(data->currEnergy.Get()) + " / " + Util::GetKMBT(data->maxEnergy.Get()));
    // At or above the cap no point is on its way, so the countdown is cleared. This must follow
    // the energy text, because the call copies that text into the refill box.
    if (data->currEnergy.Get() >= data->maxEnergy.Get()) OnSetUserEnergyTime(std::nullopt);
}

void GNB::OnSetUserEnergyTime(const std::optional<std::string>& _val) {
    const std::string value = _val.value_or("");
    SetEnergyTimeText(value);
    // An empty value leaves the refill box's time and price alone; ShowRefillEnergyBox clears its
    // time line itself. A value such as "04:10" shows there as "+1 in 04:10", and the price is
    // worked out again because the energy may have changed.
    if (!value.empty()) {
        SetText(refillEnergy.tmpTime, "+1 in " + value);
        RefreshRefillTexts();
    }
    SetText(refillEnergy.tmpCount, TextOf(tmp_UserEnergy));
}

std::string GNB::EnergyTimeText() const { return TextOf(tmp_UserEnergy_Time); }

// An empty countdown takes no line, so the energy amount sits in the middle of its counter.
void GNB::SetEnergyTimeText(const std::string& text) {
    SetText(tmp_UserEnergy_Time, text);
    if (tmp_UserEnergy_Time) tmp_UserEnergy_Time->GetGameObject()->SetActive(!text.empty());
}

// ---- message boxes

void GNB::ShowMessageBox(const std::string& _subject, const std::string& _message) {
    // No close action is given, so closing this box by either way only closes it. The label is set
    // after ShowBox, which does not touch button texts.
    ShowBox(_subject, _message, {.button1 = true}, nullptr, nullptr, std::nullopt);
    SetText(messageBox.tmpBtn1, kOk);
}

void GNB::ShowMessageBox(const std::string& _subject, const std::string& _message, const std::string& _btnText, Action _act,
                         Action _actClose) {
    ShowBox(_subject, _message, {.button1 = true}, std::move(_act), nullptr, std::move(_actClose));
    SetText(messageBox.tmpBtn1, _btnText);
}

void GNB::ShowMessageBox(const std::string& _subject, const std::string& _message, const std::string& _btnText1, Action _act1,
                         const std::string& _btnText2, Action _act2, Action _actClose) {
    ShowBox(_subject, _message, {.button1 = true, .button2 = true}, std::move(_act1), std::move(_act2), std::move(_actClose));
    SetText(messageBox.tmpBtn1, _btnText1);
    SetText(messageBox.tmpBtn2, _btnText2);
}

// The ExtType value is not read; it only selects this overload. The buying button takes the place
// of the first one, and its action goes into the same ActBtn1 slot that OnMsgBtn_Btn1 runs.
void GNB::ShowMessageBox(const std::string& _subject, const std::string& _message, ExtType, const std::string& _TextPrice, Action _act1,
                         const std::string& _btnText2, Action _act2, Action _actClose) {
    ShowBox(_subject, _message, {.button2 = true, .buyCoins = true}, std::move(_act1), std::move(_act2), std::move(_actClose));
    SetText(messageBox.tmpBtn_BuyCoins, _TextPrice);
    SetText(messageBox.tmpBtn2, _btnText2);
}

// Fills the one shared box. If a box is already open, its texts and actions are overwritten and
// the old actions never run.
void GNB::ShowBox(const std::string& subject, const std::string& message, BoxButtons buttons, Action act1, Action act2,
                  std::optional<Action> actClose) {
    engine::Log::Info("GNB.ShowMessageBox: {} / {}", subject, message);
    // The whole group is hidden for an empty subject, not just the text, so no empty heading
    // remains.
    if (auto* group = ParentObject(messageBox.tmpSubject.Get())) group->SetActive(!subject.empty());
    SetText(messageBox.tmpSubject, subject);
    SetText(messageBox.tmpMessage, message);
    SetActive(messageBox.Button1, buttons.button1);
    SetActive(messageBox.Button2, buttons.button2);
    SetActive(messageBox.Button_BuyCoins, buttons.buyCoins);
    messageBox.ActBtn1 = std::move(act1);
    messageBox.ActBtn2 = std::move(act2);
    // A box without a close action must clear the one from the box before, or closing this one
    // would run it.
    m_actClose = actClose.value_or(nullptr);
    SetInteractable(messageBox.BtnBackClose, true);
    // Tested before the box is activated, so replacing the content of an open box makes no second
    // sound.
    if (!messageBox.IsShown()) PlaySound("popup_open");
    SetActive(messageBox.obj, true);
}

// Each exit closes the box before its action runs, so an action that opens another box keeps it open.
void GNB::OnMsgBtn_Btn1() {
    // Moved out first, because Close() empties the slot.
    Action act = std::move(messageBox.ActBtn1);
    messageBox.Close();
    // Cleared before the action runs: if the action opens another box, that box's own close action
    // must survive.
    m_actClose = nullptr;
    if (act) act();
}

void GNB::OnMsgBtn_Btn2() {
    Action act = std::move(messageBox.ActBtn2);
    messageBox.Close();
    m_actClose = nullptr;
    if (act) act();
}

void GNB::OnMsgBtn_Close() {
    // A close request with no box open is ignored, so a leftover action cannot run.
    if (!messageBox.IsShown()) return;
    Action act = std::move(m_actClose);
    messageBox.Close();
    if (act) act();
}

std::string GNB::MessageSubject() const { return TextOf(messageBox.tmpSubject); }
std::string GNB::MessageText() const { return TextOf(messageBox.tmpMessage); }
std::string GNB::MessageButton() const {
    // Reports the price while the buying button shows, otherwise the first button's label.
    return IsActive(messageBox.Button_BuyCoins) ? TextOf(messageBox.tmpBtn_BuyCoins) : TextOf(messageBox.tmpBtn1);
}

// ---- energy refill

void GNB::OnBtn_EnergyCharge() {
    if (!IsOpenedShop()) ShowRefillEnergyBox();
}

void GNB::ShowRefillEnergyBox() {
    auto* user = UserData();
    const auto data = user ? user->Data : nullptr;
    // With no user or record this is false, so the box opens as if energy were full, with both
    // buttons off.
    const bool missing = data && data->currEnergy.Get() < data->maxEnergy.Get();
    RefreshRefillTexts();
    if (missing) {
        // Asked once for each opening: the ad button and its amount keep this answer for as long
        // as the box stays as it is.
        const bool adReady = EnergyAdReady();
        if (refillEnergy.tmpBtn1_AddCoins) refillEnergy.tmpBtn1_AddCoins->GetGameObject()->SetActive(true);
        if (refillEnergy.tmpBtn2_AddCoins) refillEnergy.tmpBtn2_AddCoins->GetGameObject()->SetActive(adReady);
        if (adReady) {
            const auto* variables = Variables();
            SetText(refillEnergy.tmpBtn2_AddCoins, "+" + std::to_string(variables ? variables->Energy_RewardAds : 0));
        }
        SetInteractable(refillEnergy.Button1, true);
        SetInteractable(refillEnergy.Button2, adReady);
    } else {
        // Nothing to refill, so both amounts are hidden and both buttons disabled; the box still
        // opens and shows the count.
        if (refillEnergy.tmpBtn1_AddCoins) refillEnergy.tmpBtn1_AddCoins->GetGameObject()->SetActive(false);
        if (refillEnergy.tmpBtn2_AddCoins) refillEnergy.tmpBtn2_AddCoins->GetGameObject()->SetActive(false);
        SetInteractable(refillEnergy.Button1, false);
        SetInteractable(refillEnergy.Button2, false);
        SetEnergyTimeText("");
        SetText(refillEnergy.tmpTime, "");  // no point is on its way
    }
    SetText(refillEnergy.tmpCount, TextOf(tmp_UserEnergy));
    if (!refillEnergy.IsShown()) PlaySound("popup_open");
    SetActive(refillEnergy.obj, true);
}

void GNB::RefreshRefillTexts() {
    auto* user = UserData();
    const auto data = user ? user->Data : nullptr;
    if (!data) return;
    // With 37 of 50 energy, 13 points are missing; at a rate of 100 coins a point the button shows
    // "+13" and a price of 1300. Without game data the price shows as 0.
    const std::int64_t missing = MissingEnergy(*data);
    const auto* variables = Variables();
    SetText(refillEnergy.tmpBtn1_AddCoins, "+" + std::to_string(missing));
    SetText(refillEnergy.tmpBtn1, Util::GroupThousands(missing * (variables ? variables->Energy_ExchangeCoins : 0)));
}

void GNB::HideRefillEnergyBox() { SetActive(refillEnergy.obj, false); }

void GNB::OnBtn_CloseRefillEnergy() { HideRefillEnergyBox(); }

void GNB::OnBtn_RefillEnergy_Coins() {
    GameSetting::UserAction = "OnBtn_RefillEnergy_Coins";
    auto* user = UserData();
    const auto* variables = Variables();
    if (!user || !user->Data || !variables) {
        engine::Log::Warn("GNB: no record or game data to refill energy with");
        return;
    }
    // Worked out from the record at the press and not read from the label, since energy may have
    // come back while the box was open.
    const std::int64_t cost = variables->Energy_ExchangeCoins * MissingEnergy(*user->Data);
    // The balance is compared first, so ConsumeCoins is called only when the coins suffice, and it
    // can still refuse. Either way the energy stays unchanged and the shop opens in place of this
    // box.
    if (user->GetUserCoins() < cost || !user->ConsumeCoins(cost)) {
        PlaySound("error");
        OnBtn_OpenShop(1);
        HideRefillEnergyBox();
        return;
    }
    // Reached only after the coins are taken. The full-charge time is emptied with it, because no
    // recharge is pending at the cap.
    user->Data->currEnergy = user->Data->maxEnergy.Get();
    user->Data->fullchargeEnergy = "";
    WriteRecord();
    HideRefillEnergyBox();
    PlaySound("energy_refill");
    ShowToast("Energy fully recharged");
}

void GNB::OnBtn_RefillEnergy_WatchAd() {
    GameSetting::UserAction = "OnBtn_RefillEnergy_WatchAd";
    // Built on the first press and reused. It holds the bar through a Ref and tests it before the
    // call, because the ad closes long after this method has returned.
    if (!m_energyAdCompletion) m_energyAdCompletion = [self = engine::Ref<GNB>(this)] {
        if (self) self->OnEnergyAdClosed();
    };
    ShowEnergyAd(m_energyAdCompletion);
    // The box goes at once, whatever becomes of the ad; the reward comes later through
    // OnEnergyAdClosed.
    HideRefillEnergyBox();
}

void GNB::OnEnergyAdClosed() {
    auto* user = UserData();
    const auto* variables = Variables();
    const auto& main = MainManager::instance();
    // The record is looked up again here, since it may have changed while the ad ran.
    if (!user || !user->Data || !variables || !main) return;
    auto& data = *user->Data;
    // The reward stops at the cap: 45 of 50 with a reward of 10 gives 50, not 55.
    data.currEnergy = std::min(data.currEnergy.Get() + variables->Energy_RewardAds, data.maxEnergy.Get());
    // Must follow the line above, because MissingEnergy reads the new amount. With 42 of 50 and
    // 300 seconds a point, the full time is ServerTime plus 8 * 300 = 2400 seconds.
    const auto full = main->ServerTime + std::chrono::seconds(variables->Sec_RechargeEnergy * MissingEnergy(data));
    data.fullchargeEnergy = Util::GetTimestamp(full, true);
    WriteRecord();
    PlaySound("energy_refill");
    ShowToast("Energy recharged");
}

// ---- shop

bool GNB::IsOpenedShop() const { return IsActive(Shop.stRoot); }

void GNB::OnBtn_OpenShop(int idx) {
    // While the shop is open a further request is dropped, along with its idx.
    if (IsOpenedShop()) return;
    // Opened first: a load that fails at once closes it again.
    SetActive(Shop.stRoot, true);
    // The board is loaded on the first opening and kept; later openings only call Open on it.
    if (!Shop.board) StartTask(OnLoad_ShopBoard(idx));
    else Shop.board->Open(idx);
}

engine::Task GNB::OnLoad_ShopBoard(int idx) {
    SetActive(Shop.Loading, true);
    // Stays null without a catalog, after a failed load or without a prototype; all of these meet
    // in the check for a board further down.
    engine::GameObject* made = nullptr;
    if (auto* catalog = engine::AssetCatalog::Instance()) {
        auto load = catalog->LoadAsset(Names::ADDRESS_PREDOWNLOAD_SHOPBOARD);
        auto loaded = engine::WaitDone(load);
        co_await loaded;
        if (load->Failed()) engine::Log::Warn("GNB: the shop board did not load: {}", load->Error());
        else if (load->Prototype() && Shop.stRoot) made = engine::Instantiate(load->Prototype(), Shop.stRoot->GetTransform());
    }
    if (made) {
        made->SetActive(true);
        made->GetTransform()->SetLocalScale({1, 1, 1});
        made->GetTransform()->SetLocalPosition({0, 0, 0});
        Shop.board = made->GetComponent<ShopBoard>();
    }
    // Without a board the root is closed again, so IsOpenedShop() turns false and the next press
    // can try the load once more.
    if (Shop.board) Shop.board->Open(idx);
    else SetActive(Shop.stRoot, false);
    SetActive(Shop.Loading, false);
}

// ---- reward display

void GNB::ShowRewardCollect(std::vector<std::string> itemIds) { StartTask(Act_ShowRewardCollect(std::move(itemIds))); }

engine::Task GNB::Act_ShowRewardCollect(std::vector<std::string> itemIds) {
    const auto& icons = CollectItemIcons::instance();
    // Without the icon table nothing is shown at all, and the task ends here.
    if (!icons) co_return;
    SetActive(RewardCollect.stPivotReward, false);
    SetInteractable(RewardCollect.BtnBackClose, false);
    // Every slot is switched off first, since an earlier display may have left more of them on
    // than this one needs.
    for (const auto& image : RewardCollect.imgRewardItem)
        if (auto* slot = ParentObject(image.Get())) slot->SetActive(false);
    // The smallest of the three counts wins, so five ids over three images show the first three
    // and the others are left out.
    const std::size_t shown = std::min({itemIds.size(), UiRewardCollectionItemIfo::kSlots, RewardCollect.imgRewardItem.size()});
    for (std::size_t i = 0; i < shown; ++i) {
        const auto* icon = icons->FindIcon(itemIds[i]);
        const auto& image = RewardCollect.imgRewardItem[i];
        // An item without a picture leaves its own slot hidden; the items after it keep their
        // places and do not move up.
        if (!icon || icon->sprite.empty() || !image) continue;
        image->SetSprite(icon->sprite);
        if (auto* slot = ParentObject(image.Get())) slot->SetActive(true);
    }
    SetActive(RewardCollect.stGift, true);
    SetActive(RewardCollect.stRoot, true);
    // The gift shows for three real seconds, so the display goes on even while the game's time
    // scale is 0. The close button stays off until the rewards are visible.
    co_await engine::WaitRealSeconds(3.f);
    SetActive(RewardCollect.stGift, false);
    SetActive(RewardCollect.stPivotReward, true);
    PlaySound("reward");
    SetInteractable(RewardCollect.BtnBackClose, true);
    const engine::Ref<engine::GameObject> root = RewardCollect.stRoot;
    // Made outside the co_await: g++ 12 mishandles temporaries with captures there.
    engine::WaitWhile whileOpen([root] { return root && root->ActiveSelf(); });
    // The task lasts until the root is closed, so code that awaits it goes on only after the
    // player is done.
    co_await whileOpen;
}

// ---- back button

void GNB::OnBtn_LobbyScene() {
    if (m_currentUi == UI::EPISODE1_GAME) {
        const float scale = engine::Time::TimeScale();
        // Time is running, so this press asks and pauses. At a time scale of 0 the branch below
        // handles the press instead.
        if (scale == 1.f) {
            // Shared by the continue button and the close action, so the pause is lifted whichever
            // way the player stays in the game.
            auto resume = [this] {
                m_pausedByBack = false;
                engine::Time::SetTimeScale(1);
            };
            ShowMessageBox("", kBackMessage, kBackContinue, resume, kBackQuit,
                           [this, resume] {
                               // Lifted before leaving, or the home scene would start with time
                               // standing still.
                               resume();
                               GoLobby();
                           },
                           resume);
            engine::Time::SetTimeScale(0);
            // Marks this pause as the button's own, so that a second press can lift it.
            m_pausedByBack = true;
            return;
        }
        if (scale == 0.f) {
            // Only the pause this button made is lifted here; a lesson's or a shop's pause is theirs.
            if (m_pausedByBack) {
                m_pausedByBack = false;
                engine::Time::SetTimeScale(1);
                // A second press counts as continuing. Close() runs no action, so time and flag
                // are restored by hand above, and the close action is dropped below.
                messageBox.Close();
                m_actClose = nullptr;
            }
            return;
        }
    }
    if (Callback_BackBtn) {
        SetActive(Btn_Back, false);
        // Taken out and cleared before the call, so it runs once and may set a new callback for
        // the next press.
        Action callback = std::move(Callback_BackBtn);
        Callback_BackBtn = nullptr;
        callback();
        return;
    }
    GoLobby();
}

void GNB::GoLobby() {
    SetActive(Btn_Back, false);
    const auto& main = MainManager::instance();
    if (main && main->Scene) main->Scene->Load(SceneType::SCENE, Names::ADDRESS_EP01_HOME);
}

// ---- settings, account, story engine

void GNB::OnToggle_BGM(bool isOn) { GameSetting::SaveMusicState(isOn); }
void GNB::OnToggle_SFX(bool isOn) { GameSetting::SaveSFXState(isOn); }
void GNB::OnToggle_Push(bool isOn) { GameSetting::SavePushMessage(isOn); }

void GNB::OnBtn_CopyUserID() {
    auto* user = UserData();
    // Without an ID nothing is copied, and no message claims otherwise.
    if (!user || user->UID().empty()) return;
    Util::CopyToClipboard(user->UID());
    ShowToast("User ID copied");
}

// Signing out quits the game, and a guest's progress cannot be found again: the player confirms first.
void GNB::OnBtn_SignOut() {
    auto* user = UserData();
    const bool guest = user && user->User() && user->IsAnonymous();
    const char* message = guest ? "You are playing as a guest. Signing out loses your progress for good unless you link an account first."
                                : "Sign out and close the game?";
    // MainManager is looked up when the button is pressed, not when the box opens. Cancel and
    // close carry no action, so both just close the box.
    ShowMessageBox("Sign out", message, "Sign out", [] {
        const auto& main = MainManager::instance();
        if (main && main->Firebase) main->Firebase->SignOut();
    }, "Cancel", nullptr, nullptr);
}

void GNB::OnBtn_SocialLogin() {
    ShowMessageBox("Keep your progress", "Link a Google, Facebook or Apple account in Options on the home screen to keep your progress on every device.");
}

void GNB::OnCheckNovelInitialized() {
    SetActive(stNovel, true);
    auto* novel = engine::novel::NovelEngine::Current();
    // The canvas is turned on with every counter hidden, so only the indicator shows. m_currentUi
    // is left alone, as this is not a mode of its own.
    if (canvas) canvas->SetEnabled(true);
    ApplyLayout(false, false, false, false);
    // An engine that is ready already sends no event: the indicator goes at once.
    if (!novel || novel->IsInitialized()) {
        DoMyCustomWork();
        return;
    }
    // The subscription is kept in a member so that DoMyCustomWork can end it once the engine has
    // reported.
    m_novelInitialized = novel->initializationFinished.Subscribe([this] { DoMyCustomWork(); });
}

void GNB::DoMyCustomWork() {
    SetActive(stNovel, false);
    m_novelInitialized.Reset();
}

// ---- the energy-reward ad

bool GNB::EnergyAdReady() const {
    const auto& main = MainManager::instance();
    // False as well while the main manager or its ads are not there, which turns the refill box's
    // ad button off.
    return main && main->Ads && main->Ads->IsContentReady(AdInfo::energy_reward);
}

// Only an ad that was watched to its close grants the energy; one that failed to show grants nothing.
void GNB::ShowEnergyAd(const Action& onClosed) {
    const auto& main = MainManager::instance();
    // Without ads the call ends here and onClosed never runs, so no energy is granted.
    if (!main || !main->Ads) return;
    // The action is captured by copy, because the ad reports back after this method's reference
    // parameter may be gone.
    main->Ads->OnShow(AdInfo::energy_reward, [onClosed](bool shown) {
        if (shown && onClosed) onClosed();
    });
}
