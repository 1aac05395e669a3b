#pragma once

#include "game/app/ManagerSingleton.h"
#include "game/ui/UI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <functional>
#include <optional>
#include <string>

// The global navigation bar. So far what the controllers beneath it need: the mode, the message box
// (its texts and actions are kept for the bar's layout to show), the energy countdown and the refill
// box. It follows the player record through the record manager's events: the counters refresh on
// every change, the countdown arrives once a second, and missing energy opens the refill box.
// The kind of the coin message box's extension button.
enum class ExtType { coins = 0 };

// The shop's host object; active while the shop is open.
struct UiShopInfo {
    engine::Ref<engine::GameObject> stRoot;
};

class GNB : public ManagerSingleton<GNB> {
public:
    UiShopInfo Shop;
    using Action = std::function<void()>;

    void SetMode(UI ui);
    UI CurrentMode() const { return m_currentUi; }

    // One "OK" button that only closes; an empty subject hides the subject line.
    void ShowMessageBox(const std::string& _subject, const std::string& _message);
    // One button labelled _btnText running _act; the close control runs _actClose.
    void ShowMessageBox(const std::string& _subject, const std::string& _message, const std::string& _btnText, Action _act,
                        Action _actClose);
    // Two buttons, each running its action.
    void ShowMessageBox(const std::string& _subject, const std::string& _message, const std::string& _btnText1, Action _act1,
                        const std::string& _btnText2, Action _act2, Action _actClose);
    // The coin variant: a price button running _act1 and a second button.
    void ShowMessageBox(const std::string& _subject, const std::string& _message, ExtType buttonExt, const std::string& _TextPrice,
                        Action _act1, const std::string& _btnText2, Action _act2, Action _actClose);
    void OnMsgBtn_Btn1();
    void OnMsgBtn_Btn2();
    void OnMsgBtn_Close();
    // Refreshes the counters from the player record.
    void UpdateUI();
    // The time to the next energy point ("mm:ss"), or none when no countdown runs.
    void OnSetUserEnergyTime(const std::optional<std::string>& _val);
    void ShowRefillEnergyBox();
    void SetEnable(bool isOn) { m_enabled = isOn; }
    void SetEnable_Energy(bool isOn) { m_energyShown = isOn; }
    // The label stays empty whatever the caller passes.
    void SetNavigationText(const std::string&) {}
    // Opens the shop on a page: 1 coins, 2 items, anything else featured.
    void OnBtn_OpenShop(int idx) {
        m_shopOpen = true;
        m_shopPage = idx;
    }
    bool IsOpenedShop() const { return m_shopOpen; }
    int ShopPage() const { return m_shopPage; }
    bool IsEnabled() const { return m_enabled; }
    bool IsEnergyShown() const { return m_energyShown; }
    const std::string& MessageButton2() const { return m_button2; }

    bool IsMessageBoxShown() const { return m_messageShown; }
    const std::string& MessageSubject() const { return m_subject; }
    const std::string& MessageText() const { return m_message; }
    const std::string& MessageButton() const { return m_button; }
    const std::string& EnergyTimeText() const { return m_energyTime; }
    bool IsRefillEnergyBoxShown() const { return m_refillShown; }

protected:
    void Init() override;

private:
    void CloseMessageBox();

    UI m_currentUi = UI::HIDE;
    bool m_messageShown = false;
    std::string m_subject;
    std::string m_message;
    std::string m_button;
    Action m_act;
    std::string m_button2;
    Action m_act2;
    bool m_enabled = true;
    bool m_energyShown = true;
    bool m_shopOpen = false;
    int m_shopPage = 0;
    Action m_actClose;
    std::string m_energyTime;
    bool m_refillShown = false;
};
