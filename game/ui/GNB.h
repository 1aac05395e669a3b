#pragma once

#include "game/app/ManagerSingleton.h"
#include "game/ui/UI.h"

#include <functional>
#include <optional>
#include <string>

// The global navigation bar. So far what the controllers beneath it need: the mode with the flight
// game's back button (the device back key presses it), the message boxes (their texts and actions
// are kept for the bar's layout to show), the energy countdown and the refill box. It follows the
// player record through the record manager's events: the counters refresh on every change, the
// countdown arrives once a second, and missing energy opens the refill box.
class GNB : public ManagerSingleton<GNB> {
public:
    using Action = std::function<void()>;

    static constexpr const char* kQuitGameMessage = "Quit now and you will lose all energy/items earned on this stage.";

    void SetMode(UI ui);
    UI CurrentMode() const { return m_currentUi; }
    bool IsBackButtonShown() const { return m_backButtonShown; }
    // The navigation label stays empty whatever callers pass.
    void SetNavigationText(const std::string& text);

    // One "OK" button that only closes; an empty subject hides the subject line.
    void ShowMessageBox(const std::string& _subject, const std::string& _message);
    // One button labelled _btnText running _act; the close control runs _actClose.
    void ShowMessageBox(const std::string& _subject, const std::string& _message, const std::string& _btnText, Action _act,
                        Action _actClose);
    // Two buttons; the close control runs _actClose.
    void ShowMessageBox(const std::string& _subject, const std::string& _message, const std::string& _btnText1, Action _act1,
                        const std::string& _btnText2, Action _act2, Action _actClose);
    void OnMsgBtn_Btn1();
    void OnMsgBtn_Btn2();
    void OnMsgBtn_Close();
    // Refreshes the counters from the player record.
    void UpdateUI();
    // The time to the next energy point ("mm:ss"), or none when no countdown runs.
    void OnSetUserEnergyTime(const std::optional<std::string>& _val);
    void ShowRefillEnergyBox();

    // The back button: in the flight game it pauses behind a quit prompt, or resumes when paused.
    void OnBtn_LobbyScene();
    void GoLobby();

    bool IsMessageBoxShown() const { return m_messageShown; }
    const std::string& MessageSubject() const { return m_subject; }
    const std::string& MessageText() const { return m_message; }
    const std::string& MessageButton1() const { return m_button1; }
    const std::string& MessageButton2() const { return m_button2; }
    const std::string& EnergyTimeText() const { return m_energyTime; }
    bool IsRefillEnergyBoxShown() const { return m_refillShown; }

    void Update() override;

protected:
    void Init() override;

private:
    void CloseMessageBox();

    UI m_currentUi = UI::HIDE;
    bool m_backButtonShown = false;
    bool m_messageShown = false;
    std::string m_subject;
    std::string m_message;
    std::string m_button1;
    std::string m_button2;
    Action m_act1;
    Action m_act2;
    Action m_actClose;
    std::string m_energyTime;
    bool m_refillShown = false;
};
