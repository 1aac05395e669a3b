#include "game/ui/GNB.h"

#include "game/data/Ctrl_UserData.h"

#include "engine/core/Log.h"

void GNB::Init() {
    Ctrl_UserData::OnUserDataChanged.Subscribe(this, [this] { UpdateUI(); });
}

void GNB::ShowMessageBox(const std::string& _subject, const std::string& _message) {
    engine::Log::Info("GNB.ShowMessageBox: {} / {}", _subject, _message);
    m_messageShown = true;
    m_subject = _subject;
    m_message = _message;
}

void GNB::UpdateUI() {
    // The counters' texts arrive with the bar's layout; nothing to refresh before that.
}
