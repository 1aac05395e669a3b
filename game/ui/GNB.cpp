#include "game/ui/GNB.h"

#include "game/app/Ctrl_Scene.h"
#include "game/app/MainManager.h"
#include "game/app/Names.h"
#include "game/data/Ctrl_UserData.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

void GNB::Init() {
    Ctrl_UserData::OnUserDataChanged.Subscribe(this, [this] { UpdateUI(); });
    Ctrl_UserData::OnEnergyCountdown.Subscribe(this, [this](const std::optional<std::string>& text) { OnSetUserEnergyTime(text); });
    Ctrl_UserData::OnEnergyMissing.Subscribe(this, [this] { ShowRefillEnergyBox(); });
}

void GNB::SetMode(UI ui) {
    if (ui != UI::HIDE) m_backButtonShown = ui == UI::EPISODE1_GAME;
    m_currentUi = ui;
}

void GNB::SetNavigationText(const std::string&) {}

void GNB::ShowMessageBox(const std::string& _subject, const std::string& _message) {
    ShowMessageBox(_subject, _message, "OK", nullptr, "", nullptr, nullptr);
}

void GNB::ShowMessageBox(const std::string& _subject, const std::string& _message, const std::string& _btnText, Action _act,
                         Action _actClose) {
    ShowMessageBox(_subject, _message, _btnText, std::move(_act), "", nullptr, std::move(_actClose));
}

void GNB::ShowMessageBox(const std::string& _subject, const std::string& _message, const std::string& _btnText1, Action _act1,
                         const std::string& _btnText2, Action _act2, Action _actClose) {
    engine::Log::Info("GNB.ShowMessageBox: {} / {}", _subject, _message);
    m_messageShown = true;
    m_subject = _subject;
    m_message = _message;
    m_button1 = _btnText1;
    m_button2 = _btnText2;
    m_act1 = std::move(_act1);
    m_act2 = std::move(_act2);
    m_actClose = std::move(_actClose);
}

void GNB::OnMsgBtn_Btn1() {
    // Closed first, so an action that opens another box keeps it open.
    Action act = std::move(m_act1);
    CloseMessageBox();
    if (act) act();
}

void GNB::OnMsgBtn_Btn2() {
    Action act = std::move(m_act2);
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
    m_button1.clear();
    m_button2.clear();
    m_act1 = nullptr;
    m_act2 = nullptr;
    m_actClose = nullptr;
}

void GNB::UpdateUI() {
    // The counters' texts arrive with the bar's layout; nothing to refresh before that.
}

void GNB::OnBtn_LobbyScene() {
    if (m_currentUi == UI::EPISODE1_GAME) {
        if (engine::Time::TimeScale() == 1) {
            auto resume = [] { engine::Time::SetTimeScale(1); };
            ShowMessageBox("", kQuitGameMessage, "Continue\u200B", resume, "Quit",
                           [this] {
                               engine::Time::SetTimeScale(1);
                               GoLobby();
                           },
                           resume);
            engine::Time::SetTimeScale(0);
            return;
        }
        if (engine::Time::TimeScale() == 0) {
            engine::Time::SetTimeScale(1);
            CloseMessageBox();
            return;
        }
    }
    GoLobby();
}

void GNB::GoLobby() {
    m_backButtonShown = false;
    if (MainManager* main = MainManager::instance(); main && main->Scene) main->Scene->Load(SceneType::SCENE, Names::ADDRESS_EP01_HOME);
}

void GNB::Update() {
    // The device back key presses the back button while the bar shows it.
    if (m_backButtonShown && engine::Input::BackKeyDown()) OnBtn_LobbyScene();
}

void GNB::OnSetUserEnergyTime(const std::optional<std::string>& _val) { m_energyTime = _val.value_or(""); }

void GNB::ShowRefillEnergyBox() { m_refillShown = true; }
