#pragma once

#include "game/app/ManagerSingleton.h"

#include <string>

// The global navigation bar. So far only what the backend controller needs: the plain message box
// (its text is kept for the bar's layout to show) and the counters, refreshed whenever the player
// record changes.
class GNB : public ManagerSingleton<GNB> {
public:
    // One "OK" button that only closes; an empty subject hides the subject line.
    void ShowMessageBox(const std::string& _subject, const std::string& _message);
    // Refreshes the counters from the player record.
    void UpdateUI();

    bool IsMessageBoxShown() const { return m_messageShown; }
    const std::string& MessageSubject() const { return m_subject; }
    const std::string& MessageText() const { return m_message; }

protected:
    void Init() override;

private:
    bool m_messageShown = false;
    std::string m_subject;
    std::string m_message;
};
