#pragma once

#include "game/app/ManagerSingleton.h"
#include "game/ui/UI.h"

#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "engine/core/Task.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Canvas;
class GameObject;
class Image;
class Text;
class Toggle;
} // namespace engine

class ShopBoard;
class Sound_Shell;

// The kind of the message box's extension button (the coin variant).
enum class ExtType : std::int32_t { coins = 0 };

// The shared message box. Button1 and Button_BuyCoins carry action 1, Button2 action 2.
struct MessageBoxInfo {
    using Action = std::function<void()>;

    engine::Ref<engine::GameObject> obj;
    engine::Ref<engine::Text> tmpSubject;  // its parent group is hidden when there is no subject
    engine::Ref<engine::Text> tmpMessage;
    engine::Ref<engine::Button> BtnBackClose;
    engine::Ref<engine::GameObject> Button1;
    engine::Ref<engine::GameObject> Button2;
    engine::Ref<engine::Text> tmpBtn1;
    engine::Ref<engine::Text> tmpBtn2;
    engine::Ref<engine::GameObject> Button_BuyCoins;
    engine::Ref<engine::Text> tmpBtn_BuyCoins;
    Action ActBtn1;
    Action ActBtn2;

    bool IsShown() const;
    void Close();
};

// The energy refill box. Button1 refills with coins, Button2 by watching an ad.
struct RefillEnergyBoxInfo {
    engine::Ref<engine::GameObject> obj;
    engine::Ref<engine::Text> tmpCount;
    engine::Ref<engine::Text> tmpTime;
    engine::Ref<engine::Button> Button1;
    engine::Ref<engine::Text> tmpBtn1;
    engine::Ref<engine::Text> tmpBtn1_AddCoins;
    engine::Ref<engine::Button> Button2;
    engine::Ref<engine::Text> tmpBtn2_AddCoins;

    bool IsShown() const;
};

// The host the shop board is loaded into on first use.
struct UiShopInfo {
    engine::Ref<engine::GameObject> stRoot;
    engine::Ref<engine::GameObject> Loading;
    engine::Ref<ShopBoard> board;
};

// The collected-items display of the flight result.
struct UiRewardCollectionItemIfo {
    static constexpr std::size_t kSlots = 6;

    engine::Ref<engine::GameObject> stRoot;
    engine::Ref<engine::GameObject> stGift;
    engine::Ref<engine::GameObject> stPivotReward;
    std::vector<engine::Ref<engine::Image>> imgRewardItem;  // each inside its own slot object
    engine::Ref<engine::Button> BtnBackClose;
};

// The global navigation bar: one overlay above every scene with energy and its countdown, coins,
// silver, the flight game's back button, the settings toggles and the player id, and the owner of the
// shared dialogs (message box, energy refill box, shop host, reward display). Screens choose what it
// shows with SetMode. It follows the player record through the record manager's events: the counters
// refresh on every change, the countdown arrives once a second, and missing energy opens the refill box.
class GNB : public ManagerSingleton<GNB> {
public:
    using Action = std::function<void()>;

    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::GameObject> stUserEnergy;
    engine::Ref<engine::Text> tmp_UserEnergy;
    engine::Ref<engine::Text> tmp_UserEnergy_Time;
    engine::Ref<engine::GameObject> stUserUserCoins;
    engine::Ref<engine::Text> tmp_UserCoins;
    engine::Ref<engine::GameObject> stUserUserSilver;
    engine::Ref<engine::Text> tmp_UserSilver;
    engine::Ref<engine::GameObject> Btn_Back;
    engine::Ref<engine::Text> tmp_SceneNavi;
    engine::Ref<engine::Toggle> toggle_BGM;
    engine::Ref<engine::Toggle> toggle_SFX;
    engine::Ref<engine::Toggle> toggle_Push;
    engine::Ref<engine::Text> tmp_UserID;
    engine::Ref<engine::GameObject> stBtn_SocialLogin;
    engine::Ref<engine::GameObject> stNovel;
    engine::Ref<engine::GameObject> stBtn_Settings;  // the settings button goes with the counters
    engine::Ref<Sound_Shell> sound;                  // the shell's effects
    MessageBoxInfo messageBox;
    RefillEnergyBoxInfo refillEnergy;
    UiRewardCollectionItemIfo RewardCollect;
    UiShopInfo Shop;
    // A one-shot override of the back button.
    Action Callback_BackBtn;

    void Fields(engine::FieldVisitor& v) override;
    // In the flight game the device back key is the back button.
    void Update() override;

    // Mode and display.
    void SetMode(UI ui);
    UI CurrentMode() const { return m_currentUi; }
    void SetEnable(bool isOn);
    void SetEnable_Energy(bool isOn);
    // The label stays empty: callers' texts are not shown.
    void SetNavigationText(const std::string& text);
    // Refreshes toggles, counters, the user id and the sign-in button from the settings and the record.
    void UpdateUI();
    // The time to the next energy point ("mm:ss"), or none when energy is full.
    void OnSetUserEnergyTime(const std::optional<std::string>& _val);

    // Message boxes. An empty subject hides the subject line; empty actions do nothing.
    // One "OK" button that only closes.
    void ShowMessageBox(const std::string& _subject, const std::string& _message);
    // One button labelled _btnText running _act; the close control runs _actClose.
    void ShowMessageBox(const std::string& _subject, const std::string& _message, const std::string& _btnText, Action _act,
                        Action _actClose);
    // Two buttons.
    void ShowMessageBox(const std::string& _subject, const std::string& _message, const std::string& _btnText1, Action _act1,
                        const std::string& _btnText2, Action _act2, Action _actClose);
    // The coin variant: the coin-price button (labelled _TextPrice) instead of button 1.
    void ShowMessageBox(const std::string& _subject, const std::string& _message, ExtType buttonExt, const std::string& _TextPrice,
                        Action _act1, const std::string& _btnText2, Action _act2, Action _actClose);
    void OnMsgBtn_Btn1();
    void OnMsgBtn_Btn2();
    void OnMsgBtn_Close();

    // Energy, shop and rewards.
    void OnBtn_EnergyCharge();
    void ShowRefillEnergyBox();
    void OnBtn_RefillEnergy_Coins();
    void OnBtn_RefillEnergy_WatchAd();
    void OnBtn_CloseRefillEnergy();
    // 1 coins page, 2 items page, anything else the featured page.
    void OnBtn_OpenShop(int idx);
    bool IsOpenedShop() const;
    engine::Task Act_ShowRewardCollect(std::vector<std::string> itemIds);
    // Starts the reward display on the bar itself, so it survives scene changes.
    void ShowRewardCollect(std::vector<std::string> itemIds);

    // Other buttons and hooks.
    void OnBtn_LobbyScene();
    void GoLobby();
    void OnToggle_BGM(bool isOn);
    void OnToggle_SFX(bool isOn);
    void OnToggle_Push(bool isOn);
    void OnBtn_CopyUserID();
    void OnBtn_SignOut();
    void OnBtn_SocialLogin();
    // Shows the story-engine indicator until the script engine has initialised.
    void OnCheckNovelInitialized();
    void DoMyCustomWork();

    // What the dialogs show, for the controllers and tests.
    bool IsMessageBoxShown() const { return messageBox.IsShown(); }
    std::string MessageSubject() const;
    std::string MessageText() const;
    std::string MessageButton() const;
    std::string EnergyTimeText() const;
    bool IsRefillEnergyBoxShown() const { return refillEnergy.IsShown(); }

protected:
    void Init() override;

private:
    struct BoxButtons {
        bool button1 = false, button2 = false, buyCoins = false;
    };
    void ShowBox(const std::string& subject, const std::string& message, BoxButtons buttons, Action act1, Action act2,
                 std::optional<Action> actClose);
    void ApplyLayout(bool back, bool energy, bool coins, bool silver);
    void PlaySound(const std::string& clipName);
    void SetEnergyTimeText(const std::string& text);
    void HideRefillEnergyBox();
    // Writes the refill box's price and plus texts from the record's current energy.
    void RefreshRefillTexts();
    engine::Task OnLoad_ShopBoard(int idx);
    void OnEnergyAdClosed();
    bool EnergyAdReady() const;
    void ShowEnergyAd(const Action& onClosed);

    UI m_currentUi = UI::HIDE;
    Action m_actClose;            // the open box's close action
    bool m_pausedByBack = false;  // the back button's own pause is on
    Action m_energyAdCompletion;  // one shared action, made on first use
    engine::Subscription m_novelInitialized;
};
