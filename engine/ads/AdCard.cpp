/*
 * Counts an ad down and then lets the player close it, which runs a stored action. Present sets
 * the time and the action, Update counts and refreshes the text, and OnBtn_Close or Withdraw ends
 * it. The stored action doubles as the presenting flag, so both endings clear it.
 */
#include "engine/ads/AdCard.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace engine {

void AdCard::Fields(FieldVisitor& v) {
    v.Field("tmp_Countdown", tmp_Countdown);
    v.Field("stClose", stClose);
    v.Field("countdownFormat", countdownFormat);
    v.Field("doneText", doneText);
}

void AdCard::Present(float seconds, std::function<void()> onClosed) {
    m_left = seconds;
    m_onClosed = std::move(onClosed);
    if (stClose) stClose->SetActive(false);
    ShowCountdown();
    GetGameObject()->SetActive(true);
}

void AdCard::Withdraw() {
    m_onClosed = nullptr;
    GetGameObject()->SetActive(false);
}

void AdCard::OnBtn_Close() {
    if (!CanClose() || !m_onClosed) return;
    // Emptied before the call, so the action already finds the card free and may present it again.
    auto onClosed = std::exchange(m_onClosed, nullptr);
    GetGameObject()->SetActive(false);
    onClosed();
}

// Real time: an ad runs its length whatever the game's time scale.
void AdCard::Update() {
    if (m_left <= 0) return;
    m_left -= Time::UnscaledDeltaTime();
    ShowCountdown();
    if (m_left <= 0 && stClose) stClose->SetActive(true);
}

void AdCard::ShowCountdown() {
    if (!tmp_Countdown) return;
    if (m_left <= 0) {
        tmp_Countdown->SetText(doneText);
        return;
    }
    std::string text = countdownFormat;
    // Rounded up: 4.2 seconds left reads 5.
    if (auto at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, std::to_string(static_cast<int>(std::ceil(m_left))));
    tmp_Countdown->SetText(text);
}

} // namespace engine
