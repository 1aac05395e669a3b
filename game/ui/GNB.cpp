#include "game/ui/GNB.h"

#include "game/data/Ctrl_UserData.h"

#include "engine/core/Log.h"

void GNB::Init() {
    Ctrl_UserData::OnUserDataChanged.Subscribe(this, [this] { UpdateUI(); });
    Ctrl_UserData::OnEnergyCountdown.Subscribe(this, [this](const std::optional<std::string>& text) { OnSetUserEnergyTime(text); });
    Ctrl_UserData::OnEnergyMissing.Subscribe(this, [this] { ShowRefillEnergyBox(); });
}

void GNB::SetMode(UI ui) { m_currentUi = ui; }

void GNB::ShowMessageBox(const std::string& _subject, const std::string& _message) {
    ShowMessageBox(_subject, _message, "OK", nullptr, nullptr);
}

void GNB::ShowMessageBox(const std::string& _subject, const std::string& _message, const std::string& _btnText, Action _act,
                         Action _actClose) {
    engine::Log::Info("GNB.ShowMessageBox: {} / {}", _subject, _message);
    m_messageShown = true;
    m_subject = _subject;
    m_message = _message;
    m_button = _btnText;
    m_act = std::move(_act);
    m_button2.clear();
    m_act2 = nullptr;
    m_actClose = std::move(_actClose);
}

void GNB::ShowMessageBox(const std::string& _subject, const std::string& _message, const std::string& _btnText1, Action _act1,
                         const std::string& _btnText2, Action _act2, Action _actClose) {
    ShowMessageBox(_subject, _message, _btnText1, std::move(_act1), std::move(_actClose));
    m_button2 = _btnText2;
    m_act2 = std::move(_act2);
}

void GNB::ShowMessageBox(const std::string& _subject, const std::string& _message, ExtType, const std::string& _TextPrice,
                         Action _act1, const std::string& _btnText2, Action _act2, Action _actClose) {
    ShowMessageBox(_subject, _message, _TextPrice, std::move(_act1), _btnText2, std::move(_act2), std::move(_actClose));
}

void GNB::OnMsgBtn_Btn2() {
    Action act = std::move(m_act2);
    CloseMessageBox();
    if (act) act();
}

void GNB::OnMsgBtn_Btn1() {
    // Closed first, so an action that opens another box keeps it open.
    Action act = std::move(m_act);
    CloseMessageBox();
    if (act) act();
}

void GNB::OnMsgBtn_Close() {
    Action actClose = std::move(m_actClose);
    CloseMessageBox();
    if (actClose) actClose();
}

void GNB::CloseMessageBox() {
    m_messageShown = false;
    m_button.clear();
    m_button2.clear();
    m_act = nullptr;
    m_act2 = nullptr;
    m_actClose = nullptr;
}

void GNB::UpdateUI() {
    // The counters' texts arrive with the bar's layout; nothing to refresh before that.
}

void GNB::OnSetUserEnergyTime(const std::optional<std::string>& _val) { m_energyTime = _val.value_or(""); }

void GNB::ShowRefillEnergyBox() { m_refillShown = true; }
