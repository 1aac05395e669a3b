#pragma once

#include "game/app/ManagerSingleton.h"
#include "game/ui/UI.h"

#include <functional>
#include <optional>
#include <string>

// The global navigation bar. So far what the controllers beneath it need: the mode, the message box
// (its texts and actions are kept for the bar's layout to show), the energy countdown and the refill
// box. It follows the player record through the record manager's events: the counters refresh on
// every change, the countdown arrives once a second, and missing energy opens the refill box.
class GNB : public ManagerSingleton<GNB> {
public:
    using Action = std::function<void()>;

    void SetMode(UI ui);
    UI CurrentMode() const { return m_currentUi; }

    // One "OK" button that only closes; an empty subject hides the subject line.
    void ShowMessageBox(const std::string& _subject, const std::string& _message);
    // One button labelled _btnText running _act; the close control runs _actClose.
    void ShowMessageBox(const std::string& _subject, const std::string& _message, const std::string& _btnText, Action _act,
                        Action _actClose);
    void OnMsgBtn_Btn1();
    void OnMsgBtn_Close();
    // Refreshes the counters from the player record.
    void UpdateUI();
    // The time to the next energy point ("mm:ss"), or none when no countdown runs.
    void OnSetUserEnergyTime(const std::optional<std::string>& _val);
    void ShowRefillEnergyBox();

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
    Action m_actClose;
    std::string m_energyTime;
    bool m_refillShown = false;
};
