#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <functional>
#include <string>

namespace engine {

class Text;

// The full-screen ad the advertising service shows on this machine: the card counts down, then
// offers its close button; closing it ends the ad. Its object is hidden between ads.
class AdCard : public Behaviour {
public:
    Ref<Text> tmp_Countdown;
    Ref<GameObject> stClose;
    std::string countdownFormat = "Reward in {0}";
    std::string doneText = "Reward earned!";

    // Shows the card for `seconds`, then its close button; `onClosed` runs once when it is closed.
    void Present(float seconds, std::function<void()> onClosed);
    // Hides the card without running the close action.
    void Withdraw();
    bool IsPresenting() const { return static_cast<bool>(m_onClosed); }
    bool CanClose() const { return m_left <= 0; }

    // The close button, wired in content.
    void OnBtn_Close();

    void Update() override;
    void Fields(FieldVisitor& v) override;

private:
    void ShowCountdown();

    float m_left = 0;
    std::function<void()> m_onClosed;
};

} // namespace engine
